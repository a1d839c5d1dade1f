// SPDX-License-Identifier: MIT
// The C++ library's failures, which the Windows builds throw from
// LibraryErrors.cpp: each still a std::exception, with the library's message.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Runs standard library calls that must fail and checks that each failure is caught as
// std::exception with exactly the expected text. Each table row pairs a call with its message, and
// its Name becomes the test's suffix.
struct TLibraryFailure {
    const char* Name;
    std::function<void()> Fail;
    const char* Message;
};

class LibraryFailure : public ::testing::TestWithParam<TLibraryFailure> {};

TEST_P(LibraryFailure, IsAStdExceptionWithTheLibrarysMessage) {
    try {
        GetParam().Fail();
        // Reached only when the call returned normally, so a row that stops throwing cannot pass
        // unnoticed.
        FAIL() << "nothing thrown";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), GetParam().Message);
    }
}

// Positions and sizes the optimiser cannot see through.
volatile std::size_t five = 5;
// The second qualifier applies to the pointer, not the characters, so the null is read at run
// time.
const char* volatile noText = nullptr;

// With five at 5, substr starts past a length of 3, at asks for index 5 * 3 = 15, and reserve asks
// for 5 more than max_size().
INSTANTIATE_TEST_SUITE_P(
    Table, LibraryFailure,
    ::testing::Values(TLibraryFailure{"SubstrPastTheEnd", [] { (void)std::string("abc").substr(five); },
                                      "basic_string::substr: __pos (which is 5) > this->size() (which is 3)"},
                      TLibraryFailure{"AtPastTheEnd", [] { (void)std::string("abc").at(five * 3); },
                                      "basic_string::at: __n (which is 15) >= this->size() (which is 3)"},
                      TLibraryFailure{"VectorPastItsLargestSize",
                                      [] { std::vector<int>().reserve(std::vector<int>().max_size() + five); },
                                      "vector::reserve"},
                      TLibraryFailure{"StringFromNull", [] { (void)std::string(noText); },
                                      "basic_string: construction from null is not valid"}),
    [](const ::testing::TestParamInfo<TLibraryFailure>& info) { return std::string(info.param.Name); });

}  // namespace
