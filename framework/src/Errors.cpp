// SPDX-License-Identifier: MIT
#include "framework/Errors.h"

namespace framework {

// Builds the wording of error messages: a position before a detail, a shortened excerpt, a
// hexadecimal number, the text of a caught exception. The base class is initialised first, so it
// reads Source and Detail before they are moved from.
TDescriptionError::TDescriptionError(std::string Source, int Line, int Column, std::string Detail)
    : TError(Source + ":" + std::to_string(Line) + ":" + std::to_string(Column) + ": " + Detail),
      source_(std::move(Source)),
      line_(Line),
      column_(Column),
      detail_(std::move(Detail)) {}

std::string ShortForMessage(std::string_view Text) {
    constexpr std::size_t shown = 64;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        if ((static_cast<unsigned char>(Text[i]) & 0xC0) == 0x80) continue;  // inside a character
        // The cut falls at the first byte of the 65th character, so none is split and a text of
        // exactly 64 comes back whole.
        if (characters++ == shown) return std::string(Text.substr(0, i)) + "...";
    }
    return std::string(Text);
}

std::string HexText(std::uint64_t Value, int Digits) {
    std::string text;
    // Digits is a minimum: 0x1F with 4 gathers "F100", which reversed is "001F".
    for (; Value != 0 || static_cast<int>(text.size()) < Digits; Value >>= 4) text += "0123456789ABCDEF"[Value & 0xF];
    return {text.rbegin(), text.rend()};
}

std::string ExceptionMessage(const std::exception_ptr& Error) {
    try {
        std::rethrow_exception(Error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception of unknown type";
    }
}

}  // namespace framework
