#include "framework/Application.h"

#include <cstdio>
#include <cstdlib>

#include "platform/Platform.h"

namespace framework {

namespace {

TApplication applicationObject;

// An exception that nothing caught (one from creating the forms at the start
// of Run, say) ends the program here: its message is shown, and the process
// exits with status 1 through the normal exit path, so Application and what it
// owns are freed. Without this, the runtime would abort and dump core.
[[noreturn]] void endOnUncaughtException() {
    const std::exception_ptr error = std::current_exception();
    if (!error) std::abort();  // terminate for another reason: a real bug
    Application->ShowErrorMessage(ExceptionMessage(error));
    std::exit(1);
}

}  // namespace

TApplication* const Application = &applicationObject;

std::string ExceptionMessage(const std::exception_ptr& Error) {
    try {
        std::rethrow_exception(Error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception of unknown type";
    }
}

TApplication::TApplication() : TComponent(nullptr) { std::set_terminate(endOnUncaughtException); }

TApplication::~TApplication() {
    // The forms go first: their windows need the platform.
    DestroyComponents();
    platform_.reset();
}

void TApplication::Initialize() {
    if (!platform_) platform_ = CreatePlatform();
}

void TApplication::InitializeWith(std::unique_ptr<TPlatform> APlatform) { platform_ = std::move(APlatform); }

TPlatform& TApplication::Platform() const {
    if (!platform_) throw TPlatformError("the application is not initialised: call Application->Initialize() first");
    return *platform_;
}

void TApplication::Run() {
    TPlatform& platform = Platform();
    terminated_ = false;
    running_ = true;
    struct TRunning {
        bool& flag;
        ~TRunning() { flag = false; }
    } runningGuard{running_};

    std::vector<TPendingForm> pending = std::move(pending_);
    pending_.clear();
    for (const TPendingForm& form : pending) form.Create();
    if (mainForm_ == nullptr && !pending.empty()) mainForm_ = pending.front().Created();
    if (mainForm_ == nullptr) return;

    mainForm_->Show();
    if (!terminated_) platform.RunLoop();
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
    try {
        if (platform_) {
            platform_->ShowError(Message);
            return;
        }
    } catch (...) {
    }
    std::fprintf(stderr, "%s\n", Message.c_str());
}

void TApplication::FormDestroyed(TForm* AForm) {
    if (mainForm_ == AForm) mainForm_ = nullptr;
}

}  // namespace framework
