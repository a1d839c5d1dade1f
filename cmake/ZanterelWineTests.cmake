# SPDX-License-Identifier: MIT
# How the tests of a Windows cross build run on this Linux machine: GoogleTest
# is built from Debian's source package with the cross compiler, and every
# test executable runs under Wine through tests/e2e/windows/wine.py (formc's
# Wine runner, tools/formc/formc_wine.py, with a private X server and CTest's
# skip status), in one Wine prefix per build folder, made on first use and
# reused.
#
# Each unit-test executable runs as one test, in one Wine process: starting
# Wine, its X server and its desktop, and waiting for the Wine server to end,
# takes seconds per process (about 6 s on x86-64, more under the i686 build's
# emulation), far longer than any one of the tests. GoogleTest names each
# failing test in the output CTest shows.
include_guard(GLOBAL)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(ZANTEREL_WINE_ARCH x86_64)
else()
  set(ZANTEREL_WINE_ARCH i686)
endif()
set(ZANTEREL_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(ZANTEREL_WINE_SCRIPT ${PROJECT_SOURCE_DIR}/tests/e2e/windows/wine.py)
set(CMAKE_CROSSCOMPILING_EMULATOR
  /usr/bin/python3 ${ZANTEREL_WINE_SCRIPT} run --arch ${ZANTEREL_WINE_ARCH} --prefix ${ZANTEREL_WINE_PREFIX} --)

set(ZANTEREL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
  "GoogleTest's source, from Debian's googletest package, built here with the cross compiler")
if(NOT EXISTS ${ZANTEREL_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest's source is not in ${ZANTEREL_GOOGLETEST_SOURCE}: "
                      "install Debian's googletest package, or set ZANTEREL_GOOGLETEST_SOURCE")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${ZANTEREL_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# In a build with link-time optimisation (cmake/Size.cmake), GoogleTest is compiled for
# it too: the PE linker refuses a link where an inline function comes both as
# intermediate code and as machine code ("multiple definition"). Its own CMake project
# predates CMake's switch for it, hence the compiler's options themselves.
if(ZANTEREL_LINK_TIME_OPTIMISATION)
  foreach(library gtest gtest_main)
    target_compile_options(${library} PRIVATE
      "$<$<CONFIG:MinSizeRel,Release>:${CMAKE_CXX_COMPILE_OPTIONS_IPO}>")
  endforeach()
endif()

# A compiler whose C++ library runs on Windows' own threads (the 32-bit build's,
# cmake/mingw-w64-i686.cmake) has no std::mutex, of which GoogleTest 1.12 makes
# only its Notification: GoogleTest and every test built on it take ours instead.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("#include <mutex>\nstd::mutex m;\nint main() {}" ZANTEREL_HAS_STD_MUTEX)
if(NOT ZANTEREL_HAS_STD_MUTEX)
  foreach(library gtest gtest_main)
    target_compile_definitions(${library} PUBLIC GTEST_HAS_NOTIFICATION_=1)
    target_compile_options(${library} PUBLIC
      "SHELL:-include ${PROJECT_SOURCE_DIR}/tests/gtest/Win32ThreadsNotification.h")
  endforeach()
endif()

# The GoogleTest tests of an executable target, run under Wine as one CTest
# test, after the test that makes the prefix, and skipped (77) where this
# machine cannot run the architecture.
function(zanterel_wine_gtest target)
  add_test(NAME ${target}_${ZANTEREL_WINE_ARCH} COMMAND ${target})
  set_tests_properties(${target}_${ZANTEREL_WINE_ARCH} PROPERTIES
    FIXTURES_REQUIRED wine_prefix TIMEOUT 600 SKIP_RETURN_CODE 77 RESOURCE_LOCK wine LABELS "unit;wine")
endfunction()
