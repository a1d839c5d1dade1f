#!/usr/bin/env bash
# The first command to run: installs the Debian packages Zanterel needs (only
# those missing), builds it with the `linux` preset into build/linux, and
# starts it. Where there is no display it shows the program on a private X
# server instead: it writes a screenshot of the window to a path it prints,
# closes the window politely and exits with the program's status (0).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/packages.sh

# Configuring also configures the tests, which want GoogleTest; showing the
# program without a display wants python3-xlib besides Xvfb.
ensure_packages "${LINUX_PACKAGES[@]}" libgtest-dev python3-xlib

cmake --preset linux
cmake --build --preset linux

program=build/linux/Zanterel
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$program"
fi

screenshot="${ZANTEREL_SCREENSHOT:-$PWD/build/linux/zanterel-screenshot.png}"
echo "No display: showing Zanterel on a private X server (Xvfb)"
/usr/bin/python3 tests/e2e/linux/xsession.py show "$program" --screenshot "$screenshot"
echo "Screenshot of the window: $screenshot"
