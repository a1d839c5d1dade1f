#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the description fuzzer (preset linux-fuzz: clang, libFuzzer, ASan and
# UBSan) and runs it twice for a bounded time: on inputs of up to 16 KiB from
# the seed corpus tests/fuzz/corpus and the kept findings tests/fuzz/regressions;
# then on inputs up to the reader's 1 MiB limit, from the costliest
# descriptions we know at that size (tests/fuzz/HostileDescriptions.h).
#   scripts/fuzz.sh [SECONDS [LARGE_SECONDS]]   default 90 and 60; exits non-zero on any finding
# A finding's input is left in build/linux-fuzz/fuzz-artifacts/. Once the
# reader is fixed, copy it into tests/fuzz/regressions/: the fuzz_replay test
# of every build replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages cmake ninja-build clang libclang-rt-14-dev libgtest-dev qt6-base-dev

seconds=${1:-${FUZZ_SECONDS:-90}}
large_seconds=${2:-${FUZZ_LARGE_SECONDS:-60}}
out=build/linux-fuzz
cmake --preset linux-fuzz >/dev/null
cmake --build --preset linux-fuzz
mkdir -p "$out/fuzz-corpus" "$out/fuzz-corpus-large" "$out/fuzz-artifacts"

# The first folder collects what the run learns; the committed seeds are only read.
# -timeout: one input taking 10 s is a hang. -rss_limit_mb: so is 2 GiB of memory.
"$out/tests/fuzz/description_fuzzer" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
  -dict=tests/fuzz/description.dict -artifact_prefix="$out/fuzz-artifacts/" -print_final_stats=1 \
  "$out/fuzz-corpus" tests/fuzz/corpus $(ls -d tests/fuzz/regressions 2>/dev/null)

# The hostile seeds are made by the replay program rather than kept as files.
# -timeout: the release build answers each of them in about 0.1 s at most, this
# sanitized and instrumented one in about 3.5 s of CPU (more on a busy machine);
# 30 s means something grows faster than the text, as a linear name look-up
# did (5.4 s in the release build).
"$out/tests/fuzz/fuzz_replay" --write-hostile "$out/fuzz-hostile"
"$out/tests/fuzz/description_fuzzer" \
  -max_total_time="$large_seconds" -timeout=30 -rss_limit_mb=2048 -max_len=1048576 \
  -dict=tests/fuzz/description.dict -artifact_prefix="$out/fuzz-artifacts/" -print_final_stats=1 \
  "$out/fuzz-corpus-large" "$out/fuzz-hostile"
