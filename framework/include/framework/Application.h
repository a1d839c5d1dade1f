// TApplication, the program's single application object, and the global
// Application. It records the forms to create, runs the event loop, and
// reports exceptions raised while messages are handled.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Component.h"
#include "framework/Form.h"

namespace framework {

class TPlatform;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Brings up the platform (the toolkit). Raises TPlatformError when it
    // cannot start.
    void Initialize();

    // Records that Run must create a form of class F into Reference. Creates
    // nothing now; once Run has started, creates the form at once.
    template <class F>
    void CreateForm(F*& Reference) {
        auto create = [this, &Reference] { Reference = NewForm<F>(this); };
        if (running_) {
            create();
            return;
        }
        pending_.push_back({create, [&Reference]() -> TForm* { return Reference; }});
    }

    // Creates the recorded forms in order, shows the first as the main form
    // and handles messages until the application terminates. An exception
    // from creating the forms leaves Run.
    void Run();
    // Asks the event loop to return.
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
    // Forgets a form that is being freed.
    void FormDestroyed(TForm* AForm);

    // The platform brought up by Initialize. Raises TPlatformError before it.
    TPlatform& Platform() const;

    // Test seam: use APlatform instead of the linked toolkit's.
    void InitializeWith(std::unique_ptr<TPlatform> APlatform);

private:
    struct TPendingForm {
        std::function<void()> Create;
        std::function<TForm*()> Created;
    };
    std::unique_ptr<TPlatform> platform_;
    std::vector<TPendingForm> pending_;
    TForm* mainForm_ = nullptr;
    bool running_ = false;
    bool terminated_ = false;
};

// The application object: made before main runs, freed after it returns.
extern TApplication* const Application;

// The message of an exception, for reports: what() or a fallback.
std::string ExceptionMessage(const std::exception_ptr& Error);

}  // namespace framework
