// SPDX-License-Identifier: MIT
#include "framework/Application.h"

#include <cstdlib>

#include "Freeing.h"
#include "Platform.h"

namespace framework {

namespace {

TApplication applicationObject;

// The application whose Initialize installed the terminate handler.
TApplication* terminating = nullptr;

}  // namespace

TApplication* const Application = &applicationObject;

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() { shutDown(); }

// An exception that nothing caught ends the program here: its message is
// shown, the forms and the platform are freed in order, and the process exits
// with status 1. Without this, the runtime would abort and dump core.
void TApplication::endOnUncaughtException() {
    const std::exception_ptr error = std::current_exception();
    if (!error || terminating == nullptr) std::abort();  // terminate for another reason: a real bug
    TApplication& application = *terminating;
    application.ShowErrorMessage(ExceptionMessage(error));
    // Raised out of a destructor: what is being freed would be freed twice,
    // so the process ends as it stands.
    if (Freeing()) std::_Exit(1);
    application.shutDown();
    std::exit(1);
}

void TApplication::Initialize() {
    if (platform_) return;
    // First, so that a platform that cannot come up ends the program with
    // its reason and status 1.
    terminating = this;
    previousTerminate_ = std::set_terminate(endOnUncaughtException);
    try {
        platform_ = CreatePlatform();
    } catch (...) {
        throw TPlatformError(std::string(StartFailure) + ExceptionMessage(std::current_exception()));
    }
    platform_->SetExceptionHandler([this](TObject* Sender) { HandleException(Sender); });
}

TPlatform& TApplication::Platform() const {
    if (!platform_) throw TPlatformError("the application is not initialised: call Application->Initialize() first");
    return *platform_;
}

void TApplication::Run() {
    TPlatform& platform = Platform();
    struct TRunning {
        bool& Flag;
        explicit TRunning(bool& AFlag) : Flag(AFlag) { Flag = true; }
        ~TRunning() { Flag = false; }
    } running{running_};

    // An exception from here leaves Run. Caught by the caller, it unwinds and
    // frees the partly built form on its way; caught by nothing, it ends the
    // program through endOnUncaughtException, which frees every form.
    std::vector<TPendingForm> pending = std::move(pending_);
    pending_.clear();
    // Once terminated (before Run, or by a form's creation handler), no
    // further form is made and none is shown.
    for (const TPendingForm& form : pending) {
        if (terminated_) break;
        form.Create();
    }
    if (mainForm_ == nullptr && !pending.empty()) mainForm_ = pending.front().Created();
    if (mainForm_ != nullptr && !terminated_) {
        mainForm_->Show();
        if (!terminated_) platform.RunLoop();
    }
    shutDown();
}

void TApplication::Terminate() {
    terminated_ = true;
    if (platform_) platform_->Quit();
}

void TApplication::HandleException(TObject* Sender) {
    const std::exception_ptr error = std::current_exception();
    if (OnException) {
        try {
            OnException(Sender, error);
            return;
        } catch (...) {
            // A failing report must not end the loop; fall back to the default one.
        }
    }
    ShowErrorMessage(ExceptionMessage(error));
}

void TApplication::ShowErrorMessage(const std::string& Message) noexcept {
    if (platform_) {
        platform_->ShowError(Message);
        return;
    }
    ShowErrorWithoutPlatform(Message);
}

void TApplication::FormClosed(TForm& AForm) {
    if (mainForm_ == &AForm) Terminate();
}

void TApplication::FormDestroyed(TForm& AForm) noexcept {
    if (mainForm_ == &AForm) mainForm_ = nullptr;
    for (const auto& clear : references_) clear(&AForm);
}

void TApplication::shutDown() noexcept {
    // The forms go first: their windows need the platform.
    DestroyComponents();
    pending_.clear();
    references_.clear();
    mainForm_ = nullptr;
    platform_.reset();
    if (terminating == this) {
        std::set_terminate(previousTerminate_);
        terminating = nullptr;
    }
}

}  // namespace framework
