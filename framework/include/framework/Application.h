// SPDX-License-Identifier: MIT
// TApplication, the program's single application object, and the global
// Application. It records the forms to create, runs the event loop, and
// reports exceptions raised while messages are handled.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "framework/Component.h"
#include "framework/Form.h"

namespace framework {

// Its life, in order: made with nothing to do (no platform, no forms);
// Initialize brings up the platform; CreateForm records forms; Run creates
// them, shows the main form and handles messages; when the loop returns, Run
// frees the forms and then the platform, and the object is as it was made.
class TApplication : public TComponent, public TFormHost {
public:
    // Has no effect beyond the object itself.
    TApplication();
    // Frees what Run did not: the forms, then the platform.
    ~TApplication() override;

    // Brings up the platform (the toolkit) and makes an exception that
    // escapes the program (one from creating the forms in Run, say) end it
    // with its message and exit status 1. Raises TPlatformError, "cannot open
    // a window: " and the reason, when the platform cannot come up; left
    // uncaught, that too ends the program with the message and status 1.
    void Initialize();

    // Before Run: records that Run must create a form of class F into
    // Reference, and creates nothing now. Reference must then live until Run
    // returns (a global, as Form1 is): Run stores the form into it, and
    // clears it when it frees the form.
    // While Run runs: creates the form at once, stores it into Reference and
    // keeps no hold on Reference, which may be a local variable.
    template <class F>
    void CreateForm(F*& Reference) {
        if (running_) {
            Reference = NewForm<F>(this, *this);
            return;
        }
        references_.push_back([&Reference](const TForm* freed) {
            if (Reference == freed) Reference = nullptr;
        });
        pending_.push_back({[this, &Reference] { Reference = NewForm<F>(this, *this); },
                            [&Reference]() -> TForm* { return Reference; }});
    }

    // Creates the recorded forms in order, shows the first as the main form
    // and handles messages until the application terminates; then frees the
    // forms and the platform. An exception from creating the forms leaves
    // Run, the partly built form freed. Once the application has terminated
    // (before Run, or while a form is created), Run creates and shows no
    // further form: it frees those it made and returns.
    void Run();
    // Asks the event loop to return, or Run not to start it.
    void Terminate();
    bool Terminated() const { return terminated_; }

    TForm* MainForm() const { return mainForm_; }

    // Reports the exception being handled (call from a catch block) and
    // returns: the platform shows its message, and the loop goes on.
    void HandleException(TObject* Sender);
    // Replaces the report; the default shows the message through the platform.
    std::function<void(TObject* Sender, const std::exception_ptr& Error)> OnException;

    // Shows an error message through the platform, or on stderr without one.
    void ShowErrorMessage(const std::string& Message) noexcept;

    // The platform brought up by Initialize. Raises TPlatformError before it.
    TPlatform& Platform() const override;
    void FormClosed(TForm& AForm) override;
    void FormDestroyed(TForm& AForm) noexcept override;

private:
    struct TPendingForm {
        std::function<void()> Create;
        std::function<TForm*()> Created;
    };
    // Frees the forms, newest first, then the platform, and gives back the
    // terminate handler Initialize replaced.
    void shutDown() noexcept;
    [[noreturn]] static void endOnUncaughtException();

    std::unique_ptr<TPlatform> platform_;
    std::vector<TPendingForm> pending_;
    std::vector<std::function<void(const TForm*)>> references_;
    TForm* mainForm_ = nullptr;
    bool running_ = false;
    bool terminated_ = false;
    std::terminate_handler previousTerminate_ = nullptr;
};

// The program's application object. Making it does nothing else; Run leaves
// it as it was made, so nothing of it is left to free after main returns.
extern TApplication* const Application;

}  // namespace framework
