// SPDX-License-Identifier: MIT
// The word keys' boundaries: where Ctrl+Left and Ctrl+Right take the caret,
// and so where Ctrl+Backspace and Ctrl+Delete delete to; and the words a
// screen reader reads, each with what follows it up to the next word. Each row is also what the Qt memo does with the
// same keys, but for the CRLF rows, a line break it never holds.
#include <gtest/gtest.h>

#include "Words.h"

using namespace framework;

namespace {

struct TWordCase {
    const char* Name;
    std::u16string_view Text;
    std::size_t Caret;
    std::size_t Previous;  // Ctrl+Left
    std::size_t Next;      // Ctrl+Right
};

const TWordCase wordCases[] = {
    {"Empty", u"", 0, 0, 0},
    {"AtTheEnd", u"one two", 7, 4, 7},
    {"AtTheStart", u"one two", 0, 0, 4},
    {"InsideAWord", u"one two", 1, 0, 4},
    {"BeforeASpace", u"one two", 3, 0, 4},
    {"AfterSpacesAtTheEnd", u"one  two  ", 10, 5, 10},
    {"BeforeSpacesAtTheEnd", u"one  two  ", 8, 5, 10},
    {"LeadingSpaces", u"  one", 0, 0, 2},
    {"AfterLeadingSpaces", u"  one", 2, 0, 5},
    {"PunctuationIsAWord", u"one.two,three", 4, 3, 7},
    {"BeforePunctuation", u"one.two,three", 3, 0, 4},
    {"PunctuationRun", u"x!? y", 1, 0, 4},
    {"InsideAPunctuationRun", u"x!? y", 2, 1, 4},
    {"AfterAPunctuationRun", u"x!? y", 4, 1, 5},
    {"ApostropheAndQuotes", u"a'b \"c\"", 2, 1, 4},
    {"Brackets", u"foo(bar)", 4, 3, 7},
    {"UnderscoreAndDashInWords", u"a_b c-d", 5, 4, 6},
    {"Ideographs", u"\u4E2D\u6587 x", 1, 0, 3},
    {"Tab", u"a\tb", 0, 0, 2},
    {"NoBreakSpace", u"a\u00A0b", 2, 0, 3},
    {"IdeographicSpace", u"a\u3000b", 0, 0, 2},
    {"LineSeparator", u"a\u2028b", 0, 0, 2},
    {"EndOfALine", u"one\ntwo", 3, 0, 4},
    {"StartOfALine", u"one\ntwo", 4, 3, 7},
    {"SpaceBeforeALineBreak", u"one \n two", 4, 0, 5},
    {"SpaceAfterALineBreak", u"one \n two", 5, 4, 6},
    {"WordAfterSpaceAfterALineBreak", u"one \n two", 6, 5, 9},
    {"EmptyLines", u"\n\nx", 1, 0, 2},
    {"CrLfEndOfALine", u"one\r\ntwo", 3, 0, 5},
    {"CrLfStartOfALine", u"one\r\ntwo", 5, 3, 8},
    {"CombiningMarks", u"e\u0301t\u00E9 x", 0, 0, 5},
    {"OutsideTheBmp", u"\U0001F600a b", 5, 4, 5},
    {"OutsideTheBmpAtTheStart", u"\U0001F600a b", 0, 0, 4},
};

class Words : public ::testing::TestWithParam<TWordCase> {};

TEST_P(Words, KeysFindTheirBoundaries) {
    const TWordCase& c = GetParam();
    EXPECT_EQ(PreviousWordStart(c.Text, c.Caret), c.Previous) << "Ctrl+Left";
    EXPECT_EQ(NextWordStart(c.Text, c.Caret), c.Next) << "Ctrl+Right";
}

INSTANTIATE_TEST_SUITE_P(Cases, Words, ::testing::ValuesIn(wordCases),
                         [](const auto& info) { return std::string(info.param.Name); });

struct TSpokenWordCase {
    const char* Name;
    std::u16string_view Text;
    std::size_t Offset;
    std::u16string_view Word;  // what is read: the text from the word's start to the next word's
    std::size_t First;
};

const TSpokenWordCase spokenWordCases[] = {
    {"Empty", u"", 0, u"", 0},
    {"FirstWordTakesItsSpace", u"hello world", 0, u"hello ", 0},
    {"InsideAWord", u"hello world", 3, u"hello ", 0},
    {"OnTheSpaceAfterAWord", u"hello world", 5, u"hello ", 0},
    {"LastWord", u"hello world", 6, u"world", 6},
    {"AtTheEnd", u"hello world", 11, u"world", 6},
    {"PastTheEnd", u"hello world", 40, u"world", 6},
    {"LineBreakGoesWithTheWordBefore", u"world\nsecond line", 2, u"world\n", 0},
    {"WordAfterALineBreak", u"world\nsecond line", 6, u"second ", 6},
    {"SpacesAndEmptyLinesGoWithTheWordBefore", u"one  \n\n  two", 7, u"one  \n\n  ", 0},
    {"BeforeTheFirstWord", u"  one", 1, u"  ", 0},
    {"PunctuationIsAWordAsTheKeysHaveIt", u"one.two", 3, u".", 3},
    {"OutsideTheBmpStaysWhole", u"\U0001F600a b", 1, u"\U0001F600a ", 0},
    {"Ideographs", u"\u4E2D\u6587 x", 1, u"\u4E2D\u6587 ", 0},
};

class SpokenWords : public ::testing::TestWithParam<TSpokenWordCase> {};

TEST_P(SpokenWords, RunFromAWordStartToTheNext) {
    const TSpokenWordCase& c = GetParam();
    const auto [first, last] = SpokenWordAt(c.Text, c.Offset);
    EXPECT_EQ(first, c.First);
    EXPECT_TRUE(c.Text.substr(first, last - first) == c.Word)
        << "read [" << first << ", " << last << "), expected " << c.Word.size() << " units";
}

INSTANTIATE_TEST_SUITE_P(Cases, SpokenWords, ::testing::ValuesIn(spokenWordCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
