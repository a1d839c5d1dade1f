// SPDX-License-Identifier: MIT
// Where a memo's word keys take the caret: Ctrl+Left back to the previous
// word's start, Ctrl+Right forward to the next word's start. Ctrl+Backspace
// and Ctrl+Delete delete from the caret to the same places. A view maps its
// keys to these, and reads a screen reader the same words.
//
// The text is counted in UTF-16 code units, as both toolkits count a caret; a
// line break is "\n", "\r" or "\r\n". A word is a run of letters, digits and
// anything else that is neither white space nor ASCII punctuation; a run of
// that punctuation is a word of its own. The caret crosses a line break in one
// step of its own, and white space never carries it over one.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

namespace framework {

// The caret after Ctrl+Left from Caret (<= Text.size()): past the white space
// before it, then to the start of the word before that.
std::size_t PreviousWordStart(std::u16string_view Text, std::size_t Caret);
// The caret after Ctrl+Right from Caret (<= Text.size()): past the word at it,
// then past the white space after that.
std::size_t NextWordStart(std::u16string_view Text, std::size_t Caret);

// The word a screen reader reads at Offset (clamped to Text.size()), as
// [first, second): from the start of the word at or before Offset to the next
// word's start, so the white space and line breaks after a word go with it.
// Before the first word, from the text's start to that word.
std::pair<std::size_t, std::size_t> SpokenWordAt(std::u16string_view Text, std::size_t Offset);

}  // namespace framework
