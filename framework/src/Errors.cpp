// SPDX-License-Identifier: MIT
#include "framework/Errors.h"

namespace framework {

TDescriptionError::TDescriptionError(std::string Source, int Line, int Column, std::string Detail)
    : TError(Source + ":" + std::to_string(Line) + ":" + std::to_string(Column) + ": " + Detail),
      source_(std::move(Source)),
      line_(Line),
      column_(Column),
      detail_(std::move(Detail)) {}

std::string ExceptionMessage(const std::exception_ptr& Error) {
    try {
        std::rethrow_exception(Error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception of unknown type";
    }
}

}  // namespace framework
