// SPDX-License-Identifier: MIT
#include "WideText.h"

#include <windows.h>

#include <climits>

#include "framework/Errors.h"

namespace framework::win32 {
namespace {

// Converts text both ways between the framework's UTF-8 and the UTF-16 of Windows. Each conversion
// asks Windows for the length first, then fills a string of that size. The control-text pair
// builds on the plain pair and adds or drops carriage returns on the UTF-16 side. Text longer than
// an int can count raises TPlatformError before Windows is called.
int checkedLength(std::size_t Length) {
    if (Length > static_cast<std::size_t>(INT_MAX))
        throw TPlatformError("text of " + std::to_string(Length) + " units is too long for Windows to convert");
    return static_cast<int>(Length);
}

}  // namespace

std::wstring toUtf16(std::string_view Utf8) {
    // Windows treats a length of zero as an error, so empty text is answered here.
    if (Utf8.empty()) return {};
    const int length = checkedLength(Utf8.size());
    std::wstring result(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), length, nullptr, 0)),
                        L'\0');
    MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), length, result.data(), static_cast<int>(result.size()));
    return result;
}

std::string toUtf8(std::wstring_view Utf16) {
    if (Utf16.empty()) return {};
    const int length = checkedLength(Utf16.size());
    std::string result(
        static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, Utf16.data(), length, nullptr, 0, nullptr, nullptr)),
        '\0');
    WideCharToMultiByte(CP_UTF8, 0, Utf16.data(), length, result.data(), static_cast<int>(result.size()), nullptr,
                        nullptr);
    return result;
}

std::wstring toControlText(std::string_view Text) {
    const std::wstring wide = toUtf16(Text);
    std::wstring result;
    result.reserve(wide.size() + wide.size() / 8);
    for (std::size_t i = 0; i < wide.size(); ++i) {
        if (wide[i] == L'\n' && (i == 0 || wide[i - 1] != L'\r')) result += L'\r';
        result += wide[i];
    }
    return result;
}

std::string fromControlText(std::wstring_view Text) {
    std::wstring result;
    result.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size(); ++i) {
        // A carriage return goes only when a line feed follows: "\r\r\n" becomes "\r\n", and one
        // at the very end stays.
        if (Text[i] == L'\r' && i + 1 < Text.size() && Text[i + 1] == L'\n') continue;
        result += Text[i];
    }
    return toUtf8(result);
}

}  // namespace framework::win32
