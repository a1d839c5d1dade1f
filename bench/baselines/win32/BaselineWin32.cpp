// SPDX-License-Identifier: MIT
// Form1 written directly with the Win32 API: a window titled "Form1" at
// (750, 360) whose client area is 368 x 180, holding one multi-line edit
// control at (120, 56), 137 x 65, in the system's message font. Closing the
// window ends the program. The benchmark runs it at 96 DPI, where logical
// units and pixels are the same.
//
// Built a second time with BASELINE_DIRECT2D, it paints its background through
// a Direct2D window render target instead of GDI: what Direct2D alone costs a
// window at start-up, measured apart from any framework.
#include <windows.h>

#include <commctrl.h>  // after windows.h, which it needs
#ifdef BASELINE_DIRECT2D
#include <d2d1.h>
#endif

namespace {

constexpr DWORD FormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD EditStyle =
    WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;

HWND memo = nullptr;
HFONT memoFont = nullptr;

#ifdef BASELINE_DIRECT2D
ID2D1Factory* factory = nullptr;
ID2D1HwndRenderTarget* target = nullptr;

void paintWithDirect2D(HWND window) {
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    if (target == nullptr) {
        RECT client;
        GetClientRect(window, &client);
        factory->CreateHwndRenderTarget(
            D2D1::RenderTargetProperties(),
            D2D1::HwndRenderTargetProperties(window, D2D1::SizeU(client.right, client.bottom)), &target);
    }
    if (target != nullptr) {
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        target->BeginDraw();
        target->Clear(D2D1::ColorF(GetRValue(face) / 255.0f, GetGValue(face) / 255.0f, GetBValue(face) / 255.0f));
        target->EndDraw();
    }
    EndPaint(window, &paint);
}
#endif

LRESULT CALLBACK formProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
#ifdef BASELINE_DIRECT2D
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            paintWithDirect2D(window);
            return 0;
#endif
        case WM_SETFOCUS:
            if (memo != nullptr) SetFocus(memo);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
#ifdef BASELINE_DIRECT2D
    if (FAILED(D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, &factory))) return 1;
#endif

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = formProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"BaselineForm";
    if (RegisterClassExW(&windowClass) == 0) return 1;

    RECT frame{0, 0, 368, 180};
    AdjustWindowRectEx(&frame, FormStyle, FALSE, 0);
    const HWND form = CreateWindowExW(0, L"BaselineForm", L"Form1", FormStyle, 750, 360, frame.right - frame.left,
                                      frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    if (form == nullptr) return 1;

    memo =
        CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", EditStyle, 120, 56, 137, 65, form, nullptr, instance, nullptr);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        memoFont = CreateFontIndirectW(&metrics.lfMessageFont);
        SendMessageW(memo, WM_SETFONT, reinterpret_cast<WPARAM>(memoFont), TRUE);
    }
    SendMessageW(memo, EM_SETLIMITTEXT, 0, 0);

    ShowWindow(form, SW_SHOW);
    UpdateWindow(form);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (memoFont != nullptr) DeleteObject(memoFont);
    return static_cast<int>(message.wParam);
}
