#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The first command to run: installs the Debian packages Zanterel needs (only
# those missing), builds the program and only what it depends on, says how
# long that took, and starts it.
#
#   scripts/start.sh             the Linux program (preset linux, build/linux)
#   scripts/start.sh --windows   the Windows product, the 32-bit Zanterel.exe
#                                (preset windows-i686), under Wine
#
# Where there is no display it shows the program on a private X server
# instead: it writes a screenshot of the window to a path it prints, closes
# the window politely and exits with the program's status (0).
# scripts/test.sh builds everything else (tests, benchmarks, probes).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/packages.sh

case "${1:-}" in
  "") windows= ;;
  --windows) windows=1 ;;
  *) echo "usage: scripts/start.sh [--windows]" >&2; exit 2 ;;
esac

if [[ -n "$windows" ]]; then
  preset=windows-i686
  program=build/$preset/Zanterel.exe
  # Configuring also configures the tests, which build GoogleTest from Debian's
  # source package; Wine runs the 32-bit program under qemu-user's emulation.
  ensure_packages_with_qemu cmake ninja-build g++ g++-mingw-w64-i686-win32 binutils-mingw-w64-i686 googletest \
    "${WINE_PACKAGES[@]}" xvfb xauth python3-xlib python3-minimal
else
  preset=linux
  program=build/$preset/zanterel
  # Configuring also configures the tests, which want GoogleTest; showing the
  # program without a display wants python3-xlib besides Xvfb.
  ensure_packages "${LINUX_PACKAGES[@]}" libgtest-dev python3-xlib
fi

cmake --preset "$preset" >/dev/null
started=$(date +%s%N)
cmake --build --preset "$preset" --target Zanterel
elapsed=$((($(date +%s%N) - started) / 1000000))
printf 'Built %s in %d.%01d s\n' "$program" $((elapsed / 1000)) $((elapsed % 1000 / 100))

screenshot="${ZANTEREL_SCREENSHOT:-$PWD/build/$preset/zanterel-screenshot.png}"
if [[ -n "$windows" ]]; then
  [[ -n "${DISPLAY:-}" ]] || echo "No display: showing Zanterel.exe under Wine on a private X server (Xvfb)"
  /usr/bin/python3 tests/e2e/windows/show_wine.py --arch i686 --prefix "build/$preset/wine-prefix" \
    --screenshot "$screenshot" "$program"
  [[ -n "${DISPLAY:-}" ]] || echo "Screenshot of the window: $screenshot"
  exit 0
fi

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$program"
fi

echo "No display: showing Zanterel on a private X server (Xvfb)"
/usr/bin/python3 tests/e2e/linux/xsession.py show "$program" --screenshot "$screenshot"
echo "Screenshot of the window: $screenshot"
