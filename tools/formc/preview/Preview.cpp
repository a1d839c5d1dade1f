// SPDX-License-Identifier: MIT
// formc-preview: shows the form a description describes, through the
// framework's loader, class registry and backend, as the program would, and
// shows it again each time the file is saved. `formc preview` and
// `formc screenshot` run it.
//
//   formc-preview FILE                      until the window is closed
//   formc-preview --screenshot OUT.png FILE the client area as a PNG, then exit
//
// The form is loaded without a form class: its handlers are named, not bound
// or called, and its objects need no field. A save with faults leaves the last
// good form up and names the faults in its title and on stderr.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "EmbeddedDescriptions.h"
#include "Platform.h"
#include "PreviewToolkit.h"
#include "framework/Description.h"
#include "framework/Errors.h"
#include "framework/Form.h"

// The preview carries no description of its own: it reads one from a file.
const std::span<const framework::TEmbeddedDescription> framework::EmbeddedDescriptions{};

namespace {

using framework::TDescriptionError;
using framework::TForm;
using Clock = std::chrono::steady_clock;

// How often the file is looked at: a save shows well within 300 ms.
constexpr int PollMilliseconds = 40;

// What the file held when it was read: its text, or why it could not be
// read. A save is seen by its content, not its time and size, which a save
// within a coarse clock's tick can leave as they were.
struct TContent {
    bool Exists = false;
    std::string Text;
    std::string Fault;  // why the text cannot be read, or ""
    bool operator==(const TContent&) const = default;
};

// Reads the file, at most the longest description a reader takes and one
// byte more: a longer file is refused without being held.
TContent contentOf(const std::filesystem::path& path) {
    TContent content;
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return content;
    content.Exists = true;
    const std::size_t limit = framework::TDescriptionLimits{}.MaxBytes;
    const auto tooLong = [&](const std::string& size) {
        return "the description is " + size + " bytes long; at most " + std::to_string(limit) + " are accepted";
    };
    std::size_t expected = limit;
    if (std::filesystem::is_regular_file(status)) {
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        if (!ec && size > limit) {
            content.Fault = tooLong(std::to_string(size));
            return content;
        }
        if (!ec) expected = static_cast<std::size_t>(size);
    }
    std::ifstream in;
    if (!std::filesystem::is_directory(status)) in.open(path, std::ios::binary);
    if (!in) {
        content.Fault = "cannot read the file";
        return content;
    }
    // Read to its end, which a save under way may have moved since.
    std::size_t got = 0;
    content.Text.resize(expected + 1);
    for (;;) {
        in.read(content.Text.data() + got, static_cast<std::streamsize>(content.Text.size() - got));
        got += static_cast<std::size_t>(in.gcount());
        if (!in || got > limit) break;
        content.Text.resize(std::min(content.Text.size() * 2, limit + 1));
    }
    content.Text.resize(got);
    if (in.bad()) content.Fault = "cannot read the file";
    if (got > limit) content.Fault = tooLong("more than " + std::to_string(limit));
    if (!content.Fault.empty()) content.Text.clear();
    return content;
}

// A path as messages show it: UTF-8, whatever the system's code page.
std::string nameOf(const std::filesystem::path& path) {
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

class TPreview final : public framework::TFormHost {
public:
    // Quiet: only faults are told (a screenshot's run).
    TPreview(framework::TPlatform& APlatform, std::filesystem::path APath, bool AQuiet)
        : platform_(APlatform), file_(std::move(APath)), path_(nameOf(file_)), quiet_(AQuiet) {}

    framework::TPlatform& Platform() const override { return platform_; }
    void FormClosed(TForm&) override { platform_.Quit(); }  // closing the window ends the preview
    void FormDestroyed(TForm&) noexcept override {}

    // Reads the file and shows its form; returns whether it had no fault.
    bool Load() {
        const Clock::time_point start = Clock::now();
        content_ = contentOf(file_);
        framework::TDescriptionFaults faults;
        if (!content_.Exists || !content_.Fault.empty()) {
            faults.Faults.emplace_back(path_, 1, 1, content_.Exists ? content_.Fault : "cannot read the file");
        } else {
            const framework::TDescription description = framework::ReadDescription(path_, content_.Text, faults);
            auto form = std::make_unique<TForm>(nullptr, this);
            framework::LoadDescription(*form, nullptr, description, faults);
            if (faults.Faults.empty() && show(*form, faults)) {
                form_ = std::move(form);  // the new window is up: the old one goes
                caption_ = form_->Caption();
                good_ = true;
                if (quiet_) return true;
                listHandlers(description.Root, "");
                const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
                std::cerr << "formc preview: " << path_ << ": shown in " << ms.count() << " ms\n";
                return true;
            }
        }
        report(faults);
        return false;
    }

    // Called by the clock: loads the file again when it has changed.
    void Poll() {
        const TContent now = contentOf(file_);
        if (now == content_ || !now.Exists) return;  // an editor's rename leaves a moment without the file
        Load();
    }

    const TForm* Form() const { return form_.get(); }

private:
    // Shows the newly loaded form; a window the platform refuses is a fault.
    // It takes the keyboard focus only when the window it replaces had it: a
    // save from an editor leaves the keys going to the editor.
    bool show(TForm& form, framework::TDescriptionFaults& faults) {
        try {
            if (form_ && !form_->Active())
                form.ShowWithoutActivating();
            else
                form.Show();
            return true;
        } catch (const std::exception& e) {
            faults.Faults.emplace_back(path_, 1, 1, std::string("cannot show the form: ") + e.what());
        }
        return false;
    }

    void report(const framework::TDescriptionFaults& faults) {
        for (const TDescriptionError& e : faults.Faults)
            std::cerr << path_ << ":" << e.Line() << ":" << e.Column() << ": error: " << e.Detail() << "\n";
        const std::size_t count = faults.Faults.size();
        const std::string summary = std::to_string(count) + (count == 1 ? " error" : " errors");
        std::string shown;  // a screenshot shows nothing either way
        if (good_) {
            shown = "; showing the last good form";
        } else if (!quiet_) {
            shown = "; no good form to show yet";
        }
        std::cerr << path_ << ": " << summary << shown << "\n";
        const TDescriptionError& first = faults.Faults.front();
        const std::string title = " [" + summary + ": " + std::to_string(first.Line()) + ":" +
                                  std::to_string(first.Column()) + ": " + first.Detail() + "]";
        try {
            if (!form_) {
                // Nothing good to show yet: an empty window holds the faults.
                auto form = std::make_unique<TForm>(nullptr, this);
                form->Show();
                form_ = std::move(form);
                caption_ = "formc preview";
            }
            form_->SetCaption(caption_ + title);
        } catch (const std::exception& e) {
            std::cerr << "formc preview: cannot show the faults in a window: " << e.what() << "\n";
        }
    }

    // Says which handlers the description names: the preview has no form
    // class to bind them to.
    void listHandlers(const framework::TObjectNode& node, const std::string& parent) const {
        const std::string path = parent.empty() ? node.Name : parent + "." + node.Name;
        const framework::TClassInfo* info = &TForm::Class;
        if (!parent.empty()) {
            const framework::TComponentClass* cls = framework::FindComponentClass(node.ClassName);
            info = cls != nullptr ? cls->Info : nullptr;
        }
        for (const framework::TPropertyNode& p : node.Properties) {
            const framework::TPropertyInfo* property = info != nullptr ? info->FindProperty(p.Name) : nullptr;
            if (property != nullptr && property->SetEvent)
                std::cerr << "formc preview: " << path << "." << p.Name << " = "
                          << framework::ShortForMessage(p.Value.Text) << ": not bound, not called\n";
        }
        for (const framework::TObjectNode& child : node.Children) listHandlers(child, path);
    }

    framework::TPlatform& platform_;
    std::filesystem::path file_;
    std::string path_;  // as messages name it
    bool quiet_;
    bool good_ = false;  // a form without faults has been shown
    TContent content_;
    std::unique_ptr<TForm> form_;
    std::string caption_;
};

int run(int argc, char** argv) {
    const std::vector<std::filesystem::path> args = formc::Arguments(argc, argv);
    std::string screenshot;
    std::filesystem::path path;
    if (args.size() == 3 && args[0] == "--screenshot") {
        screenshot = nameOf(args[1]);
        path = args[2];
    } else if (args.size() == 1) {
        path = args[0];
    } else {
        std::cerr << "usage: formc-preview [--screenshot OUT.png] FILE\n";
        return 2;
    }
    std::unique_ptr<framework::TPlatform> platform = framework::CreatePlatform();
    platform->SetExceptionHandler([](framework::TObject*) {
        std::cerr << "formc preview: " << framework::ExceptionMessage(std::current_exception()) << "\n";
    });
    {
        TPreview preview(*platform, path, !screenshot.empty());
        const bool good = preview.Load();
        if (!screenshot.empty()) {
            if (!good) return 1;
            std::string error;
            if (!formc::SaveClientArea(*preview.Form(), screenshot, error)) {
                std::cerr << screenshot << ": error: " << error << "\n";
                return 1;
            }
            return 0;
        }
        framework::TPlatform& p = *platform;
        formc::StartClock(PollMilliseconds,
                          [&p, &preview] { framework::CallGuarded(p, nullptr, [&preview] { preview.Poll(); }); });
        platform->RunLoop();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "formc preview: " << e.what() << "\n";
    }
    return 1;
}
