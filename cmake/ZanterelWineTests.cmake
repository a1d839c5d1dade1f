# How the tests of a Windows cross build run on this Linux machine: GoogleTest
# is built from Debian's source package with the cross compiler, and every
# test executable runs under Wine through tests/e2e/windows/wine.py, in one
# Wine prefix per build folder, made on first use and reused.
#
# The x86-64 build runs the unit tests under 64-bit Wine. The i686 build runs
# only the end-to-end test of the product: 32-bit Wine runs here under
# qemu-user's emulation, far too slowly for a unit test per process.
include_guard(GLOBAL)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(ZANTEREL_WINE_ARCH x86_64)
else()
  set(ZANTEREL_WINE_ARCH i686)
  set(ZANTEREL_SKIP_UNIT_TESTS ON)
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
