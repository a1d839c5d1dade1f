// Form1 written directly with the Win32 API: a window titled "Form1" at
// (750, 360) whose client area is 368 x 180, holding one multi-line edit
// control at (120, 56), 137 x 65, in the system's message font. Closing the
// window ends the program. The benchmark runs it at 96 DPI, where logical
// units and pixels are the same.
#include <windows.h>
#include <commctrl.h>

namespace {

constexpr DWORD FormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD EditStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;

HWND memo = nullptr;
HFONT memoFont = nullptr;

LRESULT CALLBACK formProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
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

    memo = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", EditStyle, 120, 56, 137, 65, form, nullptr, instance, nullptr);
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
