#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the benchmarks and prints their tables: the core's micro-benchmarks;
# the costliest form descriptions at the reader's size limit;
# the start-up of Zanterel against the same window written directly with Qt
# and with bare Xlib; the start-up of the x86-64 Zanterel.exe under Wine
# against the same window written directly with Win32; and the size of the
# i686 Zanterel.exe. Installs the Debian packages it needs and builds what it
# measures in build directories of its own, without tests. Not part of CI:
# timings depend on the machine and on what else it is doing.
#
# Bounded in time: the runs take a few minutes (BENCH_RUNS and BENCH_WINE_RUNS
# set how many; defaults 30 and 16). The first run also builds everything and
# makes a Wine prefix, which takes longer once.
#
# The tables also go to build/bench-results.md.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

runs=${BENCH_RUNS:-30}
wine_runs=${BENCH_WINE_RUNS:-16}
results=build/bench-results.md
python=/usr/bin/python3  # Debian's, which has python3-xlib
wine=/usr/lib/wine/wine64

ensure_packages "${LINUX_PACKAGES[@]}" "${BENCH_PACKAGES[@]}" python3-xlib \
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-win32 binutils-mingw-w64-x86-64 binutils-mingw-w64-i686 \
  wine wine64

linux=build/bench
win64=build/bench-win64
win32=build/bench-i686
echo "=== building (Linux, Windows x86-64, Windows i686)"
# Only the targets measured are built; the tests are left out of the cross
# builds, whose test set-up would build GoogleTest.
cmake --preset linux -B "$linux" >/dev/null
cmake --build "$linux" --target Zanterel core_bench description_bench baseline_qt baseline_xlib formc
# The cross builds use the formc just built rather than building their own.
for pair in "windows-x86_64 $win64" "windows-i686 $win32"; do
  set -- $pair
  cmake --preset "$1" -B "$2" -DBUILD_TESTING=OFF -DZANTEREL_HOST_FORMC="$PWD/$linux/tools/formc/formc" >/dev/null
done
cmake --build "$win64" --target Zanterel baseline_win32 baseline_win32_d2d
cmake --build "$win32" --target Zanterel

# One Wine prefix for every Windows program measured, made once.
export WINEPREFIX="$PWD/build/bench-wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "=== making the Wine prefix $WINEPREFIX (once; a few minutes)"
  timeout 600 "$wine" wineboot -i >/dev/null 2>&1
  timeout 120 /usr/lib/wine/wineserver -w
fi

{
  echo "# Benchmark results"
  echo
  echo "- date: $(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git rev-parse --short HEAD)$(git diff --quiet HEAD -- framework Unit1.cpp Unit1.h Zanterel.cpp bench || echo ' (with uncommitted changes)')"
  echo "- machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | xargs), $(free -g | awk '/Mem:/{print $2}') GiB, $(uname -sr)"
  echo "- load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "- Qt $(dpkg-query -W -f='${Version}' qt6-base-dev), $("$wine" --version), Google Benchmark $(dpkg-query -W -f='${Version}' libbenchmark-dev)"
  echo "- command: scripts/bench.sh (BENCH_RUNS=$runs, BENCH_WINE_RUNS=$wine_runs)"
} | tee "$results"

benchmark_table() {  # benchmark_table EXECUTABLE REPETITIONS MIN_TIME: a Google Benchmark run as a Markdown table
  local json
  json=$(mktemp)
  timeout 600 "$1" --benchmark_repetitions="$2" --benchmark_min_time="$3" \
    --benchmark_out="$json" --benchmark_out_format=json >/dev/null 2>&1
  "$python" bench/micro/table.py "$json"
  rm -f "$json"
}

echo "=== micro-benchmarks"
{
  echo
  echo "## Micro-benchmarks (core_bench)"
  echo
  benchmark_table "$linux/bench/micro/core_bench" 5 0.2
  echo
  echo "Instructions per operation, counted by callgrind (the same under any load):"
  echo
  timeout 300 bench/micro/instructions.sh "$linux/bench/micro/core_bench"
} | tee -a "$results"

echo "=== the costliest descriptions at the size limit"
{
  echo
  echo "## The costliest descriptions, 1 MiB each (description_bench)"
  echo
  echo "Check: read and checked, as formc --check does. Load: read, applied to a new TForm1 and freed, as the program does."
  echo
  benchmark_table "$linux/bench/micro/description_bench" 3 0.1
} | tee -a "$results"

echo "=== start-up on Linux ($runs runs each, interleaved)"
timeout 600 "$python" bench/startup/startup.py --runs "$runs" --baseline qt \
  --title "## Start-up on Linux (Xvfb), against the same window in Qt 6 Widgets and in bare Xlib" \
  zanterel="$linux/zanterel" \
  qt="$linux/bench/baselines/qt/baseline_qt" \
  xlib="$linux/bench/baselines/xlib/baseline_xlib" | tee -a "$results"

echo "=== start-up under Wine ($wine_runs runs each, interleaved)"
# A Wine process kept alive for the whole run keeps Wine's own services up, so
# each program starts as on a running Windows, not as the first of a session.
timeout 900 "$python" bench/startup/startup.py --runs "$wine_runs" --timeout 60 --baseline win32 \
  --keep-alive "$wine cmd /k" \
  --title "## Start-up under Wine (x86-64, Xvfb), against the same window in Win32, and in Win32 painting through Direct2D" \
  zanterel="$wine $win64/Zanterel.exe" \
  win32="$wine $win64/bench/baselines/win32/baseline_win32.exe" \
  win32_d2d="$wine $win64/bench/baselines/win32/baseline_win32_d2d.exe" | tee -a "$results"

{
  echo
  echo "## Size of Zanterel.exe (bytes)"
  echo
  echo "| build | file | stripped | .text | .rdata |"
  echo "|---|---|---|---|---|"
  for exe in "$win32/Zanterel.exe i686-w64-mingw32" "$win64/Zanterel.exe x86_64-w64-mingw32"; do
    set -- $exe
    declare -A size=()
    while read -r name hex; do size[$name]=$((16#$hex)); done < <("$2-objdump" -h "$1" | awk '/^ +[0-9]+ /{print $2, $3}')
    stripped=$(mktemp)
    "$2-strip" -o "$stripped" "$1"
    echo "| $(basename "$(dirname "$1")") | $(stat -c %s "$1") | $(stat -c %s "$stripped") | ${size[.text]:-0} | ${size[.rdata]:-0} |"
    rm -f "$stripped"
    unset size
  done
  echo
  echo "The shipped one, i686, by section and by what put the bytes there (its link map):"
  echo
  "$python" tests/pe/exe_size.py "$win32/Zanterel.exe" --map "$win32/Zanterel.map" --own "$win32" | tail -n +3
} | tee -a "$results"
echo
echo "Written to $results"
