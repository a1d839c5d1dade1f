// SPDX-License-Identifier: MIT
#include "Win32FormPeer.h"

#include <algorithm>
#include <string>
#include <utility>

#include "Dpi.h"
#include "FaultInjection.h"
#include "WideText.h"
#include "Win32ControlPeer.h"
#include "Win32Placement.h"
#include "Win32Platform.h"
#include "framework/Errors.h"
#include "framework/Form.h"

namespace framework::win32 {
namespace {

constexpr const wchar_t* WindowClass = FormWindowClass;
// Children are clipped so the scene, drawn over the whole client area, never
// paints over a native control.
constexpr DWORD FormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD FormExStyle = 0;

// Where a window goes: its whole rectangle in device pixels, and the DPI of
// the monitor that rectangle was measured for.
struct TPlacement {
    RECT Window;
    UINT Dpi;
};

// Finds the monitor that holds a point given in logical units.
struct TMonitorSearch {
    POINT Logical;
    bool Found = false;
    UINT Dpi = BaseDpi;
    POINT Device{};
};

BOOL CALLBACK searchMonitor(HMONITOR Monitor, HDC, LPRECT, LPARAM Data) {
    auto& search = *reinterpret_cast<TMonitorSearch*>(Data);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(Monitor, &info)) return TRUE;
    const UINT dpi = monitorDpi(Monitor);
    const std::optional<POINT> device = devicePointOn(search.Logical, info.rcMonitor, dpi);
    if (!device) return TRUE;
    search.Found = true;
    search.Dpi = dpi;
    search.Device = *device;
    return FALSE;
}

// Code may set a form's geometry to any int: held to what a description may
// set, nothing on the way to the window overflows.
int clientExtent(int Logical) { return std::clamp(Logical, 1, static_cast<int>(MaxLogicalExtent)); }
int screenCoordinate(int Logical) { return std::clamp(Logical, -MaxScreenCoordinate, MaxScreenCoordinate); }

SIZE windowSizeFor(const TForm& Form, UINT Dpi) {
    RECT frame{0, 0, toPixels(clientExtent(Form.ClientWidth), Dpi), toPixels(clientExtent(Form.ClientHeight), Dpi)};
    clientToWindowRect(frame, FormStyle, FormExStyle, Dpi);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

// The window of Form with its top-left corner at (Left, Top), logical units.
TPlacement placeAt(const TForm& Form, int Left, int Top) {
    TMonitorSearch search{{screenCoordinate(Left), screenCoordinate(Top)}};
    EnumDisplayMonitors(nullptr, nullptr, searchMonitor, reinterpret_cast<LPARAM>(&search));
    if (!search.Found) {
        // Off every monitor: measure from the primary one, whose origin is (0, 0).
        search.Dpi = monitorDpi(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY));
        search.Device = {toPixels(search.Logical.x, search.Dpi), toPixels(search.Logical.y, search.Dpi)};
    }
    const SIZE size = windowSizeFor(Form, search.Dpi);
    return {{search.Device.x, search.Device.y, search.Device.x + size.cx, search.Device.y + size.cy}, search.Dpi};
}

TPlacement placeWindow(const TForm& Form) {
    if (Form.Position == TFormPosition::Designed) return placeAt(Form, Form.Left, Form.Top);
    const HMONITOR primary = MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
    const UINT dpi = monitorDpi(primary);
    const SIZE size = windowSizeFor(Form, dpi);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(primary, &info);
    const RECT& work = info.rcWork;
    const long left = work.left + (work.right - work.left - size.cx) / 2;
    const long top = work.top + (work.bottom - work.top - size.cy) / 2;
    return {{left, top, left + size.cx, top + size.cy}, dpi};
}

std::string lastErrorText() { return "error " + std::to_string(GetLastError()); }

HICON loadMainIcon(int SizeMetric) {
    // The executable's own icon when it carries one; otherwise Windows' default.
    if (FindOwnResource(L"MAINICON", RT_GROUP_ICON, "the program's icon") == nullptr) return nullptr;
    const auto icon =
        RequestRefused("LoadImage")
            ? nullptr
            : static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON,
                                            GetSystemMetrics(SizeMetric), GetSystemMetrics(SizeMetric), LR_SHARED));
    if (icon == nullptr) throw TPlatformError("cannot load the program's icon (LoadImage, " + lastErrorText() + ")");
    return icon;
}

TAlphaColor windowBackground() {
    // A COLORREF is 0x00BBGGRR.
    const TAlphaColor face = GetSysColor(COLOR_BTNFACE);
    return 0xFF000000u | (face & 0xFFu) << 16 | (face & 0xFF00u) | (face >> 16 & 0xFFu);
}

}  // namespace

void TWin32FormPeer::RegisterWindowClass() {
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    description.lpfnWndProc = windowProc;
    description.hInstance = GetModuleHandleW(nullptr);
    description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    description.hIcon = loadMainIcon(SM_CXICON);
    description.hIconSm = loadMainIcon(SM_CXSMICON);
    description.lpszClassName = WindowClass;
    if ((RequestRefused("RegisterClassEx") ? 0 : RegisterClassExW(&description)) == 0)
        throw TPlatformError("cannot register the window class of forms (" + lastErrorText() + ")");
}

void TWin32FormPeer::UnregisterWindowClass() noexcept { UnregisterClassW(WindowClass, GetModuleHandleW(nullptr)); }

TWin32FormPeer::TWin32FormPeer(TWin32Platform& APlatform, TForm& AForm) : platform_(APlatform), form_(AForm) {
    const TPlacement place = placeWindow(form_);
    dpi_ = place.Dpi;
    const std::wstring caption = toUtf16(form_.Caption());
    if (!RequestRefused("CreateWindowEx"))
        CreateWindowExW(FormExStyle, WindowClass, caption.c_str(), FormStyle, place.Window.left, place.Window.top,
                        place.Window.right - place.Window.left, place.Window.bottom - place.Window.top, nullptr,
                        nullptr, GetModuleHandleW(nullptr), this);  // WM_NCCREATE stores the handle in window_
    if (window_ == nullptr)
        throw TPlatformError("cannot make the window of form '" + form_.Name() + "' (CreateWindowEx, " +
                             lastErrorText() + ")");
    fitWindowDpi();
}

void TWin32FormPeer::fitWindowDpi() {
    // Windows may have put the window on a monitor of another DPI than the one
    // its place was measured on: size it for the DPI it has.
    if (const UINT actual = windowDpi(window_); actual != dpi_) {
        dpi_ = actual;
        const SIZE size = windowSizeFor(form_, dpi_);
        SetWindowPos(window_, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    scene_->Dpi = dpi_;
}

TWin32FormPeer::~TWin32FormPeer() {
    if (window_ == nullptr) return;
    // The peer is going: messages sent while the window is destroyed must not
    // reach it.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
}

void TWin32FormPeer::SetCaption(std::string_view Caption) {
    if (!(RequestRefused("SetWindowText") ? FALSE : SetWindowTextW(window_, toUtf16(Caption).c_str())))
        throw TPlatformError("cannot show the caption of form '" + form_.Name() + "' (SetWindowText, " +
                             lastErrorText() + ")");
}

void TWin32FormPeer::Show(bool Activate) {
    ShowWindow(window_, Activate ? SW_SHOW : SW_SHOWNA);
    UpdateWindow(window_);
}

bool TWin32FormPeer::Active() const { return GetForegroundWindow() == window_; }

void TWin32FormPeer::Hide() { ShowWindow(window_, SW_HIDE); }

TSize TWin32FormPeer::WindowSize() const { return logicalWindowSize(windowSizeFor(form_, dpi_), dpi_); }

void TWin32FormPeer::MoveTo(int Left, int Top) {
    const TPlacement place = placeAt(form_, Left, Top);
    dpi_ = place.Dpi;
    SetWindowPos(window_, nullptr, place.Window.left, place.Window.top, place.Window.right - place.Window.left,
                 place.Window.bottom - place.Window.top, SWP_NOZORDER | SWP_NOACTIVATE);
    fitWindowDpi();
}

float TWin32FormPeer::Scale() const { return static_cast<float>(dpi_) / BaseDpi; }

namespace {

// The canvas of a form's scene. Its back buffer, and with it Direct2D, is made
// when the first scene begins, not with the window: a form nothing is drawn on
// never loads Direct2D, which costs a window's start-up dearly (under Wine it
// brings in Direct3D and a software OpenGL renderer: seconds and 300 MiB).
class TSceneCanvasPeer final : public TCanvasPeer {
public:
    TSceneCanvasPeer(TWin32Platform& APlatform, HWND AWindow, std::shared_ptr<TSceneBuffer> AScene)
        : platform_(APlatform), window_(AWindow), scene_(std::move(AScene)) {}

    float Width() const override { return logical(&RECT::right); }
    float Height() const override { return logical(&RECT::bottom); }

    bool BeginScene() override {
        if (scene_->Surface == nullptr) {
            RECT client{};
            if (!GetClientRect(window_, &client)) return false;  // the window is gone
            // Transparent: the scene is a layer over the window's background,
            // so what it holds is only what was drawn on it.
            scene_->Surface = std::make_shared<TRasterSurface>(platform_.Direct2D(), client.right, client.bottom,
                                                               scene_->Dpi, TAlphaColors::Null);
            // A finished scene is shown at the next paint.
            scene_->Canvas = std::make_unique<TWin32CanvasPeer>(
                scene_->Surface, [window = window_] { InvalidateRect(window, nullptr, FALSE); });
        }
        return scene_->Canvas->BeginScene();
    }
    void DrawLine(TPointF P1, TPointF P2, float Opacity, const TStrokeBrush& Brush) override {
        scene_->Canvas->DrawLine(P1, P2, Opacity, Brush);
    }
    void EndScene() override {
        if (scene_->Canvas != nullptr) scene_->Canvas->EndScene();
    }
    TSize PixelSize() const override {
        if (scene_->Canvas != nullptr) return scene_->Canvas->PixelSize();
        RECT client{};
        if (!GetClientRect(window_, &client)) return {};
        return {client.right, client.bottom};
    }
    TAlphaColor Pixel(int X, int Y) const override {
        // Before the first scene nothing was drawn: every pixel is clear.
        return scene_->Canvas != nullptr ? scene_->Canvas->Pixel(X, Y) : TAlphaColor{0};
    }

private:
    // The client area's extent in logical units, whether or not the back
    // buffer exists yet; 0 once the window is gone.
    float logical(LONG RECT::*Edge) const {
        if (scene_->Canvas != nullptr) return Edge == &RECT::right ? scene_->Canvas->Width() : scene_->Canvas->Height();
        RECT client{};
        if (!GetClientRect(window_, &client)) return 0;
        return static_cast<float>(client.*Edge) * BaseDpi / static_cast<float>(scene_->Dpi);
    }

    TWin32Platform& platform_;
    HWND window_;
    std::shared_ptr<TSceneBuffer> scene_;
};

}  // namespace

std::unique_ptr<TCanvasPeer> TWin32FormPeer::CreateCanvas() {
    // The handle is copied and the buffer shared: the canvas may outlive the window.
    return std::make_unique<TSceneCanvasPeer>(platform_, window_, scene_);
}

void TWin32FormPeer::SetTabOrder(const std::vector<TControlPeer*>& Peers) {
    HWND previous = HWND_TOP;
    for (TControlPeer* peer : Peers) {
        const HWND view = static_cast<TWin32ControlPeer*>(peer)->Handle();
        SetWindowPos(view, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = view;
    }
}

void TWin32FormPeer::InsertInTabOrder(TControlPeer& Peer, TControlPeer* Previous, TControlPeer* /*Next*/) {
    // The dialog manager's Tab follows the window order: one move puts the view there.
    const HWND after = Previous != nullptr ? static_cast<TWin32ControlPeer*>(Previous)->Handle() : HWND_TOP;
    SetWindowPos(static_cast<TWin32ControlPeer&>(Peer).Handle(), after, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

LRESULT CALLBACK TWin32FormPeer::windowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    if (Message == WM_NCCREATE) {
        auto* peer = static_cast<TWin32FormPeer*>(reinterpret_cast<CREATESTRUCTW*>(LParam)->lpCreateParams);
        peer->window_ = Window;
        SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(peer));
        enableFrameScaling(Window);
    }
    auto* peer = reinterpret_cast<TWin32FormPeer*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
    if (peer == nullptr) return DefWindowProcW(Window, Message, WParam, LParam);
    return peer->handleMessage(Message, WParam, LParam);
}

LRESULT TWin32FormPeer::handleMessage(UINT Message, WPARAM WParam, LPARAM LParam) {
    const HWND window = window_;
    switch (Message) {
        case WM_CLOSE:
            // The form decides what closing means; the main form ends the
            // application, which destroys the window.
            CallGuarded(platform_, &form_, [this] { form_.PeerCloseRequested(); });
            return 0;
        case WM_GETDPISCALEDSIZE:
            return scaledWindowSize(static_cast<UINT>(WParam), *reinterpret_cast<SIZE*>(LParam)) ? TRUE : FALSE;
        case WM_DPICHANGED:
            takeDpi(HIWORD(WParam), *reinterpret_cast<const RECT*>(LParam));
            return 0;
        case WM_SIZE:
            if (WParam == SIZE_RESTORED && restoredClient_) {
                // The first restore after a DPI change while minimised or maximised.
                const SIZE wanted = *restoredClient_;
                restoredClient_.reset();
                fitClientSize(wanted);
            }
            if (WParam != SIZE_MINIMIZED) followClientSize();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the back buffer covers the whole client area
        case WM_PAINT:
            paint();
            return 0;
        case WM_COMMAND:
            // Any program may post WM_COMMAND naming any window: a notification
            // goes back only to one of this form's own views, never elsewhere.
            if (LParam != 0) {
                if (const HWND view = reinterpret_cast<HWND>(LParam); ownView(view) != nullptr)
                    SendMessageW(view, ReflectedCommand, WParam, LParam);
                return 0;
            }
            break;
        case WM_NOTIFY:
            // A header sent from another thread or process, or posted, is not
            // to be read: only this thread's own notifications go back.
            if (LParam != 0 && !InSendMessage()) {
                const HWND view = reinterpret_cast<const NMHDR*>(LParam)->hwndFrom;
                if (ownView(view) != nullptr) return SendMessageW(view, ReflectedNotify, WParam, LParam);
            }
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(WParam) == WA_INACTIVE) {
                const HWND focus = GetFocus();
                if (focus == window)
                    lastFocus_ = nullptr;
                else if (focus != nullptr && IsChild(window, focus))
                    lastFocus_ = focus;
            }
            break;
        case WM_SETFOCUS:
            if (!keepFocus_) focusControl();
            return 0;
        case WM_NCDESTROY:
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            window_ = nullptr;
            break;
        default:
            break;
    }
    return DefWindowProcW(window, Message, WParam, LParam);
}

namespace {

// A client area of Client pixels at OldDpi, the same logical size at NewDpi;
// each side rounded on its own, as at creation.
SIZE scaledClient(SIZE Client, UINT OldDpi, UINT NewDpi) {
    const double scale = static_cast<double>(BaseDpi) / OldDpi;
    return {toPixels(Client.cx * scale, NewDpi), toPixels(Client.cy * scale, NewDpi)};
}

SIZE frameSize(UINT Dpi) {
    RECT frame{0, 0, 0, 0};
    clientToWindowRect(frame, FormStyle, FormExStyle, Dpi);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

}  // namespace

SIZE TWin32FormPeer::clientSizeAt(UINT NewDpi) const {
    RECT client{};
    GetClientRect(window_, &client);
    return scaledClient({client.right, client.bottom}, dpi_, NewDpi);
}

bool TWin32FormPeer::scaledWindowSize(UINT NewDpi, SIZE& Size) const {
    // Unanswered, Windows scales the whole window by the ratio of the DPIs,
    // frame included; the frame does not grow that way, so the client area
    // would miss its logical size by a few pixels. As at creation: the client
    // area scaled first, then the frame for NewDpi around it.
    if (NewDpi == 0 || IsIconic(window_)) return false;
    const SIZE client = clientSizeAt(NewDpi);
    const SIZE frame = frameSize(NewDpi);
    Size = {client.cx + frame.cx, client.cy + frame.cy};
    return true;
}

void TWin32FormPeer::takeDpi(UINT NewDpi, const RECT& Suggested) {
    const bool minimized = IsIconic(window_) != FALSE;
    const bool maximized = IsZoomed(window_) != FALSE;
    const SIZE wanted = clientSizeAt(NewDpi);
    if (minimized || maximized) scaleRestoredWindow(NewDpi);
    dpi_ = NewDpi;
    if (minimized) {
        // No client area to follow: the back buffer keeps the scene as it is
        // until the window is restored, and WM_SIZE fits it then.
        scene_->Dpi = dpi_;
    } else {
        // Exactly the rectangle Windows suggests: it keeps the window under
        // the pointer while it is dragged from one monitor to another.
        SetWindowPos(window_, nullptr, Suggested.left, Suggested.top, Suggested.right - Suggested.left,
                     Suggested.bottom - Suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        if (!maximized) fitClientSize(wanted);
        followClientSize();  // the size may be the same, the DPI is not
    }
    CallGuarded(platform_, &form_, [this] { form_.PeerScaleChanged(); });
    InvalidateRect(window_, nullptr, FALSE);
}

void TWin32FormPeer::scaleRestoredWindow(UINT NewDpi) {
    // Minimised or maximised, the window's rectangle is not the one it is
    // restored to, which SetWindowPos leaves as it was: scaled here, so the
    // restored client area keeps its logical size.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(window_, &placement)) return;
    RECT& normal = placement.rcNormalPosition;
    const SIZE oldFrame = frameSize(dpi_);
    const SIZE client = scaledClient(
        {normal.right - normal.left - oldFrame.cx, normal.bottom - normal.top - oldFrame.cy}, dpi_, NewDpi);
    const SIZE frame = frameSize(NewDpi);
    normal.right = normal.left + client.cx + frame.cx;
    normal.bottom = normal.top + client.cy + frame.cy;
    SetWindowPlacement(window_, &placement);
    restoredClient_ = client;
}

void TWin32FormPeer::fitClientSize(SIZE Wanted) {
    // The window was sized for a client area of Wanted inside the frame for
    // its DPI. Where the frame drawn is another one (Wine draws every frame
    // at the system DPI) the window is set right by the difference, in its
    // place, so the client area keeps its logical size.
    RECT client{};
    if (!GetClientRect(window_, &client) || (client.right == Wanted.cx && client.bottom == Wanted.cy)) return;
    RECT window{};
    GetWindowRect(window_, &window);
    SetWindowPos(window_, nullptr, 0, 0, window.right - window.left + Wanted.cx - client.right,
                 window.bottom - window.top + Wanted.cy - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWin32FormPeer::followClientSize() {
    RECT client{};
    GetClientRect(window_, &client);
    scene_->Dpi = dpi_;
    if (scene_->Surface != nullptr)
        CallGuarded(platform_, &form_, [&] { scene_->Surface->Resize(client.right, client.bottom, dpi_); });
}

void TWin32FormPeer::paint() {
    PAINTSTRUCT paint{};
    const HDC dc = RequestRefused("BeginPaint") ? nullptr : BeginPaint(window_, &paint);
    if (dc == nullptr) {
        // Nothing can be painted now. The region is let go, or WM_PAINT
        // would come back at once; the next change paints again.
        ValidateRect(window_, nullptr);
        // Reported once, as a failed presentation is.
        if (!std::exchange(paintFailed_, true))
            CallGuarded(platform_, &form_, [this] {
                throw TPlatformError("cannot paint the window of form '" + form_.Name() + "' (BeginPaint)");
            });
        return;
    }
    if (scene_->Surface == nullptr) {
        // Nothing was ever drawn on the scene: the background alone, through
        // GDI, with no Direct2D loaded for it.
        FillRect(dc, &paint.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
        EndPaint(window_, &paint);
        return;
    }
    if (!paintFailed_) {
        try {
            if (presenter_ == nullptr) presenter_ = std::make_unique<TWindowPresenter>(platform_.Direct2D());
            RECT client{};
            GetClientRect(window_, &client);
            presenter_->Present(dc, client, *scene_->Surface, windowBackground());
        } catch (...) {
            // Set before the report: its message box runs a modal loop that
            // paints this window again.
            paintFailed_ = true;
            platform_.ReportException(&form_);
        }
    }
    // After a failure, reported once, the window is painted plainly: another
    // report at every paint would bury the person in messages.
    if (paintFailed_) FillRect(dc, &paint.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
    EndPaint(window_, &paint);
}

TWin32ControlPeer* TWin32FormPeer::ownView(HWND Window) const {
    if (Window == nullptr || GetAncestor(Window, GA_PARENT) != window_) return nullptr;
    for (std::size_t i = 0; i < form_.ControlCount(); ++i) {
        auto* peer = static_cast<TWin32ControlPeer*>(form_.Controls(i)->Peer());
        if (peer != nullptr && peer->Handle() == Window) return peer;
    }
    return nullptr;
}

bool TWin32FormPeer::HandleFocusKey(const MSG& Message) {
    if (Message.message != WM_KEYDOWN || Message.wParam != VK_TAB || GetKeyState(VK_MENU) < 0) return false;
    // Only a view of one of this program's forms: a window of the form class
    // whose procedure is this one.
    const HWND root = GetAncestor(Message.hwnd, GA_ROOT);
    if (root == nullptr || GetWindowLongPtrW(root, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(windowProc))
        return false;
    auto* form = reinterpret_cast<TWin32FormPeer*>(GetWindowLongPtrW(root, GWLP_USERDATA));
    TWin32ControlPeer* view = form != nullptr ? form->ownView(Message.hwnd) : nullptr;
    if (view == nullptr) return false;
    const TFocusKey key = FocusKeyFor(GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0);
    return FocusKeyPressed(form->platform_, view->Control(), key);
}

void TWin32FormPeer::focusControl() {
    HWND target = lastFocus_;
    // A view hidden, disabled or gone since it had the focus takes no keys.
    if (target == nullptr || ownView(target) == nullptr || !IsWindowVisible(target) || !IsWindowEnabled(target))
        target = GetNextDlgTabItem(window_, nullptr, FALSE);
    if (target != nullptr) SetFocus(target);
}

HWND TWin32FormPeer::FocusedView() const {
    const HWND focus = GetFocus();
    if (focus != nullptr && GetAncestor(focus, GA_ROOT) == window_) return focus == window_ ? nullptr : focus;
    return lastFocus_;
}

void TWin32FormPeer::TakeFocusFrom(HWND View) {
    if (lastFocus_ == View) lastFocus_ = nullptr;
    if (GetFocus() != View) return;
    keepFocus_ = true;
    SetFocus(window_);
    keepFocus_ = false;
}

}  // namespace framework::win32
