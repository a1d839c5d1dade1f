# SPDX-License-Identifier: MIT
# What keeps the shipped executable, the 32-bit Windows build's Zanterel.exe, small:
# tests/pe holds the size it must stay under, BENCHMARKS.md where its bytes go.
#
# Link-time optimisation in the release builds: the compiler sees the whole program at
# the link, keeps only what main reaches and inlines across files. In one partition:
# split into several, GCC 12 for MinGW-w64 stops with an internal error
# (binds_to_current_def_p). The test programs of the build are made the same way, so
# they test the code that ships, GoogleTest included (cmake/ZanterelWineTests.cmake).
#
# Section garbage collection (--gc-sections) drops the constant data nothing refers to
# (6 KB: interface identifiers, type information). It collects almost no code: the PE
# linker keeps every object's unwind tables (.eh_frame) whole and they point at all of
# its functions.
# Not used, for what they would not save: -Oz over -Os, and unwind tables only where an
# exception passes: under 1 KB together.
#
# The other savings are made elsewhere: the terminate handler and the functions that
# throw the C++ library's failures (framework/platform/win32: FaultReport.cpp,
# LibraryErrors.cpp), the win32-threads compiler (cmake/mingw-w64-i686.cmake), numbers
# in messages written without printf (framework/src/Properties.cpp) and the icon's
# images (tools/mkicon).
if(WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(ZANTEREL_LINK_TIME_OPTIMISATION ON)
  set(CMAKE_INTERPROCEDURAL_OPTIMIZATION_MINSIZEREL ON)
  set(CMAKE_INTERPROCEDURAL_OPTIMIZATION_RELEASE ON)
  add_link_options($<$<CONFIG:MinSizeRel,Release>:-flto-partition=one>
                   $<$<CONFIG:MinSizeRel,Release>:LINKER:--gc-sections>)
endif()
