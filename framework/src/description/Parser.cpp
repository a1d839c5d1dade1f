// SPDX-License-Identifier: MIT
// The reader: builds the tree of a description from the lexer's tokens.
//
//   object   := 'object' Name ':' Class { property | object } 'end'
//   property := Name { '.' Name } '=' value      (the dotted name within MaxNameLength)
//   value    := Integer | Float | String | Name | '[' [ Name { ',' Name } ] ']'
#include <algorithm>
#include <optional>

#include "description/Lexer.h"
#include "framework/Description.h"
#include "framework/Errors.h"

namespace framework {

namespace {

using description::TLexer;
using description::TToken;
using description::TTokenKind;

// Thrown, with the fault already recorded, to give up the statement being
// read; Line is the last line reading skipped.
struct TResync {
    int Line;
};
// Thrown when the faults may not go on: the reading ends there.
struct TStop {};

class TParser {
public:
    // With Faults, each fault is recorded there and reading goes on at the
    // next property or object; without, the first fault raises.
    TParser(std::string_view Source, std::string_view Text, const TDescriptionLimits& Limits,
            TDescriptionFaults* Faults)
        : lexer_(Source, Text, Limits), limits_(Limits), faults_(Faults) {}

    TObjectNode ParseRoot() {
        bool unreadable = false;
        try {
            advance();
        } catch (const TResync&) {
            unreadable = true;  // the first token was; the one after it has been read
        }
        if (token_.Kind == TTokenKind::EndOfText) {
            if (unreadable) {
                faults_->Stopped = true;  // the text is not empty: what it holds is already reported
                throw TStop{};
            }
            fail("expected 'object', found an empty description");
        }
        TObjectNode root = parseObject(1);
        if (token_.Kind != TTokenKind::EndOfText)
            fail("expected the end of the description after the root object, found " + DescribeToken(token_));
        return root;
    }

    // Records a fault that reading cannot go past, then stops.
    [[noreturn]] void Stop(const TDescriptionError& Fault) {
        record(Fault);
        faults_->Stopped = true;
        throw TStop{};
    }

private:
    [[noreturn]] void fail(const std::string& message) const { lexer_.Fail(token_.Pos, message); }

    void record(const TDescriptionError& fault) {
        if (faults_->Faults.size() >= faults_->Limit) {
            faults_->Stopped = true;
            throw TStop{};
        }
        faults_->Faults.push_back(fault);
    }

    // Reads the next token into token_. A fault in the text raises, or, when
    // faults are recorded, skips the rest of its line and raises TResync once
    // token_ holds the first token after it.
    void advance() {
        if (faults_ == nullptr) {
            token_ = lexer_.Next();
            return;
        }
        int skipped = 0;
        for (;;) {
            try {
                token_ = lexer_.Next();
                break;
            } catch (const TDescriptionError& e) {
                record(e);
                skipped = e.Line();
                lexer_.SkipLine();
            }
        }
        if (skipped > 0) throw TResync{skipped};
    }

    TToken take() {
        TToken t = std::move(token_);
        advance();
        return t;
    }

    // After a fault on line `line`: moves on to the first name on a later
    // line, where the next property or object may start.
    void resync(int line) {
        for (;;) {
            try {
                while (token_.Kind != TTokenKind::EndOfText &&
                       (token_.Kind != TTokenKind::Identifier || token_.Pos.Line <= line))
                    advance();
                return;
            } catch (const TResync& r) {
                line = r.Line;
            }
        }
    }

    // Runs one statement; with faults recorded, a fault in it is recorded and
    // reading goes on after it. Returns false when it failed.
    template <class F>
    bool recovering(F&& statement) {
        if (faults_ == nullptr) {
            statement();
            return true;
        }
        try {
            statement();
            return true;
        } catch (const TDescriptionError& e) {
            if (token_.Kind == TTokenKind::EndOfText) Stop(e);  // nothing is left to go on with
            record(e);
            resync(e.Line());
        } catch (const TResync& r) {
            resync(r.Line);
        }
        return false;
    }

    bool isSymbol(char c) const { return token_.Kind == TTokenKind::Symbol && token_.Text[0] == c; }
    bool isWord(std::string_view w) const { return token_.Kind == TTokenKind::Identifier && token_.Text == w; }

    void expectSymbol(char c, std::string_view what) {
        if (!isSymbol(c))
            fail("expected '" + std::string(1, c) + "' " + std::string(what) + ", found " + DescribeToken(token_));
        take();
    }

    TToken expectName(std::string_view what) {
        if (token_.Kind != TTokenKind::Identifier || isWord("object") || isWord("end"))
            fail("expected " + std::string(what) + ", found " + DescribeToken(token_));
        return take();
    }

    TObjectNode parseObject(int depth) {
        if (!isWord("object")) fail("expected 'object', found " + DescribeToken(token_));
        if (depth > limits_.MaxDepth) {
            try {
                fail("objects nested more than " + std::to_string(limits_.MaxDepth) + " deep");
            } catch (const TDescriptionError& e) {
                if (faults_ == nullptr) throw;
                Stop(e);  // what lies deeper is hostile, not a slip to read past
            }
        }
        TObjectNode node;
        const bool whole = recovering([&] {
            take();
            TToken name = expectName("the object's name");
            node.Name = std::move(name.Text);
            node.NamePos = name.Pos;
            expectSymbol(':', "between the object's name and its class");
            TToken cls = expectName("the object's class");
            node.ClassName = std::move(cls.Text);
            node.ClassPos = cls.Pos;
        });
        if (!whole) node.ClassName.clear();  // its properties are read, and skipped with it

        for (;;) {
            if (isWord("end")) {
                recovering([&] { take(); });
                return node;
            }
            if (isWord("object")) {
                recovering([&] { node.Children.push_back(parseObject(depth + 1)); });
            } else if (token_.Kind == TTokenKind::Identifier) {
                recovering([&] { node.Properties.push_back(parseProperty()); });
            } else {
                recovering([&] {
                    fail("expected a property, 'object' or 'end' in " + ShortForMessage(node.Name) + ", found " +
                         DescribeToken(token_));
                });
            }
        }
    }

    TPropertyNode parseProperty() {
        TPropertyNode prop;
        TToken first = expectName("a property name");
        prop.Name = std::move(first.Text);
        prop.NamePos = first.Pos;
        while (isSymbol('.')) {
            take();
            prop.Name += '.';
            prop.Name += expectName("a property name after '.'").Text;
            // Checked as it grows, so no name longer than the bound is ever held or searched.
            if (prop.Name.size() > limits_.MaxNameLength)
                lexer_.Fail(prop.NamePos, "a property name longer than " + std::to_string(limits_.MaxNameLength) +
                                              " characters, dots included");
        }
        // The message is built only on failure: this runs for every property.
        if (!isSymbol('='))
            fail("expected '=' after the property name " + ShortForMessage(prop.Name) + ", found " +
                 DescribeToken(token_));
        take();
        prop.ValuePos = token_.Pos;
        prop.Value = parseValue();
        return prop;
    }

    TValue parseValue() {
        TValue v;
        switch (token_.Kind) {
            case TTokenKind::Integer:
                v.Kind = TValue::TKind::Integer;
                v.Integer = take().Integer;
                return v;
            case TTokenKind::Float:
                v.Kind = TValue::TKind::Float;
                v.Float = take().Float;
                return v;
            case TTokenKind::String:
                v.Kind = TValue::TKind::String;
                v.Text = take().Text;
                return v;
            case TTokenKind::Identifier:
                if (isWord("object") || isWord("end")) break;
                v.Kind = TValue::TKind::Identifier;
                v.Text = take().Text;
                return v;
            case TTokenKind::Symbol:
                if (!isSymbol('[')) break;
                take();
                v.Kind = TValue::TKind::Set;
                parseSet(v);
                return v;
            case TTokenKind::EndOfText:
                break;
        }
        fail("expected a value (a number, a string, a name or a set), found " + DescribeToken(token_));
    }

    // The members of a set after its '[', through its ']'. With faults
    // recorded, a fault in a set is its only one: reading goes on after the
    // rest of the set, which may span lines.
    void parseSet(TValue& v) {
        const auto members = [&] {
            if (isSymbol(']')) {
                take();
                return;
            }
            for (;;) {
                v.Items.push_back(expectName("a set member").Text);
                if (isSymbol(']')) {
                    take();
                    return;
                }
                expectSymbol(',', "or ']' in a set");
            }
        };
        if (faults_ == nullptr) return members();
        int line = 0;
        try {
            return members();
        } catch (const TDescriptionError& e) {
            if (token_.Kind == TTokenKind::EndOfText) Stop(e);
            record(e);
            line = e.Line();
        } catch (const TResync& r) {
            line = r.Line;
        }
        throw TResync{skipSet(line)};
    }

    // Moves past what may still belong to a set where a fault was found:
    // names and commas, up to and through its ']', but not a name that
    // starts a property. Returns the last line it moved past.
    int skipSet(int line) {
        for (;;) {
            const bool closing = isSymbol(']');
            if (!closing && !isSymbol(',') &&
                (token_.Kind != TTokenKind::Identifier || isWord("object") || isWord("end") || startsProperty()))
                return line;
            line = std::max(line, token_.Pos.Line);
            try {
                advance();
            } catch (const TResync& r) {
                line = r.Line;
            }
            if (closing) return line;
        }
    }

    // Whether the name at hand is followed by '=' or '.': a property's start.
    bool startsProperty() const {
        TLexer ahead = lexer_;
        try {
            const TToken next = ahead.Next();
            return next.Kind == TTokenKind::Symbol && (next.Text[0] == '=' || next.Text[0] == '.');
        } catch (const TDescriptionError&) {
            return false;
        }
    }

    TLexer lexer_;
    TDescriptionLimits limits_;
    TDescriptionFaults* faults_;
    TToken token_;
};

}  // namespace

TDescription ReadDescription(std::string_view Source, std::string_view Text, const TDescriptionLimits& Limits) {
    TParser parser(Source, Text, Limits, nullptr);
    return TDescription{std::string(Source), parser.ParseRoot()};
}

TDescription ReadDescription(std::string_view Source, std::string_view Text, TDescriptionFaults& Faults,
                             const TDescriptionLimits& Limits) {
    TDescription description{std::string(Source), {}};
    std::optional<TParser> parser;
    try {
        parser.emplace(Source, Text, Limits, &Faults);
        description.Root = parser->ParseRoot();
    } catch (const TDescriptionError& e) {
        // A fault no statement could be read past: in the first or the last
        // line, or a text too large to read at all.
        if (Faults.Faults.size() < Faults.Limit) Faults.Faults.push_back(e);
        Faults.Stopped = true;
    } catch (const TStop&) {
    }
    return description;
}

}  // namespace framework
