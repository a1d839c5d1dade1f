// SPDX-License-Identifier: MIT
#include "description/Lexer.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>

#include "framework/Errors.h"

namespace framework::description {

namespace {

// Turns a form description into tokens, one for each call of Next, and reports an error by
// throwing with the source's name, line and column. Next skips white space and // comments, then
// chooses by the first character: names and symbols it reads itself, numbers go to readNumber and
// strings to readString. They share offset_, the byte reached in text_, and pos_, the line and
// column for messages. advance moves both by one character, while the quicker paths move them by
// hand and must keep them in step.
bool isIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isIdentChar(char c) { return isIdentStart(c) || isDigit(c); }

// Takes a code point already known to be valid; readString rejects surrogates and values above
// 0x10FFFF first. For 233 (0xE9) the bytes are 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Text between single quotes, built by appending: GCC 12 warns wrongly
// (-Wrestrict) of a possible overlap in "'" + std::string.
std::string quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    out += text;
    out += '\'';
    return out;
}

std::string printable(char c) {
    // A plain char may be signed, so a byte from 0x80 up would compare as negative without the
    // cast.
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) return quoted(std::string_view(&c, 1));
    return "the byte 0x" + HexText(u, 2);
}

// A character of more than one byte, already checked to be valid UTF-8, as a
// message shows it: the character itself, then its code point (U+201C).
std::string printableCharacter(std::string_view utf8) {
    const std::size_t length = utf8.size();
    // The shift leaves just the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
    // 0x07 for four. For E2 80 9C, cp goes 0x2, 0x80, 0x201C.
    std::uint32_t cp = static_cast<unsigned char>(utf8[0]) & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3Fu);
    std::string text = quoted(utf8) + " (U+" + HexText(cp, 4) + ")";
    // Typographic quotes come in with text pasted from a document.
    if (cp == 0x2018 || cp == 0x2019 || cp == 0x201C || cp == 0x201D)
        text += "; a string is written between straight quotes: 'text'";
    return text;
}

}  // namespace

std::string DescribeToken(const TToken& t) {
    switch (t.Kind) {
        case TTokenKind::Identifier:
            return quoted(ShortForMessage(t.Text));
        case TTokenKind::Integer:
            return "the integer " + std::to_string(t.Integer);
        case TTokenKind::Float:
            return "a number";
        case TTokenKind::String:
            return "a string";
        case TTokenKind::Symbol:
            return quoted(t.Text);
        case TTokenKind::EndOfText:
            return "the end of the description";
    }
    return "a token";
}

TLexer::TLexer(std::string_view Source, std::string_view Text, const TDescriptionLimits& Limits)
    : source_(Source), text_(Text), limits_(Limits) {
    if (text_.size() > limits_.MaxBytes)
        Fail({1, 1}, "the description is " + std::to_string(text_.size()) + " bytes long; at most " +
                         std::to_string(limits_.MaxBytes) + " are accepted");
    // Only offset_ moves, so the mark takes up no column. A text shorter than three bytes gives a
    // shorter substr, which does not match.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") offset_ = 3;  // a UTF-8 byte order mark is not text
}

void TLexer::Fail(TSourcePos Pos, const std::string& Message) const {
    // Always throws, so the branches in Next and checkUtf8 that end in a call to it return
    // nothing.
    throw TDescriptionError(source_, Pos.Line, Pos.Column, Message);
}

// Gives the length in bytes of the character at offset_ and moves nothing, so a caller can still
// copy or quote those bytes before advancing.
std::size_t TLexer::checkUtf8() const {
    const auto b0 = static_cast<unsigned char>(peek());
    if (b0 < 0x80) return 1;
    std::size_t len = 0;
    std::uint32_t cp = 0;
    // The smallest code point that needs this many bytes. C0 AF decodes to 0x2F, below 0x80, and
    // is refused as overlong.
    std::uint32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        // Continuation bytes (0x80 to 0xBF) and bytes from 0xF8 up end here.
        Fail(pos_, "invalid UTF-8: " + printable(peek()) + " cannot start a character");
    }
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(peek(i));
        // The end of the text is tested by offset, so a character cut off there gets the same
        // message as one with a wrong continuation byte.
        if (offset_ + i >= text_.size() || (b & 0xC0) != 0x80) Fail(pos_, "invalid UTF-8: a character is cut short");
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        Fail(pos_, "invalid UTF-8: an overlong or out-of-range character");
    return len;
}

// Must not be called at the end of the text, as it moves on regardless. Columns count characters,
// not bytes: a two-byte character adds 2 to offset_ but 1 to the column.
void TLexer::advance() {
    const char c = peek();
    if (static_cast<unsigned char>(c) < 0x80 && c != '\n' && c != '\r') {
        // ASCII, nearly all of a description: one byte, one column, nothing to decode.
        ++offset_;
        ++pos_.Column;
        return;
    }
    if (c == '\n' || c == '\r') {
        offset_ += (c == '\r' && peek(1) == '\n') ? 2 : 1;  // CRLF, LF and CR each end one line
        ++pos_.Line;
        pos_.Column = 1;
        return;
    }
    offset_ += checkUtf8();
    ++pos_.Column;
}

// The column is not kept up on the way, since the line break sets it back to 1. Nothing skipped is
// checked for UTF-8 or NUL, so a bad line can be passed without another error.
void TLexer::SkipLine() {
    while (!atEnd() && peek() != '\n' && peek() != '\r') ++offset_;
    if (!atEnd()) advance();
}

void TLexer::skipSpaceAndComments() {
    while (!atEnd()) {
        const char c = peek();
        if (c == ' ' || c == '\t') {
            ++offset_;  // indentation is most of a description's bytes
            ++pos_.Column;
        } else if (c == '\n' || c == '\r') {
            advance();
        } else if (c == '/' && peek(1) == '/') {
            // Stops before the line break, which the outer loop then takes. Going through advance
            // means that comments must be valid UTF-8 too.
            while (!atEnd() && peek() != '\n' && peek() != '\r') {
                if (peek() == '\0') Fail(pos_, "a NUL byte is not allowed in a description");
                advance();
            }
        } else {
            // A single '/' also ends up here, and Next reports it as an unexpected character.
            return;
        }
    }
}

TToken TLexer::Next() {
    skipSpaceAndComments();
    TToken token;
    token.Pos = pos_;
    // Nothing is consumed, so further calls at the end give the same token again.
    if (atEnd()) return token;

    const char c = peek();
    if (isIdentStart(c)) {
        token.Kind = TTokenKind::Identifier;
        // A name is ASCII on one line: taken whole rather than a character at a time.
        std::size_t end = offset_ + 1;
        while (end < text_.size() && isIdentChar(text_[end])) ++end;
        const std::size_t length = end - offset_;
        if (length > limits_.MaxNameLength)
            Fail(token.Pos, "a name longer than " + std::to_string(limits_.MaxNameLength) + " characters");
        token.Text.assign(text_.substr(offset_, length));
        offset_ = end;
        // Bytes and columns agree here because every character of a name is ASCII.
        pos_.Column += static_cast<int>(length);
        return token;
    }
    // A sign belongs to a number only when a digit follows it directly; otherwise it is an
    // unexpected character.
    if (isDigit(c) || ((c == '-' || c == '+') && isDigit(peek(1)))) return readNumber();
    if (c == '\'' || c == '#') return readString();
    if (c == ':' || c == '=' || c == '.' || c == '[' || c == ']' || c == ',') {
        token.Kind = TTokenKind::Symbol;
        token.Text = std::string(1, c);
        advance();
        return token;
    }
    if (c == '\0') Fail(pos_, "a NUL byte is not allowed in a description");
    // A malformed character fails inside this call with its own message; only a valid one is
    // reported as unexpected.
    const std::size_t length = checkUtf8();
    if (length > 1) Fail(pos_, "unexpected character " + printableCharacter(text_.substr(offset_, length)));
    Fail(pos_, "unexpected character " + printable(c));
}

TToken TLexer::readNumber() {
    TToken token;
    token.Pos = pos_;
    const std::size_t start = offset_;
    bool isFloat = false;
    if (peek() == '-' || peek() == '+') advance();
    while (isDigit(peek())) advance();
    // The point is taken only with a digit after it: "1.x" gives the integer 1 and leaves '.' to
    // be read as a symbol.
    if (peek() == '.' && isDigit(peek(1))) {
        isFloat = true;
        advance();
        while (isDigit(peek())) advance();
    }
    // Looks ahead for at least one exponent digit before taking the 'e'. In "2e+" there is none,
    // so the 'e' stays and is refused below as a character after a number.
    if ((peek() == 'e' || peek() == 'E') &&
        (isDigit(peek(1)) || ((peek(1) == '-' || peek(1) == '+') && isDigit(peek(2))))) {
        isFloat = true;
        advance();
        if (peek() == '-' || peek() == '+') advance();
        while (isDigit(peek())) advance();
    }
    // Without this, "12abc" would pass as an integer followed by a name.
    if (isIdentChar(peek())) Fail(pos_, "unexpected " + printable(peek()) + " after a number");
    std::string text(text_.substr(start, offset_ - start));
    // std::from_chars does not accept a leading '+'.
    if (!text.empty() && text[0] == '+') text.erase(0, 1);

    if (!isFloat) {
        token.Kind = TTokenKind::Integer;
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), token.Integer);
        if (ec != std::errc{} || ptr != text.data() + text.size())
            Fail(token.Pos, "the integer " + ShortForMessage(text) + " is out of range");
        return token;
    }
    token.Kind = TTokenKind::Float;
    // strtod reads the decimal point of the current locale, which a toolkit
    // may have set from the environment (a comma, in German). The text is
    // already known to be a well-formed number, so its point is swapped for
    // the locale's before it is read, and all of it must be taken.
    const char* point = std::localeconv()->decimal_point;
    if (const std::size_t dot = text.find('.'); dot != std::string::npos && point != nullptr && *point != '\0')
        text.replace(dot, 1, point);
    // strtod sets errno on a range error but does not clear it on success, so an older ERANGE
    // would be mistaken for its own.
    errno = 0;
    char* end = nullptr;
    token.Float = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) Fail(token.Pos, "the number " + ShortForMessage(text) + " cannot be read");
    // ERANGE may also mean a result too small. Only overflow is an error: 1e999 is refused, while
    // 1e-999 keeps the value strtod gives.
    if (errno == ERANGE && std::isinf(token.Float))
        Fail(token.Pos, "the number " + ShortForMessage(text) + " is out of range");
    return token;
}

TToken TLexer::readString() {
    // A string is a run of quoted pieces ('it''s') and character codes (#233)
    // with nothing between them: 'caf'#233.
    TToken token;
    token.Kind = TTokenKind::String;
    token.Pos = pos_;
    while (peek() == '\'' || peek() == '#') {
        if (peek() == '#') {
            const TSourcePos at = pos_;
            advance();
            if (!isDigit(peek())) Fail(at, "expected a decimal character code after '#'");
            std::uint32_t cp = 0;
            while (isDigit(peek())) {
                cp = cp * 10 + static_cast<std::uint32_t>(peek() - '0');
                // Tested after each digit, so cp cannot overflow however many digits follow: it is
                // at most 1114111 before the next step, which makes at most 11141119.
                if (cp > 0x10FFFF) Fail(at, "a character code above 1114111 (U+10FFFF)");
                advance();
            }
            if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF))
                Fail(at, "the character code " + std::to_string(cp) + " is not a character");
            appendUtf8(token.Text, cp);
        } else {
            advance();
            for (;;) {
                // Reported at the start of the string, not at the line's end where it was noticed.
                if (atEnd() || peek() == '\n' || peek() == '\r') Fail(token.Pos, "unterminated string");
                if (peek() == '\0') Fail(pos_, "a NUL byte is not allowed in a description");
                // A quote either closes the piece or is the first of a doubled pair. After
                // stepping over it, a second quote is appended once as text: 'it''s' gives it's,
                // and '' gives an empty piece.
                if (peek() == '\'') {
                    advance();
                    if (peek() != '\'') break;
                }
                const std::size_t len = peek() == '\'' ? 1 : checkUtf8();
                token.Text.append(text_.substr(offset_, len));
                advance();
            }
        }
        // The limit counts the bytes of the decoded text, not of its spelling: #233 is four bytes
        // in the source but adds two.
        if (token.Text.size() > limits_.MaxStringBytes)
            Fail(token.Pos, "a string longer than " + std::to_string(limits_.MaxStringBytes) + " bytes");
    }
    return token;
}

}  // namespace framework::description
