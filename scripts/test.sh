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
# Installs the Debian packages it needs, all in one apt run before the first
# build. Says how long each step took; the Windows builds' tests under Wine run
# in the background beside the other steps, and their output comes when they
# end. Ends with "N passed, N failed" and names the three slowest tests.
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
  # Everything in one apt run, before the first compile: an install after a
  # build may upgrade the headers it compiled against.
  ensure_packages_with_qemu "${LINUX_PACKAGES[@]}" "${LINUX_TEST_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" \
    "${WINE_PACKAGES[@]}"
fi || {
  echo "error: could not install the packages the tests need" >&2
  exit 1
}

# A locale that writes decimals with a comma, for the reader's locale test.
locale -a 2>/dev/null | grep -qix 'de_DE.utf8' || as_root localedef -i de_DE -f UTF-8 de_DE.UTF-8 || true
stop_if_dry_run

# What each step and ctest run counted goes to files, so that steps run side
# by side (in_parallel) count as the others do.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
counts=$work/counts      # "PASSED FAILED SKIPPED" a line
failures=$work/failures  # what failed, a line each
timings=$work/timings    # every ctest run's per-test times, for the slowest three
touch "$counts" "$failures" "$timings"

# Steps and ctest runs say their CPU time too, all cores together (bash's time,
# TIMEFORMAT='%U %S', into a file): their share of the machine, which their time
# alone does not tell while others run beside them.
cpu_seconds() { awk '{ printf "%d", $1 + $2 }' "$1"; }

# run_ctest NAME BUILD-DIR [ctest args...]: runs ctest, adds up its counts.
run_ctest() {
  local name=$1 dir=$2
  shift 2
  local log start=$SECONDS cpu TIMEFORMAT='%U %S'
  log=$(mktemp -p "$work") cpu=$(mktemp -p "$work")
  { time { ctest --test-dir "$dir" --output-on-failure "$@" 2>&1 | tee "$log"; }; } 2>"$cpu"
  echo "--- $name: tests took $((SECONDS - start)) s ($(cpu_seconds "$cpu") s of CPU)"
  sed -nE "s/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .* ([0-9]+\.[0-9]+) sec\$/\2 \1 ($name)/p" "$log" >>"$timings"
  local line t f s
  line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n1)
  if [ -z "$line" ]; then
    echo "0 1 0" >>"$counts"; echo "$name: ctest ran no test or did not finish" >>"$failures"
  else
    t=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
    f=$(sed -E 's/.*, ([0-9]+) tests? failed.*/\1/' <<<"$line")
    s=$(grep -cE '\*\*\*Skipped|Not Run.*Disabled' "$log" || true)
    echo "$((t - f - s)) $f $s" >>"$counts"
    [ "$f" -eq 0 ] || echo "$name: $f failed" >>"$failures"
  fi
  rm -f "$log"
}

# Commands started side by side: a step or a run_ctest each (a string), each
# into a log of its own, shown whole when it has ended, in the order started.
job_pids=() job_logs=()
start_job() {  # start_job COMMAND
  job_logs+=("$(mktemp -p "$work")")
  (eval "$1") >"${job_logs[-1]}" 2>&1 &
  job_pids+=($!)
}
wait_jobs() {  # wait_jobs FIRST: waits for the jobs from the FIRST started on
  local i
  for ((i = $1; i < ${#job_pids[@]}; i++)); do
    wait "${job_pids[$i]}"
    cat "${job_logs[$i]}"
  done
  job_pids=("${job_pids[@]:0:$1}") job_logs=("${job_logs[@]:0:$1}")
}

# in_parallel COMMAND...: runs each command at once; returns when all have
# ended. For work that leaves the other core mostly idle: a fuzzer uses one.
in_parallel() {
  local first=${#job_pids[@]} command
  for command in "$@"; do start_job "$command"; done
  wait_jobs "$first"
}

# step NAME COMMAND...: a build or check that counts as one test.
step() {
  local name=$1
  shift
  echo "=== $name"
  local start=$SECONDS status=0 cpu TIMEFORMAT='%U %S'
  cpu=$(mktemp -p "$work")
  { time { "$@" 2>&4 || status=$?; }; } 4>&2 2>"$cpu"
  echo "--- $name took $((SECONDS - start)) s ($(cpu_seconds "$cpu") s of CPU)"
  if [ "$status" -eq 0 ]; then echo "1 0 0" >>"$counts"; else echo "0 1 0" >>"$counts"; echo "$name" >>"$failures"; return 1; fi
}

build() {  # build PRESET [TARGET...]
  local preset=$1
  shift
  local targets=()
  [ $# -eq 0 ] || targets=(--target "$@")
  cmake --preset "$preset" >/dev/null && $nice cmake --build --preset "$preset" "${targets[@]}"
}
nice=  # the full run builds under nice while tests run beside it

# test_build NAME BUILD-DIR: every test of a Linux build. The unit tests and
# the others that need no display two at a time; beside them, those that
# start X servers, windows or a compositor (labels x11 and e2e), one at a time.
test_build() {
  # Listing the tests first writes the GoogleTest executables' lists, which
  # the two runs would otherwise both write at once.
  ctest --test-dir "$2" -N >/dev/null
  in_parallel "run_ctest '$1' $2 -LE 'x11|e2e' -j2" "run_ctest '$1 display' $2 -L 'x11|e2e'"
}

# finish: the failures, the slowest tests, the counts; the exit status.
finish() {
  echo
  sed 's/^/FAILED: /' "$failures"
  if [ -s "$timings" ]; then
    echo "slowest tests: $(sort -rn "$timings" | head -n3 | awk '{ t = $1; $1 = ""; printf "%s%s %.0f s", (NR > 1 ? ", " : ""), substr($0, 2), t }')"
  fi
  echo "whole run: $((SECONDS / 60)) min $((SECONDS % 60)) s"
  local passed failed skipped
  read -r passed failed skipped < <(awk '{ p += $1; f += $2; s += $3 } END { print p + 0, f + 0, s + 0 }' "$counts")
  echo "tests: $passed passed, $failed failed, $skipped skipped"
  [ "$failed" -eq 0 ]
}

if [ "$quick" = 1 ]; then
  if step "build linux" build linux; then
    run_ctest "linux unit" build/linux -L unit -j2
    run_ctest "linux e2e" build/linux -L e2e -LE unit
  fi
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

# The Windows builds first: their Wine tests take longest, mostly waiting on
# Wine and X (the emulated i686 ones keep one core busy), so they run in the
# background from then on, each build with its own Wine prefix and server,
# while the Linux builds and tests, the reproducible builds, the fuzzer and
# lint (from the end of the Linux build) take the rest of the machine. Builds run under nice from then on, so
# that the tests' waits for windows and keys get their turn at once.
if step "build windows-i686" build windows-i686; then
  echo "=== windows-i686 tests: in the background, shown when they end"
  start_job "run_ctest windows-i686 build/windows-i686"
fi
nice="nice -n 10"
if step "build windows-x86_64" build windows-x86_64; then
  echo "=== windows-x86_64 tests: in the background, shown when they end"
  start_job "run_ctest windows-x86_64 build/windows-x86_64"
fi
if step "build linux" build linux; then
  # Lint reads the compile commands of this build and the x86-64 one. It takes
  # what CPU the other steps leave (nice 19): the tests' waits, the fuzzer's
  # one core at the end.
  echo "=== lint: in the background, shown when it ends"
  start_job "step lint nice -n 19 scripts/lint.sh"
  test_build linux build/linux
fi
if step "build linux-asan" build linux-asan; then test_build linux-asan build/linux-asan; fi
# The Linux and i686 releases built once more, in another folder, without ccache,
# and compared byte for byte with the builds above (docs/install.md, "Checking a
# release").
step reproducible $nice /usr/bin/python3 tests/package/test_reproducible.py --out build/reproducible --reuse build
# The fuzzer's two bounded runs use one core; lint has the other.
step fuzz scripts/fuzz.sh
wait_jobs 0  # the Wine tests and lint

finish
