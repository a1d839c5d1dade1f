// SPDX-License-Identifier: MIT
// The C++ library's own failures (a string or a vector asked to grow past its
// largest size, a position past a string's end, ...), thrown as exceptions of
// this file rather than as std::length_error, std::out_of_range and their kin.
//
// The library throws them from one file of its own whose every function makes
// one of those classes, and each of those classes holds its message in the old
// reference-counted string, which comes whole: 50 KB of the 32-bit executable,
// for failures that only a fault in the program or a request for gigabytes can
// cause. The link renames the library's functions to the ones below
// (CMakeLists.txt), so that file is never linked. Each failure is still
// thrown, with the library's own message, as a std::exception: what every
// handler of the program catches (the application's, the terminate handler).
// The failures without a message are thrown as the library throws them.
#include <cstdarg>
#include <cstddef>
#include <exception>
#include <new>
#include <typeinfo>

namespace framework::win32 {
namespace {

// A failure of the C++ library, with its message. Holds the message itself,
// so that making and copying one neither allocates nor throws.
class TLibraryError : public std::exception {
public:
    explicit TLibraryError(const char* Message) noexcept { append(Message); }

    // The library's message format, which knows %s, %zu and %% (as the
    // library's own formatter does).
    TLibraryError(const char* Format, va_list Arguments) noexcept {
        for (const char* at = Format; *at != '\0'; ++at) {
            if (at[0] == '%' && at[1] == 's') {
                append(va_arg(Arguments, const char*));
                ++at;
            } else if (at[0] == '%' && at[1] == 'z' && at[2] == 'u') {
                appendNumber(va_arg(Arguments, std::size_t));
                at += 2;
            } else if (at[0] == '%' && at[1] == '%') {
                append("%");
                ++at;
            } else {
                const char c[2] = {*at, '\0'};
                append(c);
            }
        }
    }

    const char* what() const noexcept override { return message_; }

private:
    void append(const char* Text) noexcept {
        for (; Text != nullptr && *Text != '\0' && length_ < sizeof message_ - 1; ++Text) message_[length_++] = *Text;
        message_[length_] = '\0';
    }
    void appendNumber(std::size_t Value) noexcept {
        char digits[24];
        char* first = digits + sizeof digits;
        *--first = '\0';
        do {
            *--first = static_cast<char>('0' + Value % 10);
            Value /= 10;
        } while (Value != 0);
        append(first);
    }

    char message_[256] = "";
    std::size_t length_ = 0;
};

}  // namespace
}  // namespace framework::win32

using framework::win32::TLibraryError;

// The names the link gives the library's functions (std::__throw_length_error
// and the rest, as the compiler encodes them).
// NOLINTBEGIN(bugprone-reserved-identifier, readability-identifier-naming)
#define ZANTEREL_LIBRARY_ERROR(name) \
    extern "C" [[noreturn]] __attribute__((used)) void name(const char* Message) { throw TLibraryError(Message); }
ZANTEREL_LIBRARY_ERROR(__wrap__ZSt19__throw_logic_errorPKc)
ZANTEREL_LIBRARY_ERROR(__wrap__ZSt20__throw_domain_errorPKc)
ZANTEREL_LIBRARY_ERROR(__wrap__ZSt24__throw_invalid_argumentPKc)
ZANTEREL_LIBRARY_ERROR(__wrap__ZSt20__throw_length_errorPKc)
ZANTEREL_LIBRARY_ERROR(__wrap__ZSt20__throw_out_of_rangePKc)
ZANTEREL_LIBRARY_ERROR(__wrap__ZSt21__throw_runtime_errorPKc)
ZANTEREL_LIBRARY_ERROR(__wrap__ZSt19__throw_range_errorPKc)
ZANTEREL_LIBRARY_ERROR(__wrap__ZSt22__throw_overflow_errorPKc)
ZANTEREL_LIBRARY_ERROR(__wrap__ZSt23__throw_underflow_errorPKc)
#undef ZANTEREL_LIBRARY_ERROR

extern "C" [[noreturn]] __attribute__((used)) void __wrap__ZSt24__throw_out_of_range_fmtPKcz(const char* Format, ...) {
    va_list arguments;
    va_start(arguments, Format);
    const TLibraryError error(Format, arguments);
    va_end(arguments);
    throw error;
}

extern "C" [[noreturn]] __attribute__((used)) void __wrap__ZSt17__throw_bad_allocv() { throw std::bad_alloc(); }
extern "C" [[noreturn]] __attribute__((used)) void __wrap__ZSt28__throw_bad_array_new_lengthv() {
    throw std::bad_array_new_length();
}
extern "C" [[noreturn]] __attribute__((used)) void __wrap__ZSt16__throw_bad_castv() { throw std::bad_cast(); }
extern "C" [[noreturn]] __attribute__((used)) void __wrap__ZSt18__throw_bad_typeidv() { throw std::bad_typeid(); }
extern "C" [[noreturn]] __attribute__((used)) void __wrap__ZSt21__throw_bad_exceptionv() { throw std::bad_exception(); }
// NOLINTEND(bugprone-reserved-identifier, readability-identifier-naming)
