#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds every configuration once and runs every test: the Linux build and its
# unit, end-to-end and reliability tests; the same under AddressSanitizer and
# UndefinedBehaviorSanitizer; a bounded fuzzing run; the Windows builds, with
# the unit and end-to-end tests under Wine and the checks of Zanterel.exe; the
# released artefacts built twice more and compared byte for byte. This is what
# CI runs.
#
#   scripts/test.sh --quick [--windows]
# is the check between edits: the Linux build and its unit and end-to-end
# tests only; with --windows also the core's and the Win32 backend's unit
# tests of the x86-64 build under Wine. It says what it left out.
#
# Installs the Debian packages it needs. Ends with "N passed, N failed" and
# names the three slowest tests.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

quick=0 windows=0
for arg in "$@"; do
  case $arg in
    --quick) quick=1 ;;
    --windows) windows=1 ;;
    -h | --help) sed -n '3,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "error: unknown argument '$arg'; expected --quick, --windows or nothing" >&2; exit 2 ;;
  esac
done
if [ "$windows" = 1 ] && [ "$quick" = 0 ]; then
  echo "error: --windows goes with --quick (the full run always tests the Windows builds)" >&2
  exit 2
fi

if [ "$quick" = 1 ]; then
  needed=("${LINUX_PACKAGES[@]}" "${LINUX_TEST_PACKAGES[@]}")
  [ "$windows" = 0 ] || needed+=("${WINDOWS_PACKAGES[@]}" wine wine64)
  ensure_packages "${needed[@]}"
else
  ensure_packages "${LINUX_PACKAGES[@]}" "${LINUX_TEST_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" "${WINE_PACKAGES[@]}" && ensure_backports_qemu
fi || {
  echo "error: could not install the packages the tests need" >&2
  exit 1
}

# A locale that writes decimals with a comma, for the reader's locale test.
locale -a 2>/dev/null | grep -qix 'de_DE.utf8' || as_root localedef -i de_DE -f UTF-8 de_DE.UTF-8 || true
stop_if_dry_run

passed=0 failed=0 skipped=0
declare -a failures=()
# Every ctest run's per-test lines, for the slowest three at the end.
timings=$(mktemp)
trap 'rm -f "$timings"' EXIT

# run_ctest NAME PRESET-BUILD-DIR [ctest args...]: runs ctest, adds up its counts.
run_ctest() {
  local name=$1 dir=$2
  shift 2
  local log start=$SECONDS
  log=$(mktemp)
  ctest --test-dir "$dir" --output-on-failure "$@" 2>&1 | tee "$log"
  echo "--- $name: tests took $((SECONDS - start)) s"
  sed -nE "s/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .* ([0-9]+\.[0-9]+) sec\$/\2 \1 ($name)/p" "$log" >>"$timings"
  local line p t s
  line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n1)
  if [ -z "$line" ]; then
    failed=$((failed + 1)); failures+=("$name: ctest ran no test or did not finish")
  else
    t=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
    f=$(sed -E 's/.*, ([0-9]+) tests? failed.*/\1/' <<<"$line")
    s=$(grep -cE '\*\*\*Skipped|Not Run.*Disabled' "$log" || true)
    passed=$((passed + t - f - s)); failed=$((failed + f)); skipped=$((skipped + s))
    [ "$f" -eq 0 ] || failures+=("$name: $f failed")
  fi
  rm -f "$log"
}

# step NAME COMMAND...: a build or check that counts as one test.
step() {
  local name=$1
  shift
  echo "=== $name"
  local start=$SECONDS status=0
  "$@" || status=$?
  echo "--- $name took $((SECONDS - start)) s"
  if [ "$status" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); failures+=("$name"); return 1; fi
}

build() {  # build PRESET [TARGET...]
  local preset=$1
  shift
  local targets=()
  [ $# -eq 0 ] || targets=(--target "$@")
  cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" "${targets[@]}"
}

# finish: the failures, the slowest tests, the counts; the exit status.
finish() {
  echo
  for f in "${failures[@]}"; do echo "FAILED: $f"; done
  if [ -s "$timings" ]; then
    echo "slowest tests: $(sort -rn "$timings" | head -n3 | awk '{ printf "%s%s %s %.0f s", (NR > 1 ? ", " : ""), $2, $3, $1 }')"
  fi
  echo "whole run: $((SECONDS / 60)) min $((SECONDS % 60)) s"
  echo "tests: $passed passed, $failed failed, $skipped skipped"
  [ "$failed" -eq 0 ]
}

if [ "$quick" = 1 ]; then
  if step "build linux" build linux; then run_ctest linux build/linux -L 'unit|e2e'; fi
  if [ "$windows" = 1 ]; then
    if step "build windows-x86_64 (unit tests)" build windows-x86_64 core_tests win32_tests; then
      run_ctest windows-x86_64 build/windows-x86_64 -L unit
    fi
    echo "left out (the full run has them): the Linux reliability, formc and package tests; the sanitizer build;" \
         "fuzzing; the Wine end-to-end, reliability and installer tests; the i686 build; reproducibility; lint"
  else
    echo "left out (the full run has them): the Linux reliability, formc and package tests; the sanitizer build;" \
         "fuzzing; the Windows builds and every test under Wine (--windows adds the x86-64 unit tests);" \
         "reproducibility; lint"
  fi
  finish
  exit
fi

if step "build linux" build linux; then run_ctest linux build/linux; fi
if step "build linux-asan" build linux-asan; then run_ctest linux-asan build/linux-asan; fi
step fuzz scripts/fuzz.sh
if step "build windows-x86_64" build windows-x86_64; then run_ctest windows-x86_64 build/windows-x86_64; fi
if step "build windows-i686" build windows-i686; then run_ctest windows-i686 build/windows-i686; fi
# The Linux and i686 releases built once more, in another folder, without ccache,
# and compared byte for byte with the builds above (docs/install.md, "Checking a
# release").
step reproducible /usr/bin/python3 tests/package/test_reproducible.py --out build/reproducible --reuse build
# Last: it reads the compile commands of the Linux and the x86-64 builds.
step lint scripts/lint.sh

finish
