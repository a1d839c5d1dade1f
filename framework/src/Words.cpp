// SPDX-License-Identifier: MIT
#include "Words.h"

#include <algorithm>
#include <cassert>

namespace framework {
namespace {

enum class TKind { LineBreak, Space, Punctuation, Letter };

TKind kindOf(char16_t C) {
    switch (C) {
        case u'\n':
        case u'\r':
            return TKind::LineBreak;
        case u'\t':
        case u'\v':
        case u'\f':
        case u' ':
        case 0x0085:
        case 0x00A0:  // a no-break space still parts two words
        case 0x1680:
        case 0x2028:  // within a line, a line separator parts words as a space does
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return TKind::Space;
        default:
            break;
    }
    if (C >= 0x2000 && C <= 0x200A) return TKind::Space;
    // Letter also takes surrogates: a character outside the BMP is never split.
    constexpr std::u16string_view punctuation = u".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\";
    return punctuation.find(C) != std::u16string_view::npos ? TKind::Punctuation : TKind::Letter;
}

// The caret just past the line break that starts at At.
std::size_t pastLineBreak(std::u16string_view Text, std::size_t At) {
    return Text[At] == u'\r' && At + 1 < Text.size() && Text[At + 1] == u'\n' ? At + 2 : At + 1;
}

// Whether a word (a run of letters, or of punctuation) starts at At.
bool startsWord(std::u16string_view Text, std::size_t At) {
    const TKind kind = kindOf(Text[At]);
    return (kind == TKind::Letter || kind == TKind::Punctuation) && (At == 0 || kindOf(Text[At - 1]) != kind);
}

}  // namespace

std::size_t PreviousWordStart(std::u16string_view Text, std::size_t Caret) {
    assert(Caret <= Text.size());
    if (Caret == 0) return 0;
    if (kindOf(Text[Caret - 1]) == TKind::LineBreak)
        return Caret >= 2 && Text[Caret - 2] == u'\r' && Text[Caret - 1] == u'\n' ? Caret - 2 : Caret - 1;
    while (Caret > 0 && kindOf(Text[Caret - 1]) == TKind::Space) --Caret;
    if (Caret == 0 || kindOf(Text[Caret - 1]) == TKind::LineBreak) return Caret;
    const TKind word = kindOf(Text[Caret - 1]);
    while (Caret > 0 && kindOf(Text[Caret - 1]) == word) --Caret;
    return Caret;
}

std::size_t NextWordStart(std::u16string_view Text, std::size_t Caret) {
    assert(Caret <= Text.size());
    if (Caret == Text.size()) return Caret;
    const TKind at = kindOf(Text[Caret]);
    if (at == TKind::LineBreak) return pastLineBreak(Text, Caret);
    if (at != TKind::Space)
        while (Caret < Text.size() && kindOf(Text[Caret]) == at) ++Caret;
    while (Caret < Text.size() && kindOf(Text[Caret]) == TKind::Space) ++Caret;
    return Caret;
}

std::pair<std::size_t, std::size_t> SpokenWordAt(std::u16string_view Text, std::size_t Offset) {
    std::size_t first = std::min(Offset, Text.size());
    while (first > 0 && (first == Text.size() || !startsWord(Text, first))) --first;
    std::size_t last = std::min(first + 1, Text.size());
    while (last < Text.size() && !startsWord(Text, last)) ++last;
    return {first, last};
}

}  // namespace framework
