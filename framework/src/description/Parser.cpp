// SPDX-License-Identifier: MIT
// The reader: builds the tree of a description from the lexer's tokens.
//
//   object   := 'object' Name ':' Class { property | object } 'end'
//   property := Name { '.' Name } '=' value      (the dotted name within MaxNameLength)
//   value    := Integer | Float | String | Name | '[' [ Name { ',' Name } ] ']'
#include "description/Lexer.h"
#include "framework/Description.h"
#include "framework/Errors.h"

namespace framework {

namespace {

using description::TLexer;
using description::TToken;
using description::TTokenKind;

class TParser {
public:
    TParser(std::string_view Source, std::string_view Text, const TDescriptionLimits& Limits)
        : lexer_(Source, Text, Limits), limits_(Limits) {
        token_ = lexer_.Next();
    }

    TObjectNode ParseRoot() {
        if (token_.Kind == TTokenKind::EndOfText) fail("expected 'object', found an empty description");
        TObjectNode root = parseObject(1);
        if (token_.Kind != TTokenKind::EndOfText)
            fail("expected the end of the description after the root object, found " + DescribeToken(token_));
        return root;
    }

private:
    [[noreturn]] void fail(const std::string& message) const { lexer_.Fail(token_.Pos, message); }

    TToken take() {
        TToken t = std::move(token_);
        token_ = lexer_.Next();
        return t;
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
        if (depth > limits_.MaxDepth) fail("objects nested more than " + std::to_string(limits_.MaxDepth) + " deep");
        take();
        TObjectNode node;
        TToken name = expectName("the object's name");
        node.Name = std::move(name.Text);
        node.NamePos = name.Pos;
        expectSymbol(':', "between the object's name and its class");
        TToken cls = expectName("the object's class");
        node.ClassName = std::move(cls.Text);
        node.ClassPos = cls.Pos;

        for (;;) {
            if (isWord("end")) {
                take();
                return node;
            }
            if (isWord("object")) {
                node.Children.push_back(parseObject(depth + 1));
            } else if (token_.Kind == TTokenKind::Identifier) {
                node.Properties.push_back(parseProperty());
            } else {
                fail("expected a property, 'object' or 'end' in " + ShortForMessage(node.Name) + ", found " +
                     DescribeToken(token_));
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
                if (isSymbol(']')) {
                    take();
                    return v;
                }
                for (;;) {
                    v.Items.push_back(expectName("a set member").Text);
                    if (isSymbol(']')) {
                        take();
                        return v;
                    }
                    expectSymbol(',', "or ']' in a set");
                }
            case TTokenKind::EndOfText:
                break;
        }
        fail("expected a value (a number, a string, a name or a set), found " + DescribeToken(token_));
    }

    TLexer lexer_;
    TDescriptionLimits limits_;
    TToken token_;
};

}  // namespace

TDescription ReadDescription(std::string_view Source, std::string_view Text, const TDescriptionLimits& Limits) {
    TParser parser(Source, Text, Limits);
    return TDescription{std::string(Source), parser.ParseRoot()};
}

}  // namespace framework
