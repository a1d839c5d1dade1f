#!/usr/bin/env bash
# Checks the code's layout (.clang-format) and runs the static checks
# (.clang-tidy) over the core, the program and formc. Needs build/linux's
# compile_commands.json (scripts/test.sh builds it first).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(git ls-files '*.cpp' '*.h' | grep -v '^bench/baselines/')
clang-format --dry-run --Werror "${sources[@]}"
mapfile -t checked < <(git ls-files 'framework/src/*.cpp' 'framework/platform/qt/*.cpp' Unit1.cpp Zanterel.cpp 'tools/formc/*.cpp')
status=0
clang-tidy -p build/linux --quiet "${checked[@]}" >/tmp/zanterel-tidy.log 2>&1 || status=$?
grep -vE '^[0-9]+ warnings generated\.$' /tmp/zanterel-tidy.log || true
exit "$status"
