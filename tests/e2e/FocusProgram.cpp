// SPDX-License-Identifier: MIT
// focus_form: a form of two memos, a hidden memo and the tests' own button,
// shown on the backend's real platform, for the end-to-end focus tests. A
// person's Tab keys move the keyboard focus through it; the tests read where
// the focus is from outside, as assistive technology does (AT-SPI on Linux,
// the Win32 focus under Wine). Closing the window ends the program.
#include <cstdio>
#include <exception>
#include <string_view>

#include "TestButton.h"
#include "TestViews.h"
#include "framework/Description.h"
#include "framework/Errors.h"
#include "framework/Form.h"
#include "framework/Memo.h"

using namespace framework;

namespace {

// Hands the form the platform and ends the loop when the form is closed.
class THost final : public TFormHost {
public:
    explicit THost(TPlatform& APlatform) : platform_(APlatform) {}
    TPlatform& Platform() const override { return platform_; }
    void FormClosed(TForm&) override { platform_.Quit(); }
    void FormDestroyed(TForm&) noexcept override {}

private:
    TPlatform& platform_;
};

class TFocusForm : public TForm {
public:
    explicit TFocusForm(THost& AHost) : TForm(nullptr, &AHost) {}

    static const FormBindings<TFocusForm> Bindings;
    TMemo* Memo1 = nullptr;
    TMemo* Memo2 = nullptr;
    TMemo* Hidden = nullptr;
    test::TTestButton* Button1 = nullptr;
};

const FormBindings<TFocusForm> TFocusForm::Bindings{
    "TFocusForm",
    {
        OwnClass<TFocusForm, test::TTestButton>(),
        Field("Memo1", &TFocusForm::Memo1),
        Field("Memo2", &TFocusForm::Memo2),
        Field("Hidden", &TFocusForm::Hidden),
        Field("Button1", &TFocusForm::Button1),
    },
};

// In tab order: Memo2, Button1, Memo1, then Hidden, which is not visible.
// Each memo's text names it, so that a screen reader tells them apart.
constexpr std::string_view description = R"(object FocusForm: TFocusForm
  Caption = 'Focus'
  Left = 100
  Top = 100
  Position = Designed
  ClientWidth = 400
  ClientHeight = 200
  object Memo1: TMemo
    Position.X = 10.0
    Position.Y = 10.0
    Size.Width = 120.0
    Size.Height = 80.0
    Text = 'Memo1'
    TabOrder = 2
  end
  object Button1: TTestButton
    Position.X = 140.0
    Position.Y = 10.0
    Size.Width = 100.0
    Size.Height = 30.0
    Caption = 'Button1'
    TabOrder = 1
  end
  object Memo2: TMemo
    Position.X = 250.0
    Position.Y = 10.0
    Size.Width = 120.0
    Size.Height = 80.0
    Text = 'Memo2'
    TabOrder = 0
  end
  object Hidden: TMemo
    Position.X = 10.0
    Position.Y = 100.0
    Size.Width = 120.0
    Size.Height = 80.0
    Text = 'Hidden'
    TabOrder = 3
    Visible = False
  end
end
)";

}  // namespace

int main() {
    try {
        const std::unique_ptr<TPlatform> backend = CreatePlatform();
        test::TWithTestViews platform(*backend);
        THost host(platform);
        TFocusForm form(host);
        LoadDescription(form, TFocusForm::Bindings, ReadDescription("TFOCUSFORM", description));
        form.Show();
        platform.RunLoop();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "focus_form: %s\n", e.what());
    }
    return 1;
}
