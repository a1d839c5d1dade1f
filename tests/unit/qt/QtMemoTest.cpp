// The memo's Qt control: its text in and out as UTF-8 lines, and the change
// notifications the person's edits (and only real changes) raise.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/Application.h"
#include "framework/Errors.h"
#include "framework/Form.h"
#include "framework/Memo.h"
#include "Platform.h"

using namespace framework;

namespace {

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

class QtMemoText : public ::testing::TestWithParam<TTextCase> {};

// Text set before the form is shown moves into the control, survives it, and
// comes back unchanged when the control goes.
TEST_P(QtMemoText, RoundTripsThroughTheControl) {
    const TTextCase& c = GetParam();
    TForm form(nullptr);
    TMemo& memo = *new TMemo(&form);
    memo.SetParent(&form);
    memo.SetText(c.Text);
    int changes = 0;
    memo.OnChange = {"", [&](TObject*) { ++changes; }};

    form.Show();
    ASSERT_NE(memo.Peer(), nullptr);
    EXPECT_EQ(memo.Text(), c.Text);
    EXPECT_EQ(memo.Lines(), c.Lines);
    EXPECT_EQ(changes, 0) << "making the control is no change of text";

    memo.SetText(c.Text);
    EXPECT_EQ(changes, 0) << "setting the same text is no change";
    memo.SetText(c.Text + "x");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(memo.Text(), c.Text + "x");

    memo.DestroyPeer();
    EXPECT_EQ(memo.Text(), c.Text + "x");
}

INSTANTIATE_TEST_SUITE_P(Qt, QtMemoText, ::testing::ValuesIn(textCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Qt's signal frames are not unwound: the exception reaches Application's
// handler with the memo as sender, and the caller goes on.
TEST(QtMemo, AnExceptionFromOnChangeGoesToTheApplication) {
    TForm form(nullptr);
    TMemo& memo = *new TMemo(&form);
    memo.SetParent(&form);
    form.Show();
    memo.OnChange = {"", [](TObject*) { throw TError("refused"); }};
    std::vector<std::pair<TObject*, std::string>> reports;
    Application->OnException = [&](TObject* Sender, const std::exception_ptr& Error) {
        reports.emplace_back(Sender, ExceptionMessage(Error));
    };

    EXPECT_NO_THROW(memo.SetText("x"));
    Application->OnException = nullptr;

    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, &memo);
    EXPECT_EQ(reports[0].second, "refused");
    EXPECT_EQ(memo.Text(), "x");
}

}  // namespace
