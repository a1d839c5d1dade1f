// SPDX-License-Identifier: MIT
// Text between the framework and Windows: the framework keeps UTF-8 with "\n"
// line breaks, Windows takes UTF-16, and the edit control "\r\n".
#pragma once

#include <string>
#include <string_view>

namespace framework::win32 {

// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD.
std::wstring toUtf16(std::string_view Utf8);
// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string toUtf8(std::wstring_view Utf16);

// The framework's text as the edit control keeps it: each "\n" becomes
// "\r\n" ("\r\n" already there stays as it is).
std::wstring toControlText(std::string_view Text);
// The edit control's text as the framework keeps it: "\r\n" becomes "\n".
std::string fromControlText(std::wstring_view Text);

}  // namespace framework::win32
