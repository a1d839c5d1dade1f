// SPDX-License-Identifier: MIT
// What the Win32 backend adds to the tests every backend runs: logical units
// rounded to pixels, the form's window and its memo at 96 DPI and after
// WM_DPICHANGED, the edit control's limits and keys, the notifications the
// form passes on, the focus when the form is activated again, and the TFORM1
// resource.
#include <windows.h>

#include <commctrl.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Backend.h"
#include "Dpi.h"
#include "Win32FormPeer.h"
#include "Win32MemoPeer.h"
#include "framework/Errors.h"
#include "framework/Form.h"
#include "framework/Memo.h"

using namespace framework;

namespace {

struct TRoundCase {
    double Logical;
    UINT Dpi;
    int Pixels;
};

class ToPixels : public ::testing::TestWithParam<TRoundCase> {};

// Halves round away from zero: 137 x 1.5 = 205.5 -> 206, and -0.5 -> -1.
TEST_P(ToPixels, RoundsHalfAwayFromZero) {
    const TRoundCase& c = GetParam();
    EXPECT_EQ(win32::toPixels(c.Logical, c.Dpi), c.Pixels);
}

INSTANTIATE_TEST_SUITE_P(Table, ToPixels,
                         ::testing::Values(TRoundCase{137, 144, 206}, TRoundCase{65, 144, 98},
                                           TRoundCase{120, 144, 180}, TRoundCase{368, 144, 552},
                                           TRoundCase{137, 96, 137}, TRoundCase{-1.0 / 3, 144, -1},
                                           TRoundCase{0.5, 96, 1}, TRoundCase{-0.5, 96, -1}, TRoundCase{10, 120, 13},
                                           TRoundCase{1e12, 96, INT_MAX}, TRoundCase{-1e12, 144, INT_MIN}));

struct TShownForm {
    TForm Form{nullptr, &test::BackendHost()};
    TMemo* Memo = new TMemo(&Form);  // owned by the form

    TShownForm() {
        Form.Left = 750;
        Form.Top = 360;
        Form.ClientWidth = 368;
        Form.ClientHeight = 180;
        Form.Position = TFormPosition::Designed;
        Form.SetCaption("Form1");
        Memo->Position = {120, 56};
        Memo->Size = {137, 65, false};
        Memo->SetParent(&Form);
        Form.Show();
    }
    HWND Window() const { return static_cast<win32::TWin32FormPeer*>(Form.Peer())->Handle(); }
    HWND Edit() const { return static_cast<win32::TWin32ControlPeer*>(Memo->Peer())->Handle(); }
};

// The client area's size, and a child's rectangle within it.
RECT clientRect(HWND Window) {
    RECT r{};
    GetClientRect(Window, &r);
    return r;
}

RECT childRect(HWND Child) {
    RECT r{};
    GetWindowRect(Child, &r);
    MapWindowPoints(nullptr, GetParent(Child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

LONG fontHeight(HWND Window) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Window, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font.lfHeight;
}

void pumpMessages() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

#define EXPECT_RECT(r, x, y, w, h)                                                                                     \
    EXPECT_EQ((std::to_string((r).left) + "," + std::to_string((r).top) + " " + std::to_string((r).right - (r).left) + \
               "x" + std::to_string((r).bottom - (r).top)),                                                            \
              (std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" + std::to_string(h)))

// These tests run with Wine's screen at 96 DPI.
TEST(Win32Form, WindowAndMemoStandAtTheirLogicalPlaceAndSize) {
    TShownForm shown;
    ASSERT_EQ(win32::windowDpi(shown.Window()), 96u);
    RECT window{};
    GetWindowRect(shown.Window(), &window);
    EXPECT_EQ(window.left, 750);
    EXPECT_EQ(window.top, 360);
    EXPECT_RECT(clientRect(shown.Window()), 0, 0, 368, 180);
    EXPECT_RECT(childRect(shown.Edit()), 120, 56, 137, 65);
    wchar_t title[16]{};
    GetWindowTextW(shown.Window(), title, 16);
    EXPECT_STREQ(title, L"Form1");
}

// Code may place a form anywhere an int reaches; its whole window comes onto
// the work area of the nearest monitor, at its edge.
TEST(Win32Form, AFormPlacedPastTheScreenIsMovedOntoIt) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor));
    const RECT& work = monitor.rcWork;
    for (const int place : {INT_MAX, INT_MIN}) {
        TForm form(nullptr, &test::BackendHost());
        form.Left = place;
        form.Top = place == INT_MAX ? INT_MIN : INT_MAX;
        form.ClientWidth = 368;
        form.ClientHeight = 180;
        form.Position = TFormPosition::Designed;
        form.Show();
        const HWND handle = static_cast<win32::TWin32FormPeer*>(form.Peer())->Handle();
        RECT window{};
        GetWindowRect(handle, &window);
        if (place > 0) {
            EXPECT_EQ(window.right, work.right);
            EXPECT_EQ(window.top, work.top);
        } else {
            EXPECT_EQ(window.left, work.left);
            EXPECT_EQ(window.bottom, work.bottom);
        }
        EXPECT_RECT(clientRect(handle), 0, 0, 368, 180);
    }
}

// Windows sends WM_DPICHANGED when the window moves to a monitor of another
// DPI; Wine never moves it, so the test sends what Windows would.
TEST(Win32Form, DpiChangeTakesTheSuggestedRectangleAndRelaysTheMemo) {
    TShownForm shown;
    const LONG fontAt96 = fontHeight(shown.Edit());
    ASSERT_LT(fontAt96, 0) << "the message font is given by its character height";

    // Windows suggests the client area at the new DPI inside the frame the
    // window will have. Wine draws frames at the system DPI whatever the
    // window's, so that frame is the one the window has now.
    RECT window{};
    GetWindowRect(shown.Window(), &window);
    const RECT client = clientRect(shown.Window());
    const RECT suggested{400, 300, 400 + (window.right - window.left - client.right) + 552,
                         300 + (window.bottom - window.top - client.bottom) + 270};
    SendMessageW(shown.Window(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));

    GetWindowRect(shown.Window(), &window);
    EXPECT_TRUE(EqualRect(&window, &suggested)) << "the window takes exactly the suggested rectangle";
    EXPECT_RECT(clientRect(shown.Window()), 0, 0, 552, 270);
    EXPECT_RECT(childRect(shown.Edit()), 180, 84, 206, 98);
    EXPECT_EQ(shown.Form.Peer()->Scale(), 1.5f);
    EXPECT_NEAR(fontHeight(shown.Edit()), fontAt96 * 1.5, 1) << "the memo's font is remade for 144 DPI";
    // The scene keeps its logical size.
    EXPECT_FLOAT_EQ(shown.Form.Canvas()->Width(), 368);
    EXPECT_FLOAT_EQ(shown.Form.Canvas()->Height(), 180);
}

class Win32FormOutOfPlace : public ::testing::TestWithParam<int> {};

// A person may change the display scale, or dock a laptop, while the window
// is minimised or maximised: restored, its client area has the form's logical
// size at the new DPI, and the scene drawn before is still there.
TEST_P(Win32FormOutOfPlace, KeepsItsSizeAndSceneThroughADpiChange) {
    TShownForm shown;
    const HWND window = shown.Window();
    TCanvas& canvas = *shown.Form.Canvas();
    TStrokeBrush brush(TBrushKind::Solid, TAlphaColors::Black);
    brush.Thickness = 4;
    ASSERT_TRUE(canvas.BeginScene());
    canvas.DrawLine({0, 100}, {368, 100}, 1, brush);
    canvas.EndScene();
    // No message is pumped: a paint of the whole screen at 144 DPI costs
    // minutes under emulation, and the states change without one.
    ShowWindow(window, GetParam());
    ASSERT_EQ(GetParam() == SW_MINIMIZE ? IsIconic(window) : IsZoomed(window), TRUE);

    RECT suggested{};
    GetWindowRect(window, &suggested);  // the monitor is the same: where the window is
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(shown.Form.Peer()->Scale(), 1.5f);
    EXPECT_TRUE(canvas.BeginScene()) << "the scene can still be drawn on";
    canvas.EndScene();

    ShowWindow(window, SW_RESTORE);
    EXPECT_RECT(clientRect(window), 0, 0, 552, 270);
    EXPECT_RECT(childRect(shown.Edit()), 180, 84, 206, 98);
    EXPECT_FLOAT_EQ(canvas.Width(), 368);
    EXPECT_EQ(canvas.PixelSize().Width, 552);
    EXPECT_EQ(canvas.Pixel(276, 150), TAlphaColors::Black) << "the line drawn before, at 1.5 times its place";
}

INSTANTIATE_TEST_SUITE_P(States, Win32FormOutOfPlace, ::testing::Values(SW_MINIMIZE, SW_MAXIMIZE),
                         [](const auto& info) { return info.param == SW_MINIMIZE ? "Minimized" : "Maximized"; });

// The base gives every view the message font for its window's DPI: a view
// made of the base alone draws in the memo's font, and follows a DPI change.
TEST(Win32View, AStaticViewTakesTheMessageFontForItsDpi) {
    TShownForm shown;
    const auto view = test::MakeStaticView(*shown.Memo, *shown.Form.Peer());
    const HWND label = static_cast<win32::TWin32ControlPeer&>(*view).Handle();
    const LONG fontAt96 = fontHeight(label);
    ASSERT_LT(fontAt96, 0) << "the static window has the message font, not the bitmap System font";
    EXPECT_EQ(fontAt96, fontHeight(shown.Edit()));

    RECT suggested{0, 0, 600, 300};  // the font follows the DPI alone
    SendMessageW(shown.Window(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    view->SetBounds({0, 0, 60, 20});  // as the core places every view after a DPI change
    EXPECT_NEAR(fontHeight(label), fontAt96 * 1.5, 1) << "remade for 144 DPI";
    EXPECT_EQ(fontHeight(label), fontHeight(shown.Edit()));
}

// Before WM_DPICHANGED, Windows 10 1703 and later ask a window its size at
// the new DPI; unanswered, they scale the frame with the client area, and the
// client area misses its size. Wine never asks, so the test does.
TEST(Win32Form, AnswersItsSizeAtANewDpiAndKeepsItsClientAreaThere) {
    TShownForm shown;
    const HWND window = shown.Window();
    RECT expected{0, 0, 552, 270};
    ASSERT_TRUE(AdjustWindowRectExForDpi(&expected, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                                         static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)), 144));
    SIZE size{};
    EXPECT_EQ(SendMessageW(window, WM_GETDPISCALEDSIZE, 144, reinterpret_cast<LPARAM>(&size)), TRUE);
    EXPECT_EQ(size.cx, expected.right - expected.left);
    EXPECT_EQ(size.cy, expected.bottom - expected.top);

    const RECT suggested{400, 300, 400 + size.cx, 300 + size.cy};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_RECT(clientRect(window), 0, 0, 552, 270);
}

// Every font this process can have, made until Windows refuses one (its quota
// of GDI objects is full); freed with the holder.
class TFontsExhausted {
public:
    TFontsExhausted() {
        LOGFONTW description{};
        description.lfHeight = -12;
        while (fonts_.size() < 100000) {
            const HFONT font = CreateFontIndirectW(&description);
            if (font == nullptr) break;
            fonts_.push_back(font);
        }
    }
    ~TFontsExhausted() {
        for (HFONT font : fonts_) DeleteObject(font);
    }
    bool Exhausted() const { return fonts_.size() < 100000; }

private:
    std::vector<HFONT> fonts_;
};

// A memo whose font cannot be made leaves no edit control behind: one would
// keep a pointer to the peer that failed, and typing into it would read
// freed memory.
TEST(Win32Memo, AFailedFontLeavesNoEditControl) {
    TForm form(nullptr, &test::BackendHost());
    form.Show();
    auto& window = static_cast<win32::TWin32FormPeer&>(*form.Peer());
    TMemo memo(nullptr);
    memo.Size = {137, 65, false};
    {
        TFontsExhausted fonts;
        ASSERT_TRUE(fonts.Exhausted()) << "Windows made every font asked for";
        try {
            memo.SetParent(&form);  // shown at once in the shown form
            ADD_FAILURE() << "the view was made without a font";
        } catch (const TPlatformError& e) {
            EXPECT_NE(std::string(e.what()).find("font"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(memo.Peer(), nullptr);
    EXPECT_EQ(GetWindow(window.Handle(), GW_CHILD), nullptr) << "an edit control is left in the form's window";
    memo.SetParent(nullptr);
}

// A paint that fails is reported once, and the window is painted plainly
// after it. The report's message box runs a modal loop that paints the window
// again; the report here does the same.
TEST(Win32Form, AFailedPaintIsReportedOnce) {
    TShownForm shown;
    const HWND window = shown.Window();
    ASSERT_TRUE(shown.Form.Canvas()->BeginScene());  // the scene is what is painted
    shown.Form.Canvas()->EndScene();
    UpdateWindow(window);
    std::vector<std::string> reports;
    test::BackendPlatform().SetExceptionHandler([&](TObject*) {
        reports.push_back(ExceptionMessage(std::current_exception()));
        if (reports.size() < 5) {
            InvalidateRect(window, nullptr, FALSE);
            UpdateWindow(window);
        }
    });
    {
        TFontsExhausted gdi;  // and every other GDI object: the window's paint fails
        ASSERT_TRUE(gdi.Exhausted());
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
    }
    test::BackendPlatform().SetExceptionHandler(nullptr);
    EXPECT_EQ(reports.size(), 1u) << (reports.empty() ? "no report" : reports.front());
}

LRESULT CALLBACK refuseText(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, UINT_PTR, DWORD_PTR) {
    if (Message == WM_SETTEXT) return FALSE;
    return DefSubclassProc(Window, Message, WParam, LParam);
}

// An edit control that refuses a text (WM_SETTEXT answers FALSE, as when it
// has no memory for it) makes the memo's SetText an error that leaves the
// memo's text as it was: the model never holds a text the view does not
// show, so the next keystroke keeps it.
TEST(Win32Memo, ATextTheViewRefusesIsAnErrorAndTheModelKeepsItsOwn) {
    TShownForm shown;
    shown.Memo->SetText("kept");
    ASSERT_TRUE(SetWindowSubclass(shown.Edit(), refuseText, 7, 0));
    EXPECT_THROW(shown.Memo->SetText("new"), TPlatformError);
    RemoveWindowSubclass(shown.Edit(), refuseText, 7);
    EXPECT_EQ(shown.Memo->Text(), "kept");
    SendMessageW(shown.Edit(), EM_SETSEL, 4, 4);
    SendMessageW(shown.Edit(), WM_CHAR, L'!', 1);
    EXPECT_EQ(shown.Memo->Text(), "kept!");
}

TEST(Win32Memo, HoldsMoreThanThe32KDefault) {
    TShownForm shown;
    std::string text;
    while (text.size() <= 40000) text += "0123456789abcdef\n";  // short lines: wrapping stays cheap
    shown.Memo->SetText(text);
    EXPECT_EQ(shown.Memo->Text().size(), text.size());
}

struct TScrollCase {
    const char* Name;
    std::string Text;
    bool Vertical, Horizontal;
};

class Win32MemoScrollBars : public ::testing::TestWithParam<TScrollCase> {};

// The memo's scroll bars show as its text needs them, and go when it no
// longer does; a long line does not wrap, it needs the horizontal bar.
TEST_P(Win32MemoScrollBars, ShowAsTheTextNeedsThem) {
    const TScrollCase& c = GetParam();
    TShownForm shown;
    const auto bars = [&] {
        const LONG style = GetWindowLongW(shown.Edit(), GWL_STYLE);
        return std::pair{(style & WS_VSCROLL) != 0, (style & WS_HSCROLL) != 0};
    };
    EXPECT_EQ(bars(), std::pair(false, false)) << "an empty memo shows no scroll bar";
    shown.Memo->SetText(c.Text);
    EXPECT_EQ(bars(), std::pair(c.Vertical, c.Horizontal)) << "vertical, horizontal";
    EXPECT_EQ(SendMessageW(shown.Edit(), EM_GETLINECOUNT, 0, 0), static_cast<LRESULT>(shown.Memo->Lines().size()))
        << "no line wraps";
    shown.Memo->SetText("");
    EXPECT_EQ(bars(), std::pair(false, false)) << "emptied again";
}

INSTANTIATE_TEST_SUITE_P(Cases, Win32MemoScrollBars,
                         ::testing::Values(TScrollCase{"OneShortLine", "123", false, false},
                                           TScrollCase{"ManyLines", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10", true, false},
                                           TScrollCase{"OneLongLine", std::string(80, 'w'), false, true},
                                           TScrollCase{"Both", "1\n2\n3\n4\n5\n6\n7\n8\n" + std::string(80, 'w'), true,
                                                       true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Win32Memo, CtrlASelectsAllTheText) {
    TShownForm shown;
    shown.Memo->SetText("one\ntwo");
    SendMessageW(shown.Edit(), EM_SETSEL, 2, 2);
    SendMessageW(shown.Edit(), WM_CHAR, 0x01, 0);  // what Ctrl+A types
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(shown.Edit(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 8u) << "\"one\\r\\ntwo\" is 8 characters in the control";
}

// A window of the test's own that counts the reflected notifications it gets.
class TCountingWindow {
public:
    explicit TCountingWindow(HWND Parent) {
        static const ATOM windowClass = [] {
            WNDCLASSW description{};
            description.lpfnWndProc = windowProc;
            description.hInstance = GetModuleHandleW(nullptr);
            description.lpszClassName = L"ZanterelTestCounter";
            return RegisterClassW(&description);
        }();
        window_ = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(windowClass)), L"",
                                  Parent != nullptr ? WS_CHILD : WS_OVERLAPPED, 0, 0, 10, 10, Parent, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&Reflected));
    }
    ~TCountingWindow() { DestroyWindow(window_); }
    HWND Handle() const { return window_; }
    int Reflected = 0;

private:
    static LRESULT CALLBACK windowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
        if (Message == win32::ReflectedCommand)
            if (auto* count = reinterpret_cast<int*>(GetWindowLongPtrW(Window, GWLP_USERDATA))) ++*count;
        return DefWindowProcW(Window, Message, WParam, LParam);
    }
    HWND window_ = nullptr;
};

// Any program may post the form a WM_COMMAND naming any window; the form
// passes a notification on only to its own views: neither to a window
// elsewhere nor to a child of its window that is not one of them.
TEST(Win32Form, ReflectsACommandOnlyToItsOwnViews) {
    TShownForm shown;
    int changes = 0;
    shown.Memo->OnChange = TNotifyEvent{"count", [&](TObject*) { ++changes; }};
    for (const HWND parent : {static_cast<HWND>(nullptr), shown.Window()}) {
        TCountingWindow stranger(parent);
        ASSERT_NE(stranger.Handle(), nullptr);
        PostMessageW(shown.Window(), WM_COMMAND, MAKEWPARAM(1, EN_CHANGE), reinterpret_cast<LPARAM>(stranger.Handle()));
        pumpMessages();
        EXPECT_EQ(stranger.Reflected, 0) << (parent == nullptr ? "a top-level window" : "a child that is no view")
                                         << " got the notification";
    }
    // The memo's own notification still reaches it: typing a key, which
    // reaches the form as the control sends it, is one change.
    SendMessageW(shown.Edit(), WM_CHAR, L'x', 1);
    EXPECT_EQ(changes, 1) << "the memo's own notification";
}

// A notification naming the memo that does not come from its control while
// the control changes its text tells of no change, whoever sent it.
TEST(Win32Memo, ANotificationWithNoChangeFiresNoOnChange) {
    TShownForm shown;
    shown.Memo->SetText("one");
    int changes = 0;
    shown.Memo->OnChange = TNotifyEvent{"count", [&](TObject*) { ++changes; }};
    PostMessageW(shown.Window(), WM_COMMAND, MAKEWPARAM(1, EN_CHANGE), reinterpret_cast<LPARAM>(shown.Edit()));
    pumpMessages();
    SendMessageW(shown.Window(), WM_COMMAND, MAKEWPARAM(1, EN_CHANGE), reinterpret_cast<LPARAM>(shown.Edit()));
    EXPECT_EQ(changes, 0) << "a posted and a sent notification";
    // A program that edits the control's text itself changes it.
    SendMessageW(shown.Edit(), EM_SETSEL, 3, 3);
    SendMessageW(shown.Edit(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"!"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(shown.Memo->Text(), "one!");
    SetWindowTextW(shown.Edit(), L"two");
    EXPECT_EQ(changes, 2) << "set as a whole";
    EXPECT_EQ(shown.Memo->Text(), "two");
    // The text the control holds already is no change.
    SetWindowTextW(shown.Edit(), L"two");
    EXPECT_EQ(changes, 2) << "set to the text it holds";
    SetWindowTextW(shown.Edit(), L"2\n3");
    EXPECT_EQ(changes, 3);
    SetWindowTextW(shown.Edit(), L"2\n3");
    EXPECT_EQ(changes, 3) << "set to the text it holds, its line break as the memo stores it";
}

// A window activated again gives the focus back to the view that had it
// only when that view can still take it: not to one hidden meanwhile by
// other means than the core's, which moves the focus on first.
TEST(Win32Form, GivesTheFocusBackOnlyToAViewThatCanTakeIt) {
    TShownForm shown;
    auto* other = new TMemo(&shown.Form);  // owned by the form
    other->Position = {10, 10};
    other->Size = {60, 30, false};
    other->SetParent(&shown.Form);
    const HWND otherEdit = static_cast<win32::TWin32ControlPeer*>(other->Peer())->Handle();
    const HWND elsewhere = CreateWindowExW(0, L"STATIC", L"elsewhere", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(elsewhere, nullptr);
    SetActiveWindow(shown.Window());
    SetFocus(shown.Edit());
    pumpMessages();
    ASSERT_EQ(GetFocus(), shown.Edit());
    SetActiveWindow(elsewhere);
    pumpMessages();
    ASSERT_EQ(GetActiveWindow(), elsewhere);
    ShowWindow(shown.Edit(), SW_HIDE);
    SetActiveWindow(shown.Window());
    pumpMessages();
    EXPECT_EQ(GetFocus(), otherEdit);
    DestroyWindow(elsewhere);
}

LRESULT CALLBACK countNotifications(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, UINT_PTR,
                                    DWORD_PTR Count) {
    if (Message == win32::ReflectedNotify) ++*reinterpret_cast<int*>(Count);
    return DefSubclassProc(Window, Message, WParam, LParam);
}

struct TNotification {
    HWND Form;
    NMHDR Header;
};

DWORD WINAPI sendNotification(void* Data) {
    auto& notification = *static_cast<TNotification*>(Data);
    SendMessageW(notification.Form, WM_NOTIFY, notification.Header.idFrom,
                 reinterpret_cast<LPARAM>(&notification.Header));
    return 0;
}

// A WM_NOTIFY sent from another thread or program is passed on to no view,
// whatever its header names: from another program the header points into
// that program's memory. The form's own thread's notifications are.
TEST(Win32Form, PassesOnNoNotificationFromAnotherThread) {
    TShownForm shown;
    int reflected = 0;
    ASSERT_TRUE(SetWindowSubclass(shown.Edit(), countNotifications, 8, reinterpret_cast<DWORD_PTR>(&reflected)));
    TNotification notification{shown.Window(),
                               {shown.Edit(), static_cast<UINT_PTR>(GetDlgCtrlID(shown.Edit())), NM_CLICK}};
    const HANDLE thread = CreateThread(nullptr, 0, sendNotification, &notification, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // The form's window handles the message when this thread looks at its
    // messages, until the sender is done.
    DWORD woken = 0;
    while ((woken = MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_SENDMESSAGE)) == WAIT_OBJECT_0 + 1) {
        MSG message{};
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    }
    CloseHandle(thread);
    ASSERT_EQ(woken, WAIT_OBJECT_0);
    EXPECT_EQ(reflected, 0) << "the notification from another thread reached the memo's view";
    SendMessageW(shown.Window(), WM_NOTIFY, notification.Header.idFrom, reinterpret_cast<LPARAM>(&notification.Header));
    EXPECT_EQ(reflected, 1) << "the same notification from the form's own thread";
    RemoveWindowSubclass(shown.Edit(), countNotifications, 8);
}

// A memo in Form at (Left, 10), 50 units square, at TabOrder in its order.
TMemo& addMemo(TForm& Form, int Left, int TabOrder) {
    auto* memo = new TMemo(&Form);  // owned by the form
    memo->Position = {static_cast<float>(Left), 10};
    memo->Size = {50, 50, false};
    memo->TabOrder = TabOrder;
    memo->SetParent(&Form);
    return *memo;
}

HWND formWindow(const TForm& Form) { return static_cast<win32::TWin32FormPeer*>(Form.Peer())->Handle(); }

// A person switching to another window, then back to Window; each step is
// checked to have happened.
void switchAwayAndBack(HWND Window) {
    TCountingWindow other(nullptr);
    ShowWindow(other.Handle(), SW_SHOW);
    SetActiveWindow(other.Handle());
    ASSERT_EQ(GetActiveWindow(), other.Handle()) << "the other window did not become active";
    ASSERT_FALSE(IsChild(Window, GetFocus())) << "the form kept the keyboard focus";
    SetActiveWindow(Window);
    ASSERT_EQ(GetActiveWindow(), Window) << "the form did not become active again";
}

// A person who leaves the form and comes back finds the focus where it was
// when they left: in the control that had it then, not in the one that had
// it at an earlier activation.
TEST(Win32Focus, ComesBackToTheControlThatHadItWhenTheFormWasLeft) {
    TForm form(nullptr, &test::BackendHost());
    form.ClientWidth = 368;
    form.ClientHeight = 180;
    TMemo& first = addMemo(form, 10, 0);
    TMemo& second = addMemo(form, 120, 1);
    form.Show();
    const HWND window = formWindow(form);
    ASSERT_EQ(GetActiveWindow(), window);
    const std::vector<TControlPeer*> views{first.Peer(), second.Peer()};
    ASSERT_EQ(test::FocusedView(views), first.Peer()) << "the first tab stop has the focus when the form is shown";
    ASSERT_NO_FATAL_FAILURE(switchAwayAndBack(window));
    EXPECT_EQ(test::FocusedView(views), first.Peer()) << "back after leaving from the first memo";
    test::Act(*first.Peer(), test::Press(test::TAction::TKey::Tab, false, true));  // Ctrl+Tab out of a memo
    ASSERT_EQ(test::FocusedView(views), second.Peer());
    ASSERT_NO_FATAL_FAILURE(switchAwayAndBack(window));
    EXPECT_EQ(test::FocusedView(views), second.Peer()) << "back after leaving from the second memo";
}

// Controls given to a shown form take their places in its tab order, the
// first place too: the form, given the focus with no control focused before,
// focuses the first tab stop. (Walking the order as a ring does not tell the
// first place from the one after the last.)
TEST(Win32Focus, GoesToTheFirstOfControlsAddedToTheShownForm) {
    TForm form(nullptr, &test::BackendHost());
    form.ClientWidth = 368;
    form.ClientHeight = 180;
    form.Show();  // with no control: none has the focus to be remembered
    TMemo& a = addMemo(form, 0, 1);
    TMemo& b = addMemo(form, 60, 3);
    TMemo& first = addMemo(form, 120, 0);
    TMemo& between = addMemo(form, 180, 2);
    TMemo& last = addMemo(form, 240, -1);
    ASSERT_NO_FATAL_FAILURE(switchAwayAndBack(formWindow(form)));
    const std::vector<TControlPeer*> views{a.Peer(), b.Peer(), first.Peer(), between.Peer(), last.Peer()};
    EXPECT_EQ(test::FocusedView(views), first.Peer());
}

// The executable carries Unit1.form unchanged as the RCDATA resource TFORM1.
// Windows refusing the forms' window class keeps a platform from coming up
// (here the class is taken: the platform the tests run on registered it).
TEST(Win32Platform, ARefusedWindowClassKeepsItFromComingUp) {
    try {
        CreatePlatform();
        ADD_FAILURE() << "a second platform came up";
    } catch (const TPlatformError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot register the window class of forms (error 1410)"),
                  std::string::npos)
            << e.what();
    }
    TForm form(nullptr, &test::BackendHost());  // the first platform still makes windows
    form.Show();
    EXPECT_NE(form.Peer(), nullptr);
}

TEST(Win32Resources, TForm1IsTheFormDescriptionAsItIs) {
    std::ifstream file(ZANTEREL_FORM_FILE, std::ios::binary);
    ASSERT_TRUE(file) << "cannot read " << ZANTEREL_FORM_FILE;
    std::ostringstream text;
    text << file.rdbuf();
    const auto found = test::BackendPlatform().FindDescription("TFORM1");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(std::string(*found), text.str());
    EXPECT_FALSE(test::BackendPlatform().FindDescription("TFORM2").has_value());
}

}  // namespace
