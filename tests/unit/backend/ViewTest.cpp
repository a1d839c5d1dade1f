// SPDX-License-Identifier: MIT
// What every backend must show alike: a memo's text in and out of its view
// and stored by its one rule, the one OnChange rule, the word keys at the
// core's word boundaries, a handler's exception stopped at the toolkit's
// frame, a view's device pixels, the tab order, and the event loop's end.
#include <algorithm>
#include <chrono>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "Backend.h"
#include "ViewState.h"
#include "Words.h"
#include "framework/Errors.h"
#include "framework/Form.h"
#include "framework/Memo.h"

using namespace framework;

namespace {

// A shown form at the designed place of Form1, with memos in it.
struct TShownForm {
    TForm Form{nullptr, &test::BackendHost()};

    TShownForm() {
        Form.Left = 750;
        Form.Top = 360;
        Form.ClientWidth = 368;
        Form.ClientHeight = 180;
        Form.Position = TFormPosition::Designed;
    }
    TMemo& AddMemo(TPointF Position, TControlSize Size, int TabOrder = -1) {
        auto* memo = new TMemo(&Form);  // owned by the form
        memo->Position = Position;
        memo->Size = Size;
        memo->TabOrder = TabOrder;
        memo->SetParent(&Form);
        return *memo;
    }
};

struct TTextCase {
    const char* Name;
    std::string Text;
    std::vector<std::string> Lines;
};

const TTextCase textCases[] = {
    {"Empty", "", {}},
    {"OneLine", "123", {"123"}},
    {"NonAsciiOnTwoLines", "h\xC3\xA9llo\n\xE2\x82\xAC 5", {"h\xC3\xA9llo", "\xE2\x82\xAC 5"}},
    {"FinalLineBreak", "a\n\nb\n", {"a", "", "b"}},
};

class MemoText : public ::testing::TestWithParam<TTextCase> {};

// Text set before the form is shown moves into the view, survives it, and
// comes back unchanged when the view goes.
TEST_P(MemoText, RoundTripsThroughTheView) {
    const TTextCase& c = GetParam();
    TShownForm shown;
    TMemo& memo = shown.AddMemo({120, 56}, {137, 65, false});
    memo.SetText(c.Text);
    shown.Form.Show();
    ASSERT_NE(memo.Peer(), nullptr);
    EXPECT_EQ(memo.Peer()->Text(), c.Text) << "the view shows the text";
    EXPECT_EQ(memo.Lines(), c.Lines);

    memo.SetText(c.Text + "x");
    EXPECT_EQ(memo.Peer()->Text(), c.Text + "x");
    memo.DestroyPeer();
    EXPECT_EQ(memo.Text(), c.Text + "x");
}

INSTANTIATE_TEST_SUITE_P(Cases, MemoText, ::testing::ValuesIn(textCases),
                         [](const auto& info) { return std::string(info.param.Name); });

struct TStoredCase {
    const char* Name;
    std::string Set;
    std::string Stored;
    friend void PrintTo(const TStoredCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

// A line with a no-break space, a tab, accents, Hebrew and an emoji.
const std::string mixedLine =
    "caf\xC3\xA9\xC2\xA0!\tna\xC3\xAFve \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xF0\x9F\x98\x80 0123456789 abcdefghijklmnopq";

const std::string latinLine = "Caf\xC3\xA9\xC2\xA0: 5\xC2\xA0\xE2\x82\xAC\tthe quick brown fox jumps over the lazy dog";

// Lines enough for a mebibyte of text, each line break one byte.
const std::size_t mebibyteLines = (1 << 20) / latinLine.size() + 1;

std::string repeated(const std::string& Part, std::size_t Count) {
    std::string text;
    text.reserve(Part.size() * Count);
    for (std::size_t i = 0; i < Count; ++i) text += Part;
    return text;
}

using namespace std::string_literals;

const TStoredCase storedCases[] = {
    {"NoBreakSpaces",
     "a\xC2\xA0"
     "b\xE2\x80\xAF"
     "c\xC2\xA0",
     "a\xC2\xA0"
     "b\xE2\x80\xAF"
     "c\xC2\xA0"},
    {"LineSeparator",
     "a\xC2\xA0"
     "b\xE2\x80\xA8"
     "c",
     "a\xC2\xA0"
     "b\nc"},
    {"ParagraphSeparator",
     "a\xE2\x80\xA9"
     "b\xE2\x80\xA9",
     "a\nb\n"},
    {"Tabs", "\ta\t\tb\t", "\ta\t\tb\t"},
    {"LineFeeds", "a\nb\n\nc\n", "a\nb\n\nc\n"},
    {"CrLf", "a\r\nb\r\n\r\nc", "a\nb\n\nc"},
    {"LoneCr", "a\rb\r", "a\nb\n"},
    {"CrBeforeCrLf", "a\r\r\nb\n\r", "a\n\nb\n\n"},
    {"CombiningMarks", "e\xCC\x81 n\xCC\x83 a\xCC\x8A\xCC\x81", "e\xCC\x81 n\xCC\x83 a\xCC\x8A\xCC\x81"},
    {"RightToLeft", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 12 \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 abc",
     "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 12 \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 abc"},
    {"OutsideTheBmp", "\xF0\x9F\x98\x80\n\xF0\x9D\x84\x9E\xF4\x8F\xBF\xBD",
     "\xF0\x9F\x98\x80\n\xF0\x9D\x84\x9E\xF4\x8F\xBF\xBD"},
    {"Nul", "ab\0cd"s,
     "ab\xEF\xBF\xBD"
     "cd"},
    // Each maximal part of a malformed sequence is one U+FFFD: a stray
    // continuation byte, an overlong "/", a surrogate, a cut-short euro sign.
    {"MalformedUtf8",
     "a\x80"
     "b\xC0\xAF"
     "c\xED\xA0\x80"
     "d\xE2\x82",
     "a\xEF\xBF\xBD"
     "b\xEF\xBF\xBD\xEF\xBF\xBD"
     "c\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
     "d\xEF\xBF\xBD"},
    {"VeryLongLine", repeated(mixedLine, 1600), repeated(mixedLine, 1600)},
    // Latin lines: Windows' edit control lays out other scripts slowly, and
    // the rows above cover them.
    {"OneMebibyte", repeated(latinLine + "\r\n", mebibyteLines), repeated(latinLine + "\n", mebibyteLines)},
};

class MemoStoredText : public ::testing::TestWithParam<TStoredCase> {};

// Equal texts, or where they first differ: a message that stays short for a
// text of a mebibyte.
::testing::AssertionResult sameText(const std::string& Got, const std::string& Expected) {
    if (Got == Expected) return ::testing::AssertionSuccess();
    const auto [at, _] = std::mismatch(Got.begin(), Got.end(), Expected.begin(), Expected.end());
    const auto offset = static_cast<std::size_t>(at - Got.begin());
    return ::testing::AssertionFailure() << "got " << Got.size() << " bytes, expected " << Expected.size()
                                         << "; they differ from byte " << offset << ": got \"" << Got.substr(offset, 24)
                                         << "\", expected \"" << Expected.substr(offset, 24) << "\"";
}

// The memo stores its text by one rule, whichever view shows it: set by code
// into the shown memo, read back, and read back again after the person typed
// a no-break space and "!" at its end; the same from the text kept while the
// view is gone.
TEST_P(MemoStoredText, ComesBackByTheOneRule) {
    const TStoredCase& c = GetParam();
    TShownForm shown;
    TMemo& memo = shown.AddMemo({120, 56}, {137, 65, false});
    shown.Form.Show();
    memo.SetText(c.Set);
    EXPECT_TRUE(sameText(memo.Text(), c.Stored));
    const std::string typed = "\xC2\xA0!";
    test::TypeInto(*memo.Peer(), typed);
    EXPECT_TRUE(sameText(memo.Text(), c.Stored + typed)) << "after typing at the end";
    memo.DestroyPeer();
    EXPECT_TRUE(sameText(memo.Text(), c.Stored + typed)) << "after the view went";
    memo.SetText(c.Set);
    EXPECT_TRUE(sameText(memo.Text(), c.Stored)) << "set while no view shows it";
}

INSTANTIATE_TEST_SUITE_P(Cases, MemoStoredText, ::testing::ValuesIn(storedCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The framework's UTF-8 for a UTF-16 text.
std::string toUtf8(std::u16string_view Text) {
    std::string out;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        char32_t c = Text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < Text.size()) c = 0x10000 + ((c - 0xD800) << 10) + (Text[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        const int tail = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
        out += static_cast<char>((0xFF00 >> (tail + 1)) | (c >> (6 * tail)));  // 110..., 1110... or 11110...
        for (int k = tail - 1; k >= 0; --k) out += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F));
    }
    return out;
}

struct TWordText {
    const char* Name;
    std::u16string_view Text;
};

const TWordText wordTexts[] = {
    {"Spaces", u"one  two  "},
    {"LeadingSpaces", u"  one"},
    {"Punctuation", u"one.two,three x!? y"},
    {"QuotesAndBrackets", u"a'b \"c\" foo(bar)"},
    {"TabAndIdeographicSpace", u"a\tb\u3000c"},
    {"LineBreaks", u"one \n two\n\nx"},
    {"Ideographs", u"\u4E2D\u6587 x"},
    {"OutsideTheBmp", u"\U0001F600a b"},
    {"CombiningMarks", u"e\u0301t\u00E9 x"},
};

// At every place the caret can stand in each text: Ctrl+Left and Ctrl+Right
// go to the core's word boundaries, Ctrl+Backspace and Ctrl+Delete delete to
// them. One test for all the texts: under Wine each test is a process.
TEST(WordKeys, LandOnTheCoresWordBoundaries) {
    TShownForm shown;
    TMemo& memo = shown.AddMemo({120, 56}, {137, 65, false});
    shown.Form.Show();
    ASSERT_NE(memo.Peer(), nullptr);
    const char* names[] = {"Ctrl+Left", "Ctrl+Right", "Ctrl+Backspace", "Ctrl+Delete"};
    for (const auto& [textName, text] : wordTexts)
        for (std::size_t caret = 0; caret <= text.size(); ++caret) {
            // Never within a character outside the BMP, nor before a combining mark.
            if (caret < text.size() &&
                ((text[caret] >= 0xDC00 && text[caret] < 0xE000) || (text[caret] >= 0x0300 && text[caret] < 0x0370)))
                continue;
            const std::size_t previous = PreviousWordStart(text, caret);
            const std::size_t next = NextWordStart(text, caret);
            for (const test::TWordKey key : {test::TWordKey::CtrlLeft, test::TWordKey::CtrlRight,
                                             test::TWordKey::CtrlBackspace, test::TWordKey::CtrlDelete}) {
                std::u16string after(text);
                std::size_t expected = caret;
                if (key == test::TWordKey::CtrlLeft) expected = previous;
                if (key == test::TWordKey::CtrlRight) expected = next;
                if (key == test::TWordKey::CtrlBackspace) after.erase(expected = previous, caret - previous);
                if (key == test::TWordKey::CtrlDelete) after.erase(caret, next - caret);
                memo.SetText(toUtf8(text));
                test::PlaceCaret(*memo.Peer(), caret);
                const char* name = names[static_cast<int>(key)];
                EXPECT_EQ(test::PressWordKey(*memo.Peer(), key), expected)
                    << textName << ": " << name << " from " << caret;
                EXPECT_EQ(memo.Text(), toUtf8(after)) << textName << ": " << name << " from " << caret;
            }
        }
}

struct TSelectionCase {
    const char* Name;
    std::u16string_view Text;
    std::size_t Caret;  // where the caret is before the selecting keys
    test::TSelectionKey Key;
    int Presses;
    std::size_t Anchor;  // the selection the keys make
    std::size_t SelectedCaret;
};

using enum test::TSelectionKey;

// Selections made each way, the caret at either end, at the end of the text or not.
const TSelectionCase selectionCases[] = {
    {"ShiftRightToTheEnd", u"one two three", 4, ShiftRight, 9, 4, 13},
    {"ShiftLeftFromTheEnd", u"one two three", 13, ShiftLeft, 5, 13, 8},
    {"ShiftRightWithin", u"one two three", 1, ShiftRight, 5, 1, 6},
    {"ShiftLeftWithin", u"one two three", 9, ShiftLeft, 6, 9, 3},
    {"ShiftLeftOverALineBreak", u"one\ntwo three", 9, ShiftLeft, 7, 9, 2},
    {"ShiftRightOverALineBreakToTheEnd", u"one two\nthree", 5, ShiftRight, 8, 5, 13},
    {"CtrlA", u"one two\nthree", 5, CtrlA, 1, 0, 13},
    {"ShiftCtrlEnd", u"one two three", 4, ShiftCtrlEnd, 1, 4, 13},
};

// From a selection the person made, the word keys move the caret end by the
// core's word boundaries (with Shift, keeping the other end), and
// Ctrl+Backspace and Ctrl+Delete delete the selection.
TEST(WordKeys, MoveTheCaretEndOfASelection) {
    TShownForm shown;
    TMemo& memo = shown.AddMemo({120, 56}, {137, 65, false});
    shown.Form.Show();
    ASSERT_NE(memo.Peer(), nullptr);
    using enum test::TWordKey;
    const std::pair<test::TWordKey, const char*> keys[] = {{CtrlLeft, "Ctrl+Left"},
                                                           {CtrlRight, "Ctrl+Right"},
                                                           {CtrlShiftLeft, "Ctrl+Shift+Left"},
                                                           {CtrlShiftRight, "Ctrl+Shift+Right"},
                                                           {CtrlBackspace, "Ctrl+Backspace"},
                                                           {CtrlDelete, "Ctrl+Delete"}};
    for (const TSelectionCase& c : selectionCases)
        for (const auto& [key, name] : keys) {
            memo.SetText(toUtf8(c.Text));
            test::PlaceCaret(*memo.Peer(), c.Caret);
            for (int i = 0; i < c.Presses; ++i) test::PressSelectionKey(*memo.Peer(), c.Key);
            const std::pair<std::size_t, std::size_t> made = std::minmax(c.Anchor, c.SelectedCaret);
            ASSERT_EQ(test::SelectedRange(*memo.Peer()), made) << c.Name << ": the selection made";

            std::u16string after(c.Text);
            std::pair<std::size_t, std::size_t> expected{made.first, made.first};
            const bool back = key == CtrlLeft || key == CtrlShiftLeft;
            const std::size_t to =
                back ? PreviousWordStart(c.Text, c.SelectedCaret) : NextWordStart(c.Text, c.SelectedCaret);
            if (key == CtrlLeft || key == CtrlRight) expected = {to, to};
            if (key == CtrlShiftLeft || key == CtrlShiftRight) expected = std::minmax(c.Anchor, to);
            if (key == CtrlBackspace || key == CtrlDelete) after.erase(made.first, made.second - made.first);
            test::PressWordKey(*memo.Peer(), key);
            EXPECT_EQ(test::SelectedRange(*memo.Peer()), expected) << c.Name << ": " << name;
            EXPECT_EQ(memo.Text(), toUtf8(after)) << c.Name << ": " << name;
        }
}

// A line break pasted or typed, of each kind the memo stores as one: the view
// shows the lines the memo holds, and so does a view made later.
TEST(MemoText, ALineBreakPastedOrTypedShowsAsTheMemoHoldsIt) {
    TShownForm shown;
    TMemo& memo = shown.AddMemo({120, 56}, {137, 65, false});
    shown.Form.Show();
    const std::pair<const char*, std::string> breaks[] = {{"CR", "\r"},
                                                          {"LF", "\n"},
                                                          {"CRLF", "\r\n"},
                                                          {"LineSeparator", "\xE2\x80\xA8"},
                                                          {"ParagraphSeparator", "\xE2\x80\xA9"}};
    for (const bool pasted : {true, false})
        for (const auto& [name, lineBreak] : breaks) {
            if (!pasted && lineBreak == "\r\n") continue;  // two keys, two line breaks
            const std::string how = std::string(pasted ? "pasted " : "typed ") + name;
            memo.SetText("ab");
            if (pasted)
                test::PasteInto(*memo.Peer(), "x" + lineBreak + "y");
            else
                test::TypeInto(*memo.Peer(), "x" + lineBreak + "y");
            const std::vector<std::string> lines = memo.Lines();
            if (pasted) {
                EXPECT_EQ(lines, (std::vector<std::string>{"abx", "y"})) << how;
            }
            EXPECT_EQ(test::ShownLineCount(*memo.Peer()), lines.size()) << how << ": the lines shown";
            memo.SetParent(nullptr);
            memo.SetParent(&shown.Form);
            ASSERT_NE(memo.Peer(), nullptr);
            EXPECT_EQ(memo.Lines(), lines) << how << ": in a new view";
            EXPECT_EQ(test::ShownLineCount(*memo.Peer()), lines.size()) << how << ": the lines a new view shows";
        }
}

// After every change and only then, whether the program or the person made it.
TEST(MemoChange, FiresForEveryChangeAndOnlyThen) {
    TShownForm shown;
    TMemo& memo = shown.AddMemo({120, 56}, {137, 65, false});
    std::vector<std::string> seen;
    memo.OnChange = {"", [&](TObject*) { seen.push_back(memo.Text()); }};
    memo.SetText("a");
    shown.Form.Show();  // no change
    memo.SetText("a");  // no change
    memo.SetText("b");
    test::TypeInto(*memo.Peer(), "c");
    EXPECT_EQ(memo.Text(), "bc");
    EXPECT_EQ(seen.front(), "a");
    EXPECT_EQ(seen.at(1), "b");
    EXPECT_EQ(seen.back(), "bc") << "the person's edit is seen with its text";
    memo.DestroyPeer();  // no change
    EXPECT_EQ(seen.back(), "bc");
    EXPECT_EQ(memo.Text(), "bc");
}

// What the person typed, unread, is taken back from the view when the memo
// leaves its form.
TEST(MemoChange, TypedTextStaysWhenTheMemoLeavesItsForm) {
    TShownForm shown;
    TMemo& memo = shown.AddMemo({120, 56}, {137, 65, false});
    memo.SetText("a");
    shown.Form.Show();
    test::TypeInto(*memo.Peer(), "bc");
    memo.SetParent(nullptr);
    EXPECT_EQ(memo.Peer(), nullptr);
    EXPECT_EQ(memo.Text(), "abc");
}

// The toolkit's frames are not unwound: an exception from a handler the
// person's typing ran reaches the platform's handler with the memo as sender.
TEST(MemoChange, AnExceptionFromTypingStopsAtTheToolkit) {
    TShownForm shown;
    TMemo& memo = shown.AddMemo({120, 56}, {137, 65, false});
    shown.Form.Show();
    memo.OnChange = {"", [](TObject*) { throw TError("refused"); }};
    std::vector<std::pair<TObject*, std::string>> reports;
    test::BackendPlatform().SetExceptionHandler(
        [&](TObject* Sender) { reports.emplace_back(Sender, ExceptionMessage(std::current_exception())); });

    test::TypeInto(*memo.Peer(), "x");
    test::BackendPlatform().SetExceptionHandler(nullptr);

    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0].first, &memo);
    EXPECT_EQ(reports[0].second, "refused");
    EXPECT_EQ(memo.Text(), "x");
}

struct TBoundsCase {
    const char* Name;
    TPointF Position;
    TControlSize Size;
    TRect Device;
};

class ViewBounds : public ::testing::TestWithParam<TBoundsCase> {};

// At scale 1 the view stands on exactly the pixels the core computed.
TEST_P(ViewBounds, AreTheCoresDevicePixels) {
    const TBoundsCase& c = GetParam();
    TShownForm shown;
    TMemo& memo = shown.AddMemo(c.Position, c.Size);
    shown.Form.Show();
    ASSERT_EQ(shown.Form.Peer()->Scale(), 1.0f);
    EXPECT_EQ(memo.Peer()->ShownBounds(), c.Device);
    memo.Position.X += 10;
    memo.UpdatePeerBounds();
    EXPECT_EQ(memo.Peer()->ShownBounds().Left, c.Device.Left + 10);
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewBounds,
                         ::testing::Values(TBoundsCase{"Memo1", {120, 56}, {137, 65, false}, {120, 56, 137, 65}},
                                           TBoundsCase{"HalfUnits", {10.5f, 20.5f}, {30, 40, false}, {11, 21, 30, 40}},
                                           TBoundsCase{"PartlyOutside", {-5, -6}, {20, 30, false}, {-5, -6, 20, 30}}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A view made of the base alone, as a static text control's is, shows its
// text with the memo's line breaks, holds no state of a kind it does not show,
// and stands where the core places it.
TEST(BaseView, ShowsItsTextAndStandsOnTheCoresPixels) {
    TShownForm shown;
    TMemo& model = shown.AddMemo({0, 0}, {10, 10, false});  // names the view in its errors
    shown.Form.Show();
    const auto view = test::MakeStaticView(model, *shown.Form.Peer());
    const std::string text = "Name:\xC2\xA0\nsecond line";
    view->SetText(text);
    EXPECT_EQ(view->Text(), text);
    const TViewState markState{"Mark"};
    view->SetState(markState, true);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(view->State(markState)));
    EXPECT_EQ(view->Text(), text);
    view->SetBounds({10, 20, 100, 30});
    view->SetVisible(true);
    EXPECT_EQ(view->ShownBounds(), (TRect{10, 20, 100, 30}));
}

// A form's caption shows as it is written, whatever a toolkit would read in
// it: Qt's mark of a modified window, "[*]", among others.
TEST(FormCaption, IsShownAsWritten) {
    const std::string captions[] = {"Form1", "Draft [*] 1", "[*]", "[*][*]", "a[*]b[*][*]c", "[[*]]", "*[*"};
    TShownForm shown;
    shown.Form.Show();
    for (const std::string& caption : captions) {
        shown.Form.SetCaption(caption);
        EXPECT_EQ(test::ShownCaption(*shown.Form.Peer()), caption);
    }
}

// The keyboard focus follows the order the core decided: by TabOrder, the
// memo without one last.
TEST(TabStops, FollowTheCoresOrder) {
    TShownForm shown;
    TMemo& last = shown.AddMemo({0, 0}, {50, 50, false}, -1);
    TMemo& second = shown.AddMemo({60, 0}, {50, 50, false}, 1);
    TMemo& first = shown.AddMemo({120, 0}, {50, 50, false}, 0);
    shown.Form.Show();
    const std::vector<TControlPeer*> views{last.Peer(), second.Peer(), first.Peer()};
    EXPECT_EQ(test::NextTabStop(*shown.Form.Peer(), *first.Peer(), views), second.Peer());
    EXPECT_EQ(test::NextTabStop(*shown.Form.Peer(), *second.Peer(), views), last.Peer());
}

// The window focuses the first in tab order whatever order the controls were
// made in: here the second is made first.
TEST(TabStops, TheFirstInTabOrderIsFocusedFirst) {
    TShownForm shown;
    TMemo& second = shown.AddMemo({0, 0}, {50, 50, false}, 1);
    TMemo& first = shown.AddMemo({60, 0}, {50, 50, false}, 0);
    shown.Form.Show();
    const std::vector<TControlPeer*> views{second.Peer(), first.Peer()};
    EXPECT_EQ(test::FirstTabStop(*shown.Form.Peer(), views), first.Peer());
    EXPECT_EQ(test::NextTabStop(*shown.Form.Peer(), *first.Peer(), views), second.Peer());
}

// Controls given to a shown form each take their own place in that order:
// first, between two, last.
TEST(TabStops, ControlsAddedToAShownFormTakeTheirPlaces) {
    TShownForm shown;
    TMemo& a = shown.AddMemo({0, 0}, {50, 50, false}, 1);
    TMemo& b = shown.AddMemo({60, 0}, {50, 50, false}, 3);
    shown.Form.Show();
    TMemo& first = shown.AddMemo({120, 0}, {50, 50, false}, 0);
    TMemo& between = shown.AddMemo({180, 0}, {50, 50, false}, 2);
    TMemo& last = shown.AddMemo({240, 0}, {50, 50, false}, -1);
    const std::vector<TControlPeer*> visits{first.Peer(), a.Peer(), between.Peer(), b.Peer(), last.Peer()};
    for (std::size_t i = 0; i < visits.size(); ++i)
        EXPECT_EQ(test::NextTabStop(*shown.Form.Peer(), *visits[i], visits), visits[(i + 1) % visits.size()])
            << "after the view visited " << i + 1 << (i == 0 ? "st" : "th");
    EXPECT_EQ(test::FirstTabStop(*shown.Form.Peer(), visits), first.Peer());
}

// A Quit that comes before the loop still ends it: the loop returns at once,
// with a window shown, instead of waiting for an event that never comes (a
// hang, which the test's time limit names).
TEST(EventLoop, QuitBeforeRunLoopEndsItAtOnce) {
    TShownForm shown;
    shown.Form.Show();
    test::BackendPlatform().Quit();
    const auto start = std::chrono::steady_clock::now();
    test::BackendPlatform().RunLoop();
    const auto waited = std::chrono::steady_clock::now() - start;
    // A bound far above one pass through the pending events, even emulated.
    EXPECT_LT(waited, std::chrono::seconds(5))
        << "the loop waited " << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()
        << " ms after the Quit";
}

}  // namespace
