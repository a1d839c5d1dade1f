// SPDX-License-Identifier: MIT
// Splits a form description into tokens, checking its encoding and limits
// as it goes. Internal to the reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/Description.h"

namespace framework::description {

enum class TTokenKind { Identifier, Integer, Float, String, Symbol, EndOfText };

struct TToken {
    TTokenKind Kind = TTokenKind::EndOfText;
    TSourcePos Pos;
    std::string Text;  // Identifier: the name; String: the decoded text; Symbol: the character
    std::int64_t Integer = 0;
    double Float = 0.0;
};

// How a token reads in a message: "'end'", "the string 'x'", "the end of the description".
std::string DescribeToken(const TToken& Token);

class TLexer {
public:
    // Raises TDescriptionError when Text is larger than the limits allow.
    TLexer(std::string_view Source, std::string_view Text, const TDescriptionLimits& Limits);

    // The next token. Raises TDescriptionError on bad input.
    TToken Next();

    [[noreturn]] void Fail(TSourcePos Pos, const std::string& Message) const;

    // Moves past the rest of the current line without reading it, so that
    // reading can go on after a fault on that line.
    void SkipLine();

private:
    bool atEnd() const { return offset_ >= text_.size(); }
    char peek(std::size_t ahead = 0) const { return offset_ + ahead < text_.size() ? text_[offset_ + ahead] : '\0'; }
    // Moves past one character (a whole UTF-8 sequence, or one line end).
    void advance();
    void skipSpaceAndComments();
    TToken readNumber();
    TToken readString();
    // Decodes the UTF-8 sequence at the current offset; returns its length.
    std::size_t checkUtf8() const;

    std::string source_;
    std::string_view text_;
    TDescriptionLimits limits_;
    std::size_t offset_ = 0;
    TSourcePos pos_;
};

}  // namespace framework::description
