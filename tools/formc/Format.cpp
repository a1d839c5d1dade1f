// SPDX-License-Identifier: MIT
// `formc format`: the layout comes from a scan of the text that keeps its
// comments and blank lines; every value comes from the reader's own tree, so
// a number or string is spelt from what it means, never from how it was
// written.
#include "Format.h"

#include <charconv>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "framework/Description.h"
#include "framework/Errors.h"

namespace formc {

namespace {

using framework::TDescription;
using framework::TObjectNode;
using framework::TPropertyNode;
using framework::TValue;

enum class TKind { Word, Number, String, Symbol, Comment };

struct TToken {
    TKind Kind;
    std::string_view Text;
    int Line;
    int Column;
    bool BlankBefore;  // an empty line lies between it and the token before
};

bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Splits a description that has already been read without fault: only where
// each token starts and ends matters here, so nothing is checked again.
std::vector<TToken> scan(std::string_view text) {
    std::vector<TToken> tokens;
    std::size_t i = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    int line = 1;
    int column = 1;
    int lineEnds = 0;  // since the last token
    const auto nextChar = [&] {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        i += length;
        ++column;
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            ++line;
            column = 1;
            ++lineEnds;
            continue;
        }
        if (c == ' ' || c == '\t') {
            nextChar();
            continue;
        }
        TToken token{TKind::Symbol, {}, line, column, lineEnds >= 2 && !tokens.empty()};
        const std::size_t start = i;
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            token.Kind = TKind::Comment;
            while (i < text.size() && text[i] != '\n' && text[i] != '\r') nextChar();
        } else if (isNameStart(c)) {
            token.Kind = TKind::Word;
            while (i < text.size() && (isNameStart(text[i]) || isDigit(text[i]))) nextChar();
        } else if (isDigit(c) || c == '-' || c == '+') {
            token.Kind = TKind::Number;
            nextChar();
            while (i < text.size()) {
                const char d = text[i];
                const bool sign = (d == '-' || d == '+') && (text[i - 1] == 'e' || text[i - 1] == 'E');
                if (!(isDigit(d) || d == '.' || d == 'e' || d == 'E' || sign)) break;
                // a '.' that no digit follows is the next token's
                if (d == '.' && !(i + 1 < text.size() && isDigit(text[i + 1]))) break;
                nextChar();
            }
        } else if (c == '\'' || c == '#') {
            token.Kind = TKind::String;
            while (i < text.size() && (text[i] == '\'' || text[i] == '#')) {
                if (text[i] == '#') {
                    nextChar();
                    while (i < text.size() && isDigit(text[i])) nextChar();
                    continue;
                }
                nextChar();
                for (;;) {  // the reader has seen the closing quote on this line
                    if (text[i] == '\'') {
                        nextChar();
                        if (i >= text.size() || text[i] != '\'') break;
                    }
                    nextChar();
                }
            }
        } else {
            nextChar();
        }
        token.Text = text.substr(start, i - start);
        if (token.Kind == TKind::Comment) {
            while (!token.Text.empty() && (token.Text.back() == ' ' || token.Text.back() == '\t'))
                token.Text.remove_suffix(1);
        }
        tokens.push_back(token);
        lineEnds = 0;
    }
    return tokens;
}

std::string spellInteger(std::int64_t value) { return std::to_string(value); }

// The shortest spelling that reads back as the same double, always a float.
std::string spellFloat(double value) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    std::string text(buf, ec == std::errc{} ? end : buf);
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

// Printable characters between quotes; line breaks, other control characters
// and the quote's own doubling as the grammar allows: 'it''s'#10'done'.
std::string spellString(std::string_view text) {
    std::string out;
    bool open = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::uint32_t cp = b;
        std::size_t length = 1;
        if (b >= 0xC0) {
            length = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            cp = b & (0x7Fu >> length);
            for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        }
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) {
            if (open) out += '\'';
            open = false;
            out += '#' + std::to_string(cp);
        } else {
            if (!open) out += '\'';
            open = true;
            out.append(text.substr(i, length));
            if (cp == '\'') out += '\'';
        }
        i += length;
    }
    if (open || out.empty()) out += out.empty() ? "''" : "'";
    return out;
}

std::string spellValue(const TValue& value) {
    switch (value.Kind) {
        case TValue::TKind::Integer:
            return spellInteger(value.Integer);
        case TValue::TKind::Float:
            return spellFloat(value.Float);
        case TValue::TKind::String:
            return spellString(value.Text);
        case TValue::TKind::Identifier:
            return value.Text;
        case TValue::TKind::Set: {
            std::string out = "[";
            for (std::size_t i = 0; i < value.Items.size(); ++i) out += (i ? ", " : "") + value.Items[i];
            return out + "]";
        }
    }
    return {};
}

bool sameValue(const TValue& a, const TValue& b) {
    if (a.Kind != b.Kind) return false;
    switch (a.Kind) {
        case TValue::TKind::Integer:
            return a.Integer == b.Integer;
        case TValue::TKind::Float:
            return a.Float == b.Float;
        case TValue::TKind::Set:
            return a.Items == b.Items;
        default:
            return a.Text == b.Text;
    }
}

bool sameTree(const TObjectNode& a, const TObjectNode& b) {
    if (a.Name != b.Name || a.ClassName != b.ClassName || a.Properties.size() != b.Properties.size() ||
        a.Children.size() != b.Children.size())
        return false;
    for (std::size_t i = 0; i < a.Properties.size(); ++i)
        if (a.Properties[i].Name != b.Properties[i].Name || !sameValue(a.Properties[i].Value, b.Properties[i].Value))
            return false;
    for (std::size_t i = 0; i < a.Children.size(); ++i)
        if (!sameTree(a.Children[i], b.Children[i])) return false;
    return true;
}

void indexProperties(const TObjectNode& node, std::map<std::pair<int, int>, const TPropertyNode*>& index) {
    for (const TPropertyNode& p : node.Properties) index[{p.NamePos.Line, p.NamePos.Column}] = &p;
    for (const TObjectNode& child : node.Children) indexProperties(child, index);
}

class TWriter {
public:
    TWriter(const std::vector<TToken>& tokens, const std::map<std::pair<int, int>, const TPropertyNode*>& index)
        : tokens_(tokens), index_(index) {}

    std::string Write() {
        while (at_ < tokens_.size()) {
            const TToken& first = tokens_[at_];
            if (first.Kind == TKind::Comment) {
                line(first, std::string(first.Text));
                ++at_;
                continue;
            }
            std::string statement;
            if (first.Text == "object") {
                word();
                statement = "object " + std::string(word()) + ": ";
                word();  // ':'
                statement += word();
                line(first, statement);
                ++depth_;
            } else if (first.Text == "end") {
                word();
                --depth_;
                line(first, "end");
            } else {
                const auto found = index_.find({first.Line, first.Column});
                const TPropertyNode& property = *found->second;
                // the name's parts, '=' and the value's tokens, up to the last
                // token on the value's line or the set's ']'
                const TToken* value = nullptr;
                do value = &token();
                while (value->Line != property.ValuePos.Line || value->Column != property.ValuePos.Column);
                if (value->Text == "[")
                    while (word() != "]") {
                    }
                line(first, property.Name + " = " + spellValue(property.Value));
            }
            // A comment after the statement on its last line stays there.
            if (at_ < tokens_.size() && tokens_[at_].Kind == TKind::Comment && tokens_[at_].Line == lastLine_) {
                out_.insert(out_.size() - 1, " " + std::string(tokens_[at_].Text));
                ++at_;
            }
        }
        out_ += pending_;
        return out_;
    }

private:
    // The next token of the statement; a comment inside it is moved to its
    // own line before the statement.
    const TToken& token() {
        while (tokens_[at_].Kind == TKind::Comment) {
            pending_ += std::string(static_cast<std::size_t>(depth_) * 2, ' ') + std::string(tokens_[at_].Text) + "\n";
            ++at_;
        }
        lastLine_ = tokens_[at_].Line;
        return tokens_[at_++];
    }
    std::string_view word() { return token().Text; }

    void line(const TToken& first, const std::string& text) {
        if (first.BlankBefore && !out_.empty()) out_ += "\n";
        out_ += pending_;
        pending_.clear();
        out_ += std::string(static_cast<std::size_t>(depth_) * 2, ' ') + text + "\n";
        lastLine_ = std::max(lastLine_, first.Line);
    }

    const std::vector<TToken>& tokens_;
    const std::map<std::pair<int, int>, const TPropertyNode*>& index_;
    std::size_t at_ = 0;
    int depth_ = 0;
    int lastLine_ = 0;
    std::string out_;
    std::string pending_;  // comments from inside the statement being read
};

}  // namespace

std::string FormatDescription(std::string_view Source, std::string_view Text) {
    const TDescription tree = framework::ReadDescription(Source, Text);
    std::map<std::pair<int, int>, const TPropertyNode*> index;
    indexProperties(tree.Root, index);
    const std::vector<TToken> tokens = scan(Text);
    std::string formatted = TWriter(tokens, index).Write();
    // Spaces the layout adds can take a description near the limit past it.
    if (const std::size_t limit = framework::TDescriptionLimits{}.MaxBytes; formatted.size() > limit)
        throw framework::TError("the formatted text would be " + std::to_string(formatted.size()) +
                                " bytes long, past the " + std::to_string(limit) +
                                " a description may hold; it is left as it was");
    if (!sameTree(tree.Root, framework::ReadDescription(Source, formatted).Root))
        throw framework::TError("the formatted description reads differently; it is left as it was");
    return formatted;
}

}  // namespace formc
