#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the description fuzzer (preset linux-fuzz: clang, libFuzzer, ASan and
# UBSan) and runs it for a bounded time, starting from the seed corpus
# tests/fuzz/corpus and the kept findings tests/fuzz/regressions.
#   scripts/fuzz.sh [SECONDS]      default 90; exits non-zero on any finding
# A finding's input is left in build/linux-fuzz/fuzz-artifacts/. Once the
# reader is fixed, copy it into tests/fuzz/regressions/: the fuzz_replay test
# of every build replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages cmake ninja-build clang libclang-rt-14-dev libgtest-dev qt6-base-dev

seconds=${1:-${FUZZ_SECONDS:-90}}
out=build/linux-fuzz
cmake --preset linux-fuzz >/dev/null
cmake --build --preset linux-fuzz
mkdir -p "$out/fuzz-corpus" "$out/fuzz-artifacts"

# The first folder collects what the run learns; the committed seeds are only read.
# -timeout: one input taking 10 s is a hang. -rss_limit_mb: so is 2 GiB of memory.
"$out/tests/fuzz/description_fuzzer" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
  -dict=tests/fuzz/description.dict -artifact_prefix="$out/fuzz-artifacts/" -print_final_stats=1 \
  "$out/fuzz-corpus" tests/fuzz/corpus $(ls -d tests/fuzz/regressions 2>/dev/null)
