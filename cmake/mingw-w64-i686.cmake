# SPDX-License-Identifier: MIT
# Cross-compiles for Windows (i686) with Debian's MinGW-w64, win32-threads flavour:
# its C++ library locks and keeps thread-local data with Windows' own calls, where
# the posix-threads one brings winpthreads, 32 KB of the executable. It has no
# std::thread or std::mutex, which nothing of the program uses (GoogleTest's one
# use is replaced, cmake/ZanterelWineTests.cmake).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-win32)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every executable carries the C++ runtime (libstdc++, libgcc), so
# it imports only DLLs that come with Windows and runs from any folder; and it
# is built for ASLR and DEP.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--dynamicbase,--nxcompat")

# Release builds leave out the symbol table and the debug information the
# static runtime libraries bring: more than half of the file, and no use to
# the person who runs it.
set(CMAKE_EXE_LINKER_FLAGS_MINSIZEREL_INIT "-s")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
