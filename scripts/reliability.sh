#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Reproduces RELIABILITY.md: every reliability test in the ordinary Linux
# build, the whole test suite under AddressSanitizer and UndefinedBehavior-
# Sanitizer (LeakSanitizer included), a bounded run of the description
# fuzzer, and the faults and loads of both Windows builds under Wine (the
# shipped i686 one on qemu-user's emulation).
# Installs the Debian packages it needs.
#   scripts/reliability.sh [FUZZ_SECONDS]       default 90
# Build folders: $LINUX_BUILD (build/linux), $ASAN_BUILD (build/linux-asan),
# $WIN64_BUILD (build/windows-x86_64), $WIN32_BUILD (build/windows-i686).
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages_with_qemu "${LINUX_PACKAGES[@]}" "${LINUX_TEST_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" "${WINE_PACKAGES[@]}" ||
  exit 1

linux=${LINUX_BUILD:-build/linux}
asan=${ASAN_BUILD:-build/linux-asan}
win64=${WIN64_BUILD:-build/windows-x86_64}
win32=${WIN32_BUILD:-build/windows-i686}
failed=()

step() {  # step NAME COMMAND...: the command's status, its name kept when it fails
  echo "=== $1"
  local name=$1 status=0
  shift
  "$@" || status=$?
  [ "$status" -eq 0 ] || failed+=("$name")
  return "$status"
}
build() {  # build PRESET DIR
  cmake --preset "$1" -B "$2" >/dev/null && cmake --build "$2"
}

if step "build linux" build linux "$linux"; then
  step "reliability, formc and end-to-end tests" ctest --test-dir "$linux" --output-on-failure -L 'reliability|formc|e2e'
fi
if step "build linux-asan" build linux-asan "$asan"; then
  step "every test under ASan, UBSan and LSan" ctest --test-dir "$asan" --output-on-failure
fi
step "fuzzing the description reader" scripts/fuzz.sh "${1:-90}"
if step "build windows-x86_64" build windows-x86_64 "$win64"; then
  # Makes the Wine prefix first (the fixture of these tests), in a minute or so.
  step "faults and loads under Wine" ctest --test-dir "$win64" --output-on-failure -L reliability
fi
if step "build windows-i686" build windows-i686 "$win32"; then
  step "faults and loads under 32-bit Wine, emulated" ctest --test-dir "$win32" --output-on-failure -L reliability
fi

echo
if [ ${#failed[@]} -eq 0 ]; then
  echo "reliability: all passed"
else
  printf 'FAILED: %s\n' "${failed[@]}"
  exit 1
fi
