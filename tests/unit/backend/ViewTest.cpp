// SPDX-License-Identifier: MIT
// What every backend must show alike: a memo's text in and out of its view,
// the one OnChange rule, the word keys at the core's word boundaries, a handler's exception stopped at the toolkit's
// frame, a view's device pixels, the tab order, and the event loop's end.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Backend.h"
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

// A Quit that comes before the loop still ends it: the loop returns at once.
TEST(EventLoop, QuitBeforeRunLoopEndsItAtOnce) {
    test::BackendPlatform().Quit();
    test::BackendPlatform().RunLoop();
    SUCCEED();
}

}  // namespace
