// SPDX-License-Identifier: MIT
// The framework's exception types. Every failure the framework reports is
// one of these, with a message a person can act on.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

namespace framework {

// Base of every framework error. Its message is shared between copies, so
// copying one (as throwing does) never allocates and never throws. It derives
// from std::exception itself rather than std::runtime_error: in the statically
// linked Windows executable, std::runtime_error brings the C++ library's old
// reference-counted string with it, whole, 45 KB (BENCHMARKS.md).
class TError : public std::exception {
public:
    explicit TError(const std::string& Message) : message_(std::make_shared<const std::string>(Message)) {}
    explicit TError(const char* Message) : message_(std::make_shared<const std::string>(Message)) {}
    const char* what() const noexcept override { return message_->c_str(); }

private:
    std::shared_ptr<const std::string> message_;
};

// A fault in a form description: names the description, the line and the
// column (both from 1), and says what was expected.
class TDescriptionError : public TError {
public:
    TDescriptionError(std::string Source, int Line, int Column, std::string Detail);
    const std::string& Source() const { return source_; }
    int Line() const { return line_; }
    int Column() const { return column_; }
    // The message without the "SOURCE:LINE:COL: " prefix.
    const std::string& Detail() const { return detail_; }

private:
    std::string source_;
    int line_;
    int column_;
    std::string detail_;
};

// Drawing on a canvas that is not ready for it.
class TCanvasError : public TError {
public:
    using TError::TError;
};

// The platform could not do what was asked (no display, no window, ...).
class TPlatformError : public TError {
public:
    using TError::TError;
};

// Text from outside (a name, a string, a number as written) as a message
// quotes it: whole up to 64 characters, else its first 64 and "...", so one
// message stays one readable line whatever a description holds. Never cuts
// a UTF-8 sequence in two.
std::string ShortForMessage(std::string_view Text);

// A number as messages write codes and addresses: in hexadecimal, upper case,
// in at least Digits digits (HexText(0x2A, 4) is "002A").
std::string HexText(std::uint64_t Value, int Digits);

// The message of an exception, for reports: what() or a fallback.
std::string ExceptionMessage(const std::exception_ptr& Error);

}  // namespace framework
