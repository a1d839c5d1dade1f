#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Windows program, Zanterel.exe (32-bit x86, the windows-i686
# preset), with Debian's MinGW-w64, installing what is missing, and prints
# where the executable is.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

ensure_packages cmake ninja-build g++ g++-mingw-w64-i686-win32 binutils-mingw-w64-i686
cmake --preset windows-i686 >/dev/null
cmake --build --preset windows-i686 --target Zanterel
echo "$(pwd)/build/windows-i686/Zanterel.exe"
