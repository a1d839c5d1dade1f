// SPDX-License-Identifier: MIT
// probe: looks at a running program's window from outside, through the
// Win32 API, for the end-to-end tests; and sends it WM_DPICHANGED, which
// Wine never sends since it does not move windows between monitors.
//
//   probe info TITLE           the window, its client area, DPI and memo
//   probe dpichange TITLE DPI  what Windows sends when the window moves to a
//                              monitor of DPI: the new DPI and a suggested
//                              rectangle for the same logical client size
//   probe accessible TITLE     what a screen reader asks through MSAA
//                              (AccessibleObjectFromWindow) of the window's
//                              client area and of the memo: role, name, value
//   probe focus TITLE          the control that has the keyboard focus in
//                              the window's thread: its class and its text
//
// Prints key=value lines; exits 1 with a message when the window is missing.
#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <utility>

namespace {

int fail(const char* message) {
    std::fprintf(stderr, "probe: %s\n", message);
    return 1;
}

// The first edit control among the window's children. Compared by name: the
// common controls 6 register the class under a versioned name ending "!Edit".
BOOL CALLBACK findEditChild(HWND child, LPARAM found) {
    wchar_t name[64]{};
    GetClassNameW(child, name, 64);
    const wchar_t* bang = std::wcsrchr(name, L'!');
    if (_wcsicmp(bang != nullptr ? bang + 1 : name, L"Edit") != 0) return TRUE;
    *reinterpret_cast<HWND*>(found) = child;
    return FALSE;
}

HWND findEdit(HWND window) {
    HWND edit = nullptr;
    EnumChildWindows(window, findEditChild, reinterpret_cast<LPARAM>(&edit));
    return edit;
}

void printRect(const char* key, const RECT& r) {
    std::printf("%s=%ld,%ld,%ld,%ld\n", key, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// The height of a line of the edit control's text, in pixels: it follows
// the control's font. Measured on two lines of text of its own; the
// control's text is put back afterwards.
int lineHeight(HWND edit) {
    static wchar_t saved[4096];
    SendMessageW(edit, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(saved));
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"A\r\nB"));
    const LRESULT first = SendMessageW(edit, EM_POSFROMCHAR, 0, 0);
    const LRESULT second = SendMessageW(edit, EM_POSFROMCHAR, 3, 0);
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(saved));
    return static_cast<short>(HIWORD(second)) - static_cast<short>(HIWORD(first));
}

int info(HWND window) {
    RECT frame{};
    GetWindowRect(window, &frame);
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    printRect("window", frame);
    std::printf("client=%ld,%ld,%ld,%ld\n", origin.x, origin.y, client.right, client.bottom);
    const HWND edit = findEdit(window);
    if (edit == nullptr) return fail("the window holds no edit control");
    RECT memo{};
    GetWindowRect(edit, &memo);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&memo), 2);
    printRect("memo", memo);
    std::printf("line_height=%d\n", lineHeight(edit));
    return 0;
}

// The rectangle Windows suggests keeps the window's place and holds the
// client area scaled to the new DPI inside the frame the window will have.
// Wine draws every frame at the system DPI, whatever the window's DPI, so
// that frame is the one the window has now.
//
// Windows passes the rectangle by pointer; for another process it must lie
// in that process's memory.
int dpiChange(HWND window, UINT dpi) {
    using TGetDpiForWindow = UINT(WINAPI*)(HWND);
    const auto getDpi = reinterpret_cast<TGetDpiForWindow>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpi == nullptr) return fail("this Windows has no per-monitor DPI functions");
    const UINT oldDpi = getDpi(window);
    RECT frame{};
    GetWindowRect(window, &frame);
    RECT client{};
    GetClientRect(window, &client);
    const int frameWidth = frame.right - frame.left - client.right;
    const int frameHeight = frame.bottom - frame.top - client.bottom;
    const RECT suggested{
        frame.left, frame.top,
        frame.left + frameWidth + MulDiv(client.right, static_cast<int>(dpi), static_cast<int>(oldDpi)),
        frame.top + frameHeight + MulDiv(client.bottom, static_cast<int>(dpi), static_cast<int>(oldDpi))};

    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId);
    if (process == nullptr) return fail("cannot open the window's process");
    void* remote = VirtualAllocEx(process, nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (remote == nullptr || !WriteProcessMemory(process, remote, &suggested, sizeof suggested, nullptr))
        return fail("cannot write the suggested rectangle into the window's process");
    printRect("suggested", suggested);
    std::fflush(stdout);
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(remote));
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return info(window);
}

// Prints KEY_role, KEY_name and KEY_value of the accessible object of the
// window's OBJID part, as MSAA answers them (the role as a number, the
// strings as UTF-8; "-" for a string the object does not give).
bool printAccessible(const char* key, HWND window, LONG part) {
    IAccessible* object = nullptr;
    // __uuidof: the IID_IAccessible of MinGW-w64's import library is not IAccessible's.
    const HRESULT found = AccessibleObjectFromWindow(window, static_cast<DWORD>(part), __uuidof(IAccessible),
                                                     reinterpret_cast<void**>(&object));
    if (FAILED(found) || object == nullptr) {
        std::printf("%s_error=0x%08lx\n", key, static_cast<unsigned long>(found));
        return false;
    }
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT role{};
    if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4) std::printf("%s_role=%ld\n", key, role.lVal);
    using TGetter = HRESULT (STDMETHODCALLTYPE IAccessible::*)(VARIANT, BSTR*);
    const std::pair<const char*, TGetter> strings[] = {{"name", &IAccessible::get_accName},
                                                       {"value", &IAccessible::get_accValue}};
    for (const auto& [what, get] : strings) {
        BSTR text = nullptr;
        char utf8[1024] = "-";
        if (SUCCEEDED((object->*get)(self, &text)) && text != nullptr) {
            WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
            SysFreeString(text);
        }
        std::printf("%s_%s=%s\n", key, what, utf8);
    }
    object->Release();
    return true;
}

int accessible(HWND window) {
    CoInitialize(nullptr);
    const HWND edit = findEdit(window);
    if (edit == nullptr) return fail("the window holds no edit control");
    // The window's own object (OBJID_WINDOW) is left out: Wine answers no
    // role and no name for it.
    bool answered = printAccessible("form", window, OBJID_CLIENT);
    answered = printAccessible("memo", edit, OBJID_CLIENT) && answered;
    CoUninitialize();
    return answered ? 0 : fail("AccessibleObjectFromWindow answered no object for some part");
}

// The keyboard focus of the window's thread (GetGUIThreadInfo): the focused
// window's class, without the common controls' version prefix, and its text
// (asked with WM_GETTEXT, which reaches another process's control), each
// line break written as "\n"; both empty when nothing has the focus.
int focus(HWND window) {
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread))
        return fail("GetGUIThreadInfo answered nothing for the window's thread");
    wchar_t name[64]{};
    wchar_t text[512]{};
    if (thread.hwndFocus != nullptr) {
        GetClassNameW(thread.hwndFocus, name, 64);
        SendMessageW(thread.hwndFocus, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
    }
    const wchar_t* bang = std::wcsrchr(name, L'!');
    char utf8[1024]{};
    WideCharToMultiByte(CP_UTF8, 0, bang != nullptr ? bang + 1 : name, -1, utf8, sizeof utf8, nullptr, nullptr);
    std::printf("focus_class=%s\nfocus_text=", utf8);
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    for (const char* c = utf8; *c != '\0'; ++c) {
        if (*c == '\n')
            std::fputs("\\n", stdout);
        else if (*c != '\r')
            std::putchar(*c);
    }
    std::putchar('\n');
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return fail("usage: probe info|accessible|focus TITLE | probe dpichange TITLE DPI");
    const HWND window = FindWindowW(nullptr, argv[2]);
    if (window == nullptr) return fail("no window has that title");
    if (std::wcscmp(argv[1], L"info") == 0) return info(window);
    if (std::wcscmp(argv[1], L"accessible") == 0) return accessible(window);
    if (std::wcscmp(argv[1], L"focus") == 0) return focus(window);
    if (std::wcscmp(argv[1], L"dpichange") == 0 && argc == 4)
        return dpiChange(window, static_cast<UINT>(std::wcstoul(argv[3], nullptr, 10)));
    return fail("usage: probe info|accessible|focus TITLE | probe dpichange TITLE DPI");
}
