// SPDX-License-Identifier: MIT
#include "HostileDescriptions.h"

#include <algorithm>
#include <utility>

namespace hostile {

namespace {

const std::size_t tail = 600;  // room kept for the closing lines and a final fault
const std::string longName(255, 'N');

// A description being written, which knows the line it has reached.
class TWriter {
public:
    explicit TWriter(std::size_t size) : size_(std::max<std::size_t>(size, 4096)) { add("object Form1: TForm1\n"); }

    // The line the next text starts on.
    int Line() const { return line_; }
    void add(const std::string& s) {
        text_ += s;
        line_ += static_cast<int>(std::count(s.begin(), s.end(), '\n'));
    }
    // Make(0), Make(1), ... while `tail` bytes stay free for what follows.
    template <class F>
    void fill(F make) {
        std::size_t i = 0;
        for (std::string unit = make(i); unit.size() <= room(); unit = make(++i)) add(unit);
    }
    // Unit as many times as fit, `tail` bytes kept free.
    void repeat(const std::string& unit) {
        const std::size_t count = room() / unit.size();
        text_.reserve(text_.size() + count * unit.size());
        for (std::size_t i = 0; i < count; ++i) text_ += unit;
        line_ += static_cast<int>(count * static_cast<std::size_t>(std::count(unit.begin(), unit.end(), '\n')));
    }
    THostileDescription Loads() { return {Finish(), 0, 0, ""}; }
    THostileDescription Stops(int line, int column, std::string message) {
        return {Finish(), line, column, std::move(message)};
    }
    std::string Finish() { return std::move(text_) + "end\n"; }

private:
    std::size_t room() const { return text_.size() + tail < size_ ? size_ - tail - text_.size() : 0; }

    std::size_t size_;
    std::string text_;
    int line_ = 1;
};

// Distinct names, shortest first: A0 ... AZ, A00 ...
std::string uniqueName(std::size_t i, const std::string& prefix = "A") {
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string name = prefix;
    do {
        name += digits[i % 62];
        i /= 62;
    } while (i != 0);
    return name;
}

std::string memo(const std::string& name) { return "object " + name + ": TMemo end\n"; }

std::string times(std::size_t count, const std::string& piece) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += piece;
    return out;
}

// Thousands of objects of the shortest distinct names, then what Then adds.
template <class F>
std::function<THostileDescription(std::size_t)> wide(F then) {
    return [then](std::size_t size) {
        TWriter w(size);
        w.add(memo("Memo1"));
        w.fill([](std::size_t i) { return memo(uniqueName(i)); });
        return then(w);
    };
}

// Head, Unit as many times as fit, then End: one name or value as large as
// the text allows. Loads when Line is 0, else stops there.
std::function<THostileDescription(std::size_t)> repeated(std::string head, std::string unit, std::string end,
                                                         int line = 0, int column = 0, std::string message = "") {
    return [=](std::size_t size) {
        TWriter w(size);
        w.add(head);
        w.repeat(unit);
        w.add(end);
        return w.Stops(line, column, message);
    };
}

// Objects each holding Body, as many as fit.
std::function<THostileDescription(std::size_t)> objectsHolding(std::string body, std::string formBody = "") {
    return [=](std::size_t size) {
        TWriter w(size);
        w.add(formBody);
        w.add(memo("Memo1"));
        w.fill([&](std::size_t i) { return "object " + uniqueName(i) + ": TMemo\n" + body + "end\n"; });
        return w.Loads();
    };
}

}  // namespace

std::vector<THostileCase> HostileCases() {
    const std::string dottedFault = "a property name longer than 255 characters, dots included";
    const std::string gestures = "  object Memo1: TMemo\n    Touch.InteractiveGestures = [Pan";
    const std::size_t longest = 64 * 1024;  // the longest string, decoded
    return {
        // Wide: every name looked up among all the names before it.
        {"WideObjects", wide([](TWriter& w) { return w.Loads(); })},
        {"WideObjectsFirstNameAgainAtTheEnd", wide([](TWriter& w) {
             const int line = w.Line();
             w.add(memo(uniqueName(0)));
             return w.Stops(line, 8, "the name 'A0' is already taken");
         })},
        {"WideObjectsUnknownClassAtTheEnd", wide([](TWriter& w) {
             const int line = w.Line();
             w.add("object Last: T" + longName.substr(1) + " end\n");
             // A quoted name is cut after 64 characters.
             return w.Stops(line, 14, "unknown class 'T" + longName.substr(0, 63) + "...'");
         })},
        {"WideObjectsUnknownPropertyAtTheEnd", wide([](TWriter& w) {
             // Close to a real name, so the did-you-mean search has a candidate to weigh.
             const int line = w.Line() + 1;
             w.add("object Last: TMemo\n  Position.Xx" + longName.substr(12) + " = 1\nend\n");
             return w.Stops(line, 3, "unknown property 'Position.XxNNN");
         })},
        {"WideObjectsOfLongNames",
         [](std::size_t size) {
             // Names of 255 characters that differ only in their last few.
             TWriter w(size);
             w.add(memo("Memo1"));
             w.fill([](std::size_t i) {
                 const std::string unique = uniqueName(i, "");
                 return memo(longName.substr(0, 254 - unique.size()) + "_" + unique);
             });
             return w.Loads();
         }},
        {"WideObjectsWithEveryProperty",
         objectsHolding("  Position.X = 1.5\n  Position.Y = -2\n  Size.Width = 3e2\n  Size.Height = 4\n"
                        "  Size.PlatformDefault = True\n  TabOrder = 5\n  Visible = False\n  Text = 'caf'#233\n"
                        "  Touch.InteractiveGestures = [Zoom, Pan, Rotate, TwoFingerTap, PressAndTap, LongTap, "
                        "DoubleTap]\n  DataDetectorTypes = [PhoneNumber, Link, Address, CalendarEvent]\n"
                        "  Viewport.Width = 6\n  Viewport.Height = 7\n",
                        "  Left = 1\n  Top = 2\n  Caption = 'c'\n  ClientHeight = 3\n  ClientWidth = 4\n"
                        "  Position = Designed\n  FormFactor.Width = 5\n  FormFactor.Height = 6\n"
                        "  FormFactor.Devices = [Desktop, Phone, Tablet]\n  DesignerMasterStyle = 7\n")},
        {"DeepAndWide",
         [](std::size_t size) {
             // The depth limit, with objects beside each level.
             TWriter w(size);
             const std::size_t perLevel = (std::max<std::size_t>(size, 4096) - tail) / 31 / 32;  // lines under 32 bytes
             int faultLine = 0;
             for (int depth = 0; depth < 31; ++depth) {
                 if (depth == 1) faultLine = w.Line();  // the first object inside another
                 for (std::size_t i = 0; i < perLevel; ++i)
                     w.add(memo(uniqueName(i, "D" + std::to_string(depth) + "_")));
                 w.add("object Level" + std::to_string(depth) + ": TMemo\n");
             }
             for (int depth = 0; depth < 31; ++depth) w.add("end\n");
             return w.Stops(faultLine, 8, "in Form1.Level0.D1_0: a TMemo cannot hold other objects");
         }},

        // Dotted names past their bound, made of names within theirs.
        {"DottedNameOfShortNames", repeated("  A", ".A", " = 1\n", 2, 3, dottedFault)},
        {"DottedNameOfLongNames", repeated("  A", "." + longName, " = 1\n", 2, 3, dottedFault)},

        // Values as large as a value may be, as many as fit; the longest
        // strings also written the costliest ways.
        {"LongestStrings", objectsHolding("  Text = '" + std::string(longest, 'x') + "'\n")},
        {"StringsOfCharacterCodes", objectsHolding("  Text = " + times(longest / 4, "#128512") + "\n")},
        {"StringsOfDoubledQuotes", objectsHolding("  Text = '" + times(longest, "''") + "'\n")},
        {"StringsOfFourByteCharacters", objectsHolding("  Text = '" + times(longest / 4, "\xF0\x9F\x98\x80") + "'\n")},
        {"LargestSet", repeated(gestures, ", DoubleTap", "]\n  end\n")},
        // A set in a message is cut after its first members.
        {"LargestSetWhereABooleanGoes",
         repeated("  object Memo1: TMemo\n    Visible = [Pan", ", Pan", "]\n  end\n", 3, 15,
                  "expected True or False, found the set [" + times(12, "Pan, ") + "Pan, ...]")},
        {"LargestSetWithAnUnknownNameLast",
         repeated(gestures, ", Pan", ", Pann]\n  end\n", 3, 33, "'Pann' is not a TInteractiveGesture")},
        {"IntegerOfAMillionDigits",
         repeated("  Left = 1", "1", "\n", 2, 10, "the integer " + std::string(64, '1') + "... is out of range")},
        {"NumberOfAMillionDigits", repeated("  object Memo1: TMemo\n    Position.X = 0.", "0", "1e1\n  end\n")},
        {"LinesOfComments", repeated("", "//\n", memo("Memo1"))},
    };
}

}  // namespace hostile
