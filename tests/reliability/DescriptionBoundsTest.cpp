// SPDX-License-Identifier: MIT
// What the description reader accepts at its edges: each limit is accepted
// exactly at its bound and refused just past it with a message at the right
// line and column; hostile bytes (NUL, broken UTF-8, stray line ends) are
// refused wherever they stand; and nothing, however deep or large, overflows
// the stack or crashes. The ordinary faults are in tests/unit/DescriptionTest.cpp.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "Platform.h"
#include "Unit1.h"
#include "framework/Description.h"
#include "framework/Errors.h"

using namespace framework;

namespace framework {
// Forms here are only loaded, never shown: no toolkit is needed.
std::unique_ptr<TPlatform> CreatePlatform() { throw TPlatformError("no toolkit in the bounds tests"); }
void ShowErrorWithoutPlatform(std::string_view) noexcept {}
}  // namespace framework

namespace {

std::string unit1() {
    std::ifstream in(ZANTEREL_SOURCE_DIR "/Unit1.form", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A form around Body, which starts on line 2.
std::string form(const std::string& body) { return "object Form1: TForm1\n" + body + "end\n"; }

// Depth objects, each inside the one before, one per line.
std::string nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "object A: B\n";
    for (int i = 0; i < depth; ++i) text += "end\n";
    return text;
}

// A form of exactly Size bytes, padded with a comment.
std::string formOfSize(std::size_t size) {
    std::string text = form("");
    return text + "//" + std::string(size - text.size() - 2, 'x');
}

struct TBoundCase {
    const char* Name;
    std::string Text;
    int Line;  // 0: the reader accepts the text
    int Column;
    const char* Message;  // part of the detail
};

void PrintTo(const TBoundCase& c, std::ostream* os) { *os << c.Name; }

const TDescriptionLimits limits;  // the program's own

std::vector<TBoundCase> boundCases() {
    const std::size_t maxString = limits.MaxStringBytes;
    return {
        // Size of the whole text.
        {"TextAtMaxBytes", formOfSize(limits.MaxBytes), 0, 0, ""},
        {"TextPastMaxBytes", formOfSize(limits.MaxBytes + 1), 1, 1,
         "the description is 1048577 bytes long; at most 1048576 are accepted"},
        {"EmptyAfterByteOrderMark", "\xEF\xBB\xBF", 1, 1, "expected 'object', found an empty description"},
        {"OnlyAComment", "// nothing here\n", 2, 1, "expected 'object', found an empty description"},
        {"OnlyLineEnds", "\r\n\r\n", 3, 1, "expected 'object', found an empty description"},
        // Nesting: refused on entering the object past the limit, so no depth reaches the stack.
        {"NestedAtMaxDepth", nested(limits.MaxDepth), 0, 0, ""},
        {"NestedPastMaxDepth", nested(limits.MaxDepth + 1), 33, 1, "objects nested more than 32 deep"},
        {"Nested50000Deep", nested(50000), 33, 1, "objects nested more than 32 deep"},
        // One string value, counted after decoding.
        {"StringAtMax", form("  Caption = '" + std::string(maxString, 'x') + "'\n"), 0, 0, ""},
        {"StringPastMax", form("  Caption = '" + std::string(maxString + 1, 'x') + "'\n"), 2, 13,
         "a string longer than 65536 bytes"},
        {"StringPastMaxInCodes",
         form("  Caption = 'x'" + std::string() +
              [] {
                  std::string codes;
                  for (std::size_t i = 0; i < limits.MaxStringBytes; ++i) codes += "#65";
                  return codes;
              }() +
              "\n"),
         2, 13, "a string longer than 65536 bytes"},
        {"NameAt255", form("  " + std::string(255, 'N') + " = 1\n"), 0, 0, ""},
        {"NamePast255", form("  " + std::string(256, 'N') + " = 1\n"), 2, 3, "a name longer than 255 characters"},
        // Numbers the reader cannot hold.
        {"FloatOverflow", form("  Left = 1e999\n"), 2, 10, "the number 1e999 is out of range"},
        {"NegativeIntegerOverflow", form("  Left = -9223372036854775809\n"), 2, 10,
         "the integer -9223372036854775809 is out of range"},
        {"CodeAboveUnicode", form("  Caption = #1114112\n"), 2, 13, "a character code above 1114111"},
        {"CodeOfASurrogate", form("  Caption = #55296\n"), 2, 13, "the character code 55296 is not a character"},
        // Strings end on their line, whatever ends it.
        {"StringCutByTheEnd", "object Form1: TForm1\n  Caption = 'abc", 2, 13, "unterminated string"},
        {"StringCutByCR", form("  Caption = 'abc\rdef'\n"), 2, 13, "unterminated string"},
        // NUL bytes, wherever they stand.
        {"NulInAString", form(std::string("  Caption = 'a\0b'\n", 18)), 2, 15, "a NUL byte is not allowed"},
        {"NulInAComment", form(std::string("  // a\0b\n", 9)), 2, 7, "a NUL byte is not allowed"},
        // Broken UTF-8 in a string, a comment and between tokens; columns count characters.
        {"Utf8Overlong", form("  Caption = '\xC0\xAF'\n"), 2, 14,
         "invalid UTF-8: an overlong or out-of-range character"},
        {"Utf8Surrogate", form("  Caption = '\xED\xA0\x80'\n"), 2, 14, "invalid UTF-8: an overlong or out-of-range"},
        {"Utf8AboveUnicode", form("  Caption = '\xF4\x90\x80\x80'\n"), 2, 14,
         "invalid UTF-8: an overlong or out-of-range"},
        {"Utf8StrayContinuation", form("  Caption = '\x80'\n"), 2, 14, "the byte 0x80 cannot start a character"},
        {"Utf8InAComment", form("  // caf\xC3\n"), 2, 9, "invalid UTF-8: a character is cut short"},
        {"Utf8BetweenTokens", form("  \xF8\n"), 2, 3, "the byte 0xF8 cannot start a character"},
        {"ColumnCountsCharacters", form("  Caption = '\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\xFF'\n"), 2, 17,
         "the byte 0xFF cannot start a character"},
        {"TabIsOneColumn", form("\tLeft 1\n"), 2, 7, "expected '='"},
    };
}

class DescriptionBounds : public testing::TestWithParam<TBoundCase> {};

TEST_P(DescriptionBounds, AcceptedAtTheBoundRefusedPastItWithItsPlace) {
    const TBoundCase& c = GetParam();
    if (c.Line == 0) {
        EXPECT_NO_THROW(ReadDescription("TFORM1", c.Text, limits));
        return;
    }
    try {
        ReadDescription("TFORM1", c.Text, limits);
        FAIL() << "accepted";
    } catch (const TDescriptionError& e) {
        EXPECT_EQ(e.Line(), c.Line) << e.what();
        EXPECT_EQ(e.Column(), c.Column) << e.what();
        EXPECT_NE(e.Detail().find(c.Message), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DescriptionBounds, testing::ValuesIn(boundCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

// Geometry a window system can show: a form has a client area, and no
// coordinate or size goes past MaxLogicalExtent. Checked where a property
// is set, so formc refuses such a description at build time.
std::string form1(const std::string& formBody, const std::string& memoBody) {
    return form(formBody + "  object Memo1: TMemo\n" + memoBody + "  end\n");
}

std::vector<TBoundCase> rangeCases() {
    return {
        {"SmallestForm", form1("  ClientWidth = 1\n  ClientHeight = 1\n", ""), 0, 0, ""},
        {"LargestForm", form1("  ClientWidth = 8192\n  ClientHeight = 8192\n", ""), 0, 0, ""},
        {"FormWithoutClientArea", form1("  ClientHeight = 0\n", ""), 2, 18,
         "in Form1 (TForm1): property 'ClientHeight' (Integer): expected an integer from 1 to 8192, found the "
         "integer 0"},
        {"FormPastMaxExtent", form1("  ClientWidth = 8193\n", ""), 2, 17,
         "property 'ClientWidth' (Integer): expected an integer from 1 to 8192, found the integer 8193"},
        {"FormAtTheFarCornersOfTheScreen", form1("  Left = -32767\n  Top = 32767\n", ""), 0, 0, ""},
        {"FormPastTheScreen", form1("  Left = 32768\n", ""), 2, 10,
         "in Form1 (TForm1): property 'Left' (Integer): expected an integer from -32767 to 32767, found the integer "
         "32768"},
        {"FormFarAboveTheScreen", form1("  Top = -2147483648\n", ""), 2, 9,
         "property 'Top' (Integer): expected an integer from -32767 to 32767, found the integer -2147483648"},
        {"MemoAtTheFarCorners", form1("", "    Position.X = -8192\n    Position.Y = 8192.0\n    Size.Width = 0\n"), 0,
         0, ""},
        {"MemoOfNegativeSize", form1("", "    Size.Width = -0.5\n"), 3, 18,
         "in Form1.Memo1 (TMemo): property 'Size.Width' (Single): expected a number from 0 to 8192, found the "
         "number -0.5"},
        {"MemoPastMaxExtent", form1("", "    Position.Y = 8192.5\n"), 3, 18,
         "property 'Position.Y' (Single): expected a number from -8192 to 8192, found the number 8192.5"},
        {"RangeLeavesTheKindToTheProperty", form1("  ClientWidth = 7.5\n", ""), 2, 17,
         "property 'ClientWidth' (Integer): expected an integer, found the number 7.5"},
    };
}

class PropertyRanges : public testing::TestWithParam<TBoundCase> {};

TEST_P(PropertyRanges, GeometryAWindowSystemCanShow) {
    const TBoundCase& c = GetParam();
    TForm1 form(nullptr);
    if (c.Line == 0) {
        EXPECT_NO_THROW(LoadDescription(form, TForm1::Bindings, ReadDescription("TFORM1", c.Text)));
        return;
    }
    try {
        LoadDescription(form, TForm1::Bindings, ReadDescription("TFORM1", c.Text));
        FAIL() << "accepted";
    } catch (const TDescriptionError& e) {
        EXPECT_EQ(e.Line(), c.Line) << e.what();
        EXPECT_EQ(e.Column(), c.Column) << e.what();
        EXPECT_NE(e.Detail().find(c.Message), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PropertyRanges, testing::ValuesIn(rangeCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

// Line ends and a byte order mark change nothing in what is built.
TEST(DescriptionBounds, LineEndsAndByteOrderMarkBuildTheSameForm) {
    const std::string lf = unit1();
    std::string crlf, cr;
    for (char c : lf) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        cr += c == '\n' ? '\r' : c;
    }
    auto dump = [](const std::string& text) {
        TForm1 form(nullptr);
        LoadDescription(form, TForm1::Bindings, ReadDescription("TFORM1", text));
        return DumpComponent(form);
    };
    const std::string expected = dump(lf);
    EXPECT_EQ(dump(crlf), expected);
    EXPECT_EQ(dump(cr), expected);
    EXPECT_EQ(dump("\xEF\xBB\xBF" + lf), expected);
}

}  // namespace
