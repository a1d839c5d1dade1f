// SPDX-License-Identifier: MIT
// Reading and loading form descriptions: every fault names its line, column
// and what was expected; a good description builds exactly the tree it says.
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

#include "Unit1.h"
#include "framework/Description.h"
#include "framework/Errors.h"

using namespace framework;

namespace {

// An unreadable file gives an empty string, not an error, so a caller that needs the text has to
// check for that, as the golden test does with ASSERT_FALSE. Binary mode keeps line endings as
// they stand in the file.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// While it lives, the numeric locale is one that writes a decimal comma, as a
// toolkit may set from the environment; Active() is false where none is installed.
class TDecimalCommaLocale {
public:
    // The constructor saves first and switches second. The French locale is tried only when
    // setlocale returns null for the German one; when both fail, the numeric locale stays as it
    // was and Active() is false.
    TDecimalCommaLocale() {
        // With a null name setlocale only reports the current locale. A later setlocale call may
        // overwrite the string it points to, so the name is copied into saved_ before the switch.
        const char* previous = std::setlocale(LC_NUMERIC, nullptr);
        saved_ = previous != nullptr ? previous : "C";
        active_ = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr ||
                  std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") != nullptr;
    }
    ~TDecimalCommaLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
    // A copy would restore the saved locale at its own end, while the first object still counts on
    // the comma.
    TDecimalCommaLocale(const TDecimalCommaLocale&) = delete;
    TDecimalCommaLocale& operator=(const TDecimalCommaLocale&) = delete;
    bool Active() const { return active_; }

private:
    std::string saved_;
    bool active_ = false;
};

// Loads Text into a new TForm1 the way the program does, without firing OnCreate.
std::unique_ptr<TForm1> load(std::string_view text) {
    // The form has no owner, so the unique_ptr alone frees it, also when reading or loading
    // throws. "TFORM1" is the source name that the errors are expected to carry.
    auto form = std::make_unique<TForm1>(nullptr);
    LoadDescription(*form, TForm1::Bindings, ReadDescription("TFORM1", text));
    return form;
}

// Lines and columns count from 1. In the row with "  Left 750" on the second line, two spaces,
// four letters and a space come before the number, so its place is 2:8.
struct TBadCase {
    const char* Text;
    int Line;
    int Column;
    // It is searched for within Detail(), so a row may give only a part of the message, as the
    // rows with \r line ends do.
    const char* Message;  // the message after "TFORM1:LINE:COL: "
};

// The tail for texts that stop inside the form's properties: it supplies the object that the field
// Memo1 must have and the form's closing end. Without it those texts would hold a further fault
// besides the slips they are about. It must stay above faultsCases, whose initialisers use it, as
// objects in one source file are initialised from top to bottom.
const std::string memo = "\n  object Memo1: TMemo\n  end\nend\n";

const TBadCase badCases[] = {
    {"", 1, 1, "expected 'object', found an empty description"},
    {"object Form1: TForm1\n  Left 750\nend", 2, 8, "expected '=' after the property name Left, found the integer 750"},
    {"object Form1 TForm1\nend", 1, 14, "expected ':' between the object's name and its class, found 'TForm1'"},
    {"object Form1: TForm1\n  Caption = 'Form1\nend", 2, 13, "unterminated string"},
    {"object Form1: TForm1\n  Left = 1\nend\nend", 4, 1,
     "expected the end of the description after the root object, found 'end'"},
    {"object Form1: TForm1\n  Left = 1", 2, 11,
     "expected a property, 'object' or 'end' in Form1, found the end of the description"},
    {"object Form1: TForm2\nend", 1, 15, "in Form1 (TForm1): expected the form class 'TForm1', found 'TForm2'"},
    {"object Form1: TForm1\n  object Memo1: TMem\n  end\nend", 2, 17,
     "in Form1.Memo1 (TMem): unknown class 'TMem'; did you mean 'TMemo'?"},
    {"object Form1: TForm1\n  object Memo1: TMemo\n    Positon.X = 1\n  end\nend", 3, 5,
     "in Form1.Memo1 (TMemo): unknown property 'Positon.X'; did you mean 'Position.X'?"},
    {"object Form1: TForm1\n  Widht = 1\nend", 2, 3, "in Form1 (TForm1): unknown property 'Widht'"},
    {"object Form1: TForm1\n  Left = 'abc'\nend", 2, 10,
     "in Form1 (TForm1): property 'Left' (Integer): expected an integer, found the string 'abc'"},
    {"object Form1: TForm1\n  FormFactor.Width = 3000000000\nend", 2, 22,
     "in Form1 (TForm1): property 'FormFactor.Width' (Integer): expected an integer from -2147483648 to 2147483647, "
     "found the integer 3000000000"},
    {"object Form1: TForm1\n  Left = 99999999999999999999\nend", 2, 10,
     "the integer 99999999999999999999 is out of range"},
    {"object Form1: TForm1\n  object Memo1: TMemo\n    Viewport.Width = 1e39\n  end\nend", 3, 22,
     "in Form1.Memo1 (TMemo): property 'Viewport.Width' (Single): expected a number within the range of a 32-bit "
     "float, found the number 1e+39"},
    {"object Form1: TForm1\n  Position = Middle\nend", 2, 14,
     "in Form1 (TForm1): property 'Position' (TFormPosition): 'Middle' is not a TFormPosition; expected one of "
     "Designed, ScreenCenter"},
    {"object Form1: TForm1\n  FormFactor.Devices = [Desktop, Watch]\nend", 2, 24,
     "in Form1 (TForm1): property 'FormFactor.Devices' (TDeviceKind): 'Watch' is not a TDeviceKind; expected one "
     "of Desktop, Phone, Tablet"},
    {"object Form1: TForm1\n  FormFactor.Devices = Desktop\nend", 2, 24,
     "expected a set of TDeviceKind in brackets, found 'Desktop'"},
    {"object Form1: TForm1\n  object Memo1: TMemo\n    Size.PlatformDefault = 0\n  end\nend", 3, 28,
     "expected True or False, found the integer 0"},
    {"object Form1: TForm1\n  OnCreate = FormCreat\nend", 2, 14,
     "in Form1 (TForm1): event 'OnCreate': TForm1 has no handler 'FormCreat'; its handlers: FormCreate"},
    {"object Form1: TForm1\n  OnCreate = Memo1\nend", 2, 14, "TForm1 has no handler 'Memo1'"},
    {"object Form1: TForm1\n  OnCreate = 'FormCreate'\nend", 2, 14,
     "event 'OnCreate': expected the name of a handler, found the string 'FormCreate'"},
    {"object Form1: TForm1\nend", 1, 8,
     "in Form1 (TForm1): the field 'Memo1' has no object named 'Memo1' in the description"},
    {"object Form1: TForm1\n  object Memo1: TMemo\n  end\n  object Memo1: TMemo\n  end\nend", 4, 10,
     "in Form1.Memo1 (TMemo): the name 'Memo1' is already taken"},
    {"object Form1: TForm1\n  Left = 1\n  Left = 2\nend", 3, 3,
     "in Form1 (TForm1): property 'Left' is already set at line 2"},
    {"object Form1: TForm1\n  object Memo1: TMemo\n    object Memo2: TMemo\n    end\n  end\nend", 3, 12,
     "in Form1.Memo1.Memo2: a TMemo cannot hold other objects"},
    {"object Form1: TForm1\n  Caption = '\xff'\nend", 2, 14, "invalid UTF-8: the byte 0xFF cannot start a character"},
    {"object Form1: TForm1\n  Caption = '\xc3'\nend", 2, 14, "invalid UTF-8: a character is cut short"},
    {"object Form1: TForm1\n  Caption = 'a'#0\nend", 2, 16, "the character code 0 is not a character"},
    {"object Form1: TForm1\r\n  Left 750\r\nend", 2, 8, "expected '=' after the property name Left"},
    {"object Form1: TForm1\r  Left 750\rend", 2, 8, "expected '=' after the property name Left"},
    {"object Form1: TForm1\n  Left = @\nend", 2, 10, "unexpected character '@'"},
    {"object Form1: TForm1\n  Left = 12px\n  Top = 1\nend", 2, 12, "unexpected 'p' after a number"},
    {"object Form1: TForm1\n  object Memo1: TMemo\n  end\n  object Form1: TMemo\n  end\nend", 4, 10,
     "in Form1.Form1 (TMemo): the name 'Form1' is already taken"},
    // Handler and field names match exactly, as class and property names do.
    {"object Form1: TForm1\n  OnCreate = formcreate\n  object Memo1: TMemo\n  end\nend", 2, 14,
     "in Form1 (TForm1): event 'OnCreate': TForm1 has no handler 'formcreate'; its handlers: FormCreate"},
    {"object Form1: TForm1\n  object memo1: TMemo\n  end\nend", 1, 8,
     "in Form1 (TForm1): the field 'Memo1' has no object named 'Memo1' in the description"},
};

// The plain TEST cases below use this suite name but not this class. The two do not clash, because
// the parameterised suite is registered with the prefix Table/.
class DescriptionErrors : public testing::TestWithParam<TBadCase> {};

TEST_P(DescriptionErrors, NameLineColumnAndWhatWasExpected) {
    const TBadCase& c = GetParam();
    try {
        load(c.Text);
        // FAIL records the failure and returns, so the catch below does not take it for the
        // expected error. An exception of another type leaves the test and fails it.
        FAIL() << "loaded without error: " << c.Text;
    } catch (const TDescriptionError& e) {
        EXPECT_EQ(e.Source(), "TFORM1");
        EXPECT_EQ(e.Line(), c.Line) << e.what();
        EXPECT_EQ(e.Column(), c.Column) << e.what();
        EXPECT_NE(e.Detail().find(c.Message), std::string::npos) << "got: " << e.what();
        // rfind with position 0 can match only at the very start, so the result 0 means that
        // what() begins with the source and the line, such as "TFORM1:2:".
        EXPECT_EQ(std::string(e.what()).rfind("TFORM1:" + std::to_string(e.Line()) + ":", 0), 0u);
    }
}

// The rows get their index as a name, so a row added at the end leaves the names of the others
// unchanged.
INSTANTIATE_TEST_SUITE_P(Table, DescriptionErrors, testing::ValuesIn(badCases));

// A form whose constructor makes the object its field names, of another
// class than the field's: the description does not name it.
class TFormMakingItsObject : public TForm {
public:
    // The form owns the control and so frees it. The name is what lets a search for the field's
    // object find it, although Memo1 itself is never assigned here.
    explicit TFormMakingItsObject(TComponent* AOwner) : TForm(AOwner) { (new TControl(this))->SetName("Memo1"); }
    TMemo* Memo1 = nullptr;
    static const FormBindings<TFormMakingItsObject> Bindings;
};
// The first string has to equal the class written in the description, or loading would stop at the
// root's class before it came to the field.
const FormBindings<TFormMakingItsObject> TFormMakingItsObject::Bindings{"TFormMakingItsObject",
                                                                        {Field("Memo1", &TFormMakingItsObject::Memo1)}};

TEST(DescriptionErrors, AFieldsObjectOfAnotherClassMadeByTheFormIsNamedWithItsClass) {
    TFormMakingItsObject form(nullptr);
    try {
        LoadDescription(form, TFormMakingItsObject::Bindings,
                        ReadDescription("TFORMMAKINGITSOBJECT", "object Form1: TFormMakingItsObject\nend\n"));
        FAIL() << "loaded without error";
    } catch (const TDescriptionError& e) {
        EXPECT_EQ(e.Line(), 1);
        EXPECT_EQ(e.Column(), 8);
        // The whole message is compared, not a part of it: it must name both the field's class and
        // the class of the object found.
        EXPECT_EQ(e.Detail(),
                  "in Form1 (TFormMakingItsObject): the field 'Memo1' is a TMemo, but the object 'Memo1' is a "
                  "TControl");
    }
}

TEST(DescriptionErrors, NulByteIsRefused) {
    // The length is given because a string made from the bare literal would end at the NUL. The 28
    // bytes are 20 for the first line, its line end, two spaces, the NUL, a line end and "end";
    // the NUL is therefore at 2:3.
    const std::string text("object Form1: TForm1\n  \0\nend", 28);
    EXPECT_THROW(
        try { load(text); } catch (const TDescriptionError& e) {
            EXPECT_EQ(e.Line(), 2);
            EXPECT_EQ(e.Column(), 3);
            EXPECT_NE(e.Detail().find("NUL byte"), std::string::npos);
            // EXPECT_THROW sees only what leaves its statement, so the error has to be thrown on
            // once its place has been checked.
            throw;
        },
        TDescriptionError);
}

TEST(DescriptionErrors, NestingAndSizeAreBounded) {
    std::string deep;
    for (int i = 0; i < 40; ++i) deep += "object A" + std::to_string(i) + ": TMemo\n";
    // This check makes sure that there is an error at all; the try below would pass silently if
    // nothing were thrown.
    EXPECT_THROW(ReadDescription("T", deep), TDescriptionError);
    try {
        ReadDescription("T", deep);
    } catch (const TDescriptionError& e) {
        EXPECT_EQ(e.Line(), 33);
        EXPECT_EQ(e.Detail(), "objects nested more than 32 deep");
    }
    TDescriptionLimits small;
    // The text below is 24 bytes long, so it breaks this limit and not the one on nesting.
    small.MaxBytes = 10;
    EXPECT_THROW(ReadDescription("T", "object Form1: TForm1 end", small), TDescriptionError);
}

TEST(Description, ValuesDecodeAsWritten) {
    auto form = load(
        "// a comment\n"
        "object Form1: TForm1\n"
        "  Caption = 'it''s caf'#233' '#128512  // quote, e acute, an emoji\n"
        "  Left = -5\n"
        "  FormFactor.Devices = []\n"
        "  object Memo1: TMemo\n"
        "    Text = 'one'#10'two'\n"
        "    Position.X = 1.5e1\n"
        "    Position.Y = 7\n"
        "  end\n"
        "end\n");
    // A doubled quote stands for one quote, and strings and # codes written side by side join into
    // one value. The codes are Unicode code points stored as UTF-8: 233 becomes C3 A9 and 128512
    // becomes F0 9F 98 80.
    EXPECT_EQ(form->Caption(), "it's caf\xC3\xA9 \xF0\x9F\x98\x80");
    EXPECT_EQ(form->Left, -5);
    EXPECT_TRUE(form->FormFactor.Devices.Empty());
    ASSERT_NE(form->Memo1, nullptr);
    // The code #10 is a line feed, so the one Text value comes back as two lines.
    EXPECT_EQ(form->Memo1->Lines(), (std::vector<std::string>{"one", "two"}));
    // 1.5e1 reads as 15, and a whole number such as 7 is accepted where a float is wanted.
    EXPECT_EQ(form->Memo1->Position, (TPointF{15.0f, 7.0f}));
}

// The loaded Form1, every published property included, against a golden file.
TEST(Description, Form1MatchesGoldenDump) {
    const std::string text = readFile(ZANTEREL_SOURCE_DIR "/Unit1.form");
    ASSERT_FALSE(text.empty());
    auto form = load(text);
    const std::string goldenPath = ZANTEREL_SOURCE_DIR "/tests/unit/golden/Form1.dump";
    // Any value of the variable counts, even "0". The temporary stream is closed at the end of
    // this statement, so the comparison below reads the finished file and passes in that run.
    if (std::getenv("ZANTEREL_UPDATE_GOLDEN") != nullptr)
        std::ofstream(goldenPath, std::ios::binary) << DumpComponent(*form);
    EXPECT_EQ(DumpComponent(*form), readFile(goldenPath))
        << "if the change is meant, rerun with ZANTEREL_UPDATE_GOLDEN=1";
    // This holds because load does not fire OnCreate; once FormCreate has run, the field refers to
    // a different memo.
    EXPECT_EQ(form->Memo1, form->FindComponent("Memo1"));
    EXPECT_EQ(form->ControlCount(), 1u);
    EXPECT_EQ(form->Memo1->Parent(), form.get());
    EXPECT_EQ(form->OnCreate.Name, "FormCreate");
}

// A toolkit may set the numeric locale from the environment; numbers in a
// description are still read with a point.
TEST(Description, NumbersIgnoreTheLocalesDecimalComma) {
    // It is declared outside the block so that the comparison comes after the locale has been
    // restored.
    double read = 0;
    {
        const TDecimalCommaLocale comma;
        if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma is installed";
        // Only the reader runs here, so the class TX need not exist. A parser that followed the
        // locale would stop at the point and give 0; 0.5 has an exact binary form, so it can be
        // compared with ==.
        read = ReadDescription("T", "object F: TX\n  Position.X = 0.5\nend").Root.Properties.at(0).Value.Float;
    }
    EXPECT_EQ(read, 0.5);
}

// A number in a message is the shortest text that reads back as it, as
// std::to_chars writes it: the special values, whole numbers written out in
// full, ties in rounding, subnormals, and a sample of every kind of double;
// with a point under a locale's decimal comma too.
TEST(Description, ANumberInAMessageIsItsShortestText) {
    // Comparing text, not values, tells -0.0 from 0.0 and lets NaN be checked, which == could not
    // do. A failed ASSERT_EQ leaves only the lambda, so the remaining numbers are still tried.
    const auto expectShortest = [](double v) {
        char text[400];
        // to_chars writes no terminating NUL, so the string is built from the range up to the
        // returned pointer. It also ignores the locale, which makes it a fit reference under the
        // decimal comma.
        const std::string shortest(text, std::to_chars(text, text + sizeof text, v).ptr);
        TValue value;
        value.Kind = TValue::TKind::Float;
        value.Float = v;
        ASSERT_EQ(DescribeValue(value), "the number " + shortest) << "bits of the double: " << std::hexfloat << v;
    };
    constexpr double infinity = std::numeric_limits<double>::infinity();
    for (const double v : {0.0, -0.0, 1.0, -1.5, 0.1, 0.3, 2.5, 0.125, 1e-7, 123.456}) expectShortest(v);
    // Doubles of this size lie 0.125 apart, so both ...700.2 and ...700.3 read back as ...700.25
    // and are equally near to it.
    expectShortest(665200457475700.25);  // 16 digits end in a tie: to the even one, ...700.2
    // to_chars takes the shorter of the plain and the exponent form: 1152921504606846976 has 19
    // characters against 21 for 1.152921504606847e+18, while 1e21 is shorter with its exponent.
    // 9007199254740993 is not a double and becomes ...992.
    for (const double v : {1e15, 1e16, 1e21, 1e22, 1e23, 9007199254740993.0, 1152921504606846976.0}) expectShortest(v);
    for (const double v : {5e-324, 3e-320, 2.2250738585072014e-308, 1.7976931348623157e308}) expectShortest(v);
    for (const double v : {infinity, -infinity, std::numeric_limits<double>::quiet_NaN()}) expectShortest(v);
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937_64 random(36);
    for (int i = 0; i < 4000; ++i) {
        double v = 0;
        const std::uint64_t bits = random();
        // Random bits reach every exponent, subnormals included. Those that form an infinity or a
        // NaN are left out, as both are checked above.
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v)) expectShortest(v);
        // Whole numbers from -1000000 to 1000000 are scaled by powers of ten from -20 to 19. The
        // cast to a signed type comes before the subtraction, which would otherwise wrap round for
        // remainders below 1000000.
        expectShortest(static_cast<double>(static_cast<std::int64_t>(random() % 2000001) - 1000000) *
                       std::pow(10.0, static_cast<int>(random() % 40) - 20));
        // The shift by 0 to 63 bits spreads the whole numbers over all magnitudes; without it
        // nearly all would have 18 digits or more.
        expectShortest(static_cast<double>(random() >> (random() % 64)));
    }
    // The locale changes only after the checks above have run under the previous one. Where no
    // such locale is installed the last checks are left out without a skip, so the earlier results
    // still count.
    const TDecimalCommaLocale comma;
    if (comma.Active())
        for (const double v : {0.1, 2.5, 1e-7, 123.456, 1e23}) expectShortest(v);
}

TEST(Description, CheckWithoutAFormClassStillChecksProperties) {
    // With no form class given, neither the root's class nor the handler X has anything to be
    // matched against, so both pass.
    EXPECT_NO_THROW(CheckDescription(ReadDescription("T", "object F: TAnything\n  OnCreate = X\nend")));
    EXPECT_THROW(CheckDescription(ReadDescription("T", "object F: TAnything\n  Lefft = 1\nend")), TDescriptionError);
}

// Text with slips -> every fault a tool lists for it ("LINE:COL: message"):
// one for each slip, in the order of their places.
struct TFaultsCase {
    const char* Name;
    std::string Text;
    std::vector<std::string> Faults;
};

// Each row shows where reading resumes after a slip: behind the closing bracket of a broken set,
// or at the next property when the set was never closed. The last row's fault at 3:7 is found
// while reading, before the loader finds the one at 2:3, yet the list goes by place.
const TFaultsCase faultsCases[] = {
    {"a misspelt class of a field's object",
     "object Form1: TForm1\n  object Memo1: TMemmo\n  end\nend",
     {"2:17: in Form1.Memo1 (TMemmo): unknown class 'TMemmo'; did you mean 'TMemo'?"}},
    {"a missing comma in a set over several lines",
     "object Form1: TForm1\n  FormFactor.Devices = [Desktop\n    Phone,\n    Tablet]" + memo,
     {"3:5: expected ',' or ']' in a set, found 'Phone'"}},
    {"an unreadable member of a set over several lines, then a slip after the set",
     "object Form1: TForm1\n  FormFactor.Devices = [Desktop,\n    Pho#ne,\n    Tablet]\n  Lefft = 1" + memo,
     {"3:8: expected a decimal character code after '#'",
      "5:3: in Form1 (TForm1): unknown property 'Lefft'; did you mean 'Left'?"}},
    {"a set left open before the next property",
     "object Form1: TForm1\n  FormFactor.Devices = [Desktop, Phone\n  Left = 3\n  Topp = 4" + memo,
     {"3:3: expected ',' or ']' in a set, found 'Left'",
      "4:3: in Form1 (TForm1): unknown property 'Topp'; did you mean 'Top'?"}},
    {"a file of one unreadable byte", "\xff", {"1:1: invalid UTF-8: the byte 0xFF cannot start a character"}},
    {"a reader's fault after a loader's",
     "object Form1: TForm1\n  Lefft = 1\n  Top 2" + memo,
     {"2:3: in Form1 (TForm1): unknown property 'Lefft'; did you mean 'Left'?",
      "3:7: expected '=' after the property name Top, found the integer 2"}},
};

TEST(DescriptionFaults, OneForEachSlipInTheOrderOfTheirPlaces) {
    for (const TFaultsCase& c : faultsCases) {
        SCOPED_TRACE(c.Name);
        TForm1 form(nullptr);
        TDescriptionFaults faults;
        // The description is an argument, so it is read in full before loading starts. Both steps
        // add to the same faults, and neither is expected to throw.
        LoadDescription(form, &TForm1::Bindings, ReadDescription("TFORM1", c.Text, faults), faults);
        std::vector<std::string> listed;
        for (const TDescriptionError& e : faults.Faults)
            listed.push_back(std::to_string(e.Line()) + ":" + std::to_string(e.Column()) + ": " + e.Detail());
        // Whole lists are compared, so a follow-on fault, a missing one or a wrong order fails the
        // case.
        EXPECT_EQ(listed, c.Faults);
    }
}

}  // namespace
