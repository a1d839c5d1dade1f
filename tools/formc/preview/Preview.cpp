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
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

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

struct TStamp {
    std::filesystem::file_time_type Time{};
    std::uintmax_t Size = 0;
    bool Exists = false;
    bool operator==(const TStamp&) const = default;
};

TStamp stampOf(const std::filesystem::path& path) {
    std::error_code ec;
    TStamp stamp;
    stamp.Time = std::filesystem::last_write_time(path, ec);
    if (ec) return {};
    stamp.Size = std::filesystem::file_size(path, ec);
    stamp.Exists = !ec;
    return stamp;
}

class TPreview final : public framework::TFormHost {
public:
    // Quiet: only faults are told (a screenshot's run).
    TPreview(framework::TPlatform& APlatform, std::string APath, bool AQuiet)
        : platform_(APlatform), path_(std::move(APath)), quiet_(AQuiet) {}

    framework::TPlatform& Platform() const override { return platform_; }
    void FormClosed(TForm&) override { platform_.Quit(); }  // closing the window ends the preview
    void FormDestroyed(TForm&) noexcept override {}

    // Reads the file and shows its form; returns whether it had no fault.
    bool Load() {
        const Clock::time_point start = Clock::now();
        stamp_ = stampOf(path_);
        std::string text;
        framework::TDescriptionFaults faults;
        if (!read(text)) {
            faults.Faults.emplace_back(path_, 1, 1, "cannot read the file");
        } else {
            const framework::TDescription description = framework::ReadDescription(path_, text, faults);
            auto form = std::make_unique<TForm>(nullptr, this);
            framework::LoadDescription(*form, nullptr, description, faults);
            if (faults.Faults.empty() && show(*form, faults)) {
                form_ = std::move(form);  // the new window is up: the old one goes
                caption_ = form_->Caption();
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
        const TStamp now = stampOf(path_);
        if (now == stamp_ || !now.Exists) return;  // an editor's rename leaves a moment without the file
        Load();
    }

    const TForm* Form() const { return form_.get(); }

private:
    bool read(std::string& text) const {
        std::error_code ec;
        if (std::filesystem::is_directory(path_, ec)) return false;
        std::ifstream in(std::filesystem::path(path_), std::ios::binary);
        if (!in) return false;
        std::ostringstream buffer;
        buffer << in.rdbuf();
        text = buffer.str();
        return true;
    }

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
        std::cerr << path_ << ": " << summary << "; showing the last good form\n";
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
    std::string path_;
    bool quiet_;
    TStamp stamp_;
    std::unique_ptr<TForm> form_;
    std::string caption_;
};

int run(int argc, char** argv) {
    std::string screenshot;
    std::string path;
    if (argc == 4 && std::string(argv[1]) == "--screenshot") {
        screenshot = argv[2];
        path = argv[3];
    } else if (argc == 2) {
        path = argv[1];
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
