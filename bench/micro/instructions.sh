#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Instructions per operation of the core's micro-benchmarks, counted by
# callgrind: unlike times, the same on every run and under any load.
#   instructions.sh CORE_BENCH      prints a Markdown table
set -euo pipefail
bench=$1
count=1000
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

echo "| operation | instructions |"
echo "|---|---|"
for name in ReadForm1 ApplyForm1 ReadAndApplyForm1 NewForm1 MyMemo; do
  # core_bench --repeat calls each Count function once, then for $count
  # repetitions; both calls are counted, the first adding one more run (and
  # the one-time binding of library calls), under a thousandth of the total.
  valgrind --tool=callgrind --callgrind-out-file="$out/$name" --toggle-collect="Count$name" \
    "$bench" --repeat "$count" >/dev/null 2>&1
  total=$(callgrind_annotate --auto=no "$out/$name" | awk '/PROGRAM TOTALS/{gsub(",", "", $1); print $1}')
  echo "| $name | $((total / (count + 1))) |"
done
