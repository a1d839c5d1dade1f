// SPDX-License-Identifier: MIT
// The description reader and loader under a fuzzer: any byte string goes
// through ReadDescription and CheckDescription, through the reader that lists
// every fault (formc's), and through the whole path the
// program takes when it builds TForm1 (read, load, OnCreate, or free the
// partly built form on failure). The only outcome allowed besides success is
// a TDescriptionError whose line and column lie inside the text and whose
// message is one short line; anything else (another exception, a crash, a
// leak, a sanitizer report, a message carrying the input along) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "Platform.h"
#include "Unit1.h"
#include "framework/Description.h"
#include "framework/Errors.h"

using namespace framework;

namespace {

// Serves the input under test as TFORM1; everything else is refused, since a
// form that is only constructed never asks for a window.
class TFuzzPlatform : public TPlatform {
public:
    std::string_view Text;

    void RunLoop() override {}
    void Quit() override {}
    std::unique_ptr<TFormPeer> CreateFormPeer(TForm&) override { throw TPlatformError("no windows"); }
    std::unique_ptr<TControlPeer> CreateControlPeer(TControl&, TFormPeer&) override {
        throw TPlatformError("no windows");
    }
    std::unique_ptr<TCanvasPeer> CreateBitmapCanvas(int, int) override { throw TPlatformError("no canvas"); }
    void ShowError(std::string_view) noexcept override {}
    std::vector<TRect> WorkAreas() override { return {}; }
    std::optional<std::string_view> FindDescription(std::string_view Name) override {
        if (Name == "TFORM1") return Text;
        return std::nullopt;
    }
};

TFuzzPlatform& platform() {
    static TFuzzPlatform p;
    return p;
}

TPlatformFormHost& host() {
    static TPlatformFormHost h(platform());
    return h;
}

[[noreturn]] void finding(const std::string& what) {
    std::fprintf(stderr, "finding: %s\n", what.c_str());
    std::abort();
}

// The error must point into the text: a line that exists, and a column no
// further than one past that line's last character (columns count
// characters, so a line's byte length bounds them).
void checkPlace(const TDescriptionError& e, std::string_view source, std::string_view text) {
    if (e.Source() != source) finding("error names '" + e.Source() + "': " + e.what());
    const std::string prefix =
        std::string(source) + ":" + std::to_string(e.Line()) + ":" + std::to_string(e.Column()) + ": ";
    if (std::string_view(e.what()).substr(0, prefix.size()) != prefix) finding(std::string("bad prefix: ") + e.what());
    if (e.Detail().empty()) finding(std::string("no detail: ") + e.what());
    // Names, strings and numbers are cut in messages, so none grows with the text.
    if (e.Detail().size() > 512)
        finding("a message of " + std::to_string(e.Detail().size()) +
                " bytes: " + std::string(e.what()).substr(0, 1024));

    int line = 1;
    std::size_t lineStart = 0, lineEnd = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        if (line == e.Line()) {
            lineEnd = i;
            break;
        }
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        ++line;
        lineStart = i + 1;
    }
    if (e.Line() < 1 || e.Line() > line) finding(std::string("line outside the text: ") + e.what());
    if (e.Column() < 1 || static_cast<std::size_t>(e.Column()) > lineEnd - lineStart + 1)
        finding(std::string("column outside its line: ") + e.what());
}

template <class F>
void expectOnlyDescriptionErrors(std::string_view source, std::string_view text, const char* step, F&& f) {
    try {
        f();
    } catch (const TDescriptionError& e) {
        checkPlace(e, source, text);
    } catch (const std::exception& e) {
        finding(std::string(step) + " raised something other than a TDescriptionError: " + e.what());
    } catch (...) {
        finding(std::string(step) + " raised an unknown exception");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string_view text(reinterpret_cast<const char*>(Data), Size);

    // The reader alone, with the limits the program uses and with tight ones,
    // so the limit checks themselves are exercised on small inputs.
    expectOnlyDescriptionErrors("T", text, "ReadDescription/CheckDescription",
                                [&] { CheckDescription(ReadDescription("T", text)); });
    TDescriptionLimits tight;
    tight.MaxBytes = 512;
    tight.MaxDepth = 2;
    tight.MaxStringBytes = 8;
    tight.MaxNameLength = 12;
    expectOnlyDescriptionErrors("T", text, "ReadDescription with tight limits",
                                [&] { ReadDescription("T", text, tight); });

    // Every fault in one run, as formc lists them: nothing raised, at most
    // the limit kept, each in its place, in the order of their places, and
    // among them the one the reader that stops at its first fault raises
    // (none listed when it raises none).
    TDescriptionFaults faults;
    try {
        TForm form(nullptr);
        LoadDescription(form, nullptr, ReadDescription("T", text, faults), faults);
    } catch (const std::exception& e) {
        finding(std::string("the reader that goes on after a fault raised: ") + e.what());
    }
    if (faults.Faults.size() > faults.Limit) finding("more faults kept than the limit");
    for (std::size_t i = 0; i < faults.Faults.size(); ++i) {
        const TDescriptionError& e = faults.Faults[i];
        checkPlace(e, "T", text);
        if (i > 0) {
            const TDescriptionError& before = faults.Faults[i - 1];
            if (before.Line() > e.Line() || (before.Line() == e.Line() && before.Column() > e.Column()))
                finding(std::string("faults not listed in the order of their places: '") + before.what() +
                        "' before '" + e.what() + "'");
        }
    }
    std::string stoppedAt;
    try {
        CheckDescription(ReadDescription("T", text));
    } catch (const TDescriptionError& e) {
        stoppedAt = e.what();
    }
    bool listed = false;
    for (const TDescriptionError& e : faults.Faults) listed = listed || stoppedAt == e.what();
    if (stoppedAt.empty() ? !faults.Faults.empty() : !listed)
        finding("the fault the reader stops at, '" + stoppedAt + "', is not among the " +
                std::to_string(faults.Faults.size()) + " listed" +
                (faults.Faults.empty() ? std::string()
                                       : ", the first '" + std::string(faults.Faults.front().what()) + "'"));

    // The program's own path: TForm1 built from the text as its description.
    platform().Text = text;
    expectOnlyDescriptionErrors("TFORM1", text, "NewForm<TForm1>", [&] {
        std::unique_ptr<TForm1> form(NewForm<TForm1>(nullptr, host()));
        if (form->Memo1 == nullptr) finding("a loaded TForm1 has no Memo1");
        if (form->OnCreate && form->Memo1->Text() != "123") finding("OnCreate is bound but FormCreate did not run");
        (void)DumpComponent(*form);  // reads back every property that was set
    });
    return 0;
}
