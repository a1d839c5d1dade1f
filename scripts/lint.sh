#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that every file of ours names its licence (scripts/spdx.sh), the
# code's layout (.clang-format) and the form descriptions' (formc format), and runs the static checks
# (.clang-tidy) over the core, both backends, the program, the tools and the
# tests: the Linux sources through build/linux's compile_commands.json, the
# Win32 backend and its tests through build/windows-x86_64's (scripts/test.sh
# builds both first). The checks' output goes to build/lint/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/spdx.sh
mapfile -t sources < <(git ls-files '*.cpp' '*.h' | grep -v '^bench/baselines/')
clang-format --dry-run --Werror "${sources[@]}"

# The form descriptions we keep, in formc's canonical layout (the fuzzer's
# corpus is left as it is: its odd spellings are the point).
formc=build/linux/tools/formc/formc
if [ ! -x "$formc" ]; then
  echo "lint: $formc is missing: build build/linux first (--target formc)" >&2
  exit 1
fi
mapfile -t descriptions < <(git ls-files '*.form' | grep -v '^tests/fuzz/corpus/')
for description in "${descriptions[@]}"; do
  if ! "$formc" format "$description" | diff -u --label "$description" --label "$description (formatted)" \
      "$description" -; then
    echo "lint: $description is not in formc's layout: build/linux/tools/formc/formc format --in-place $description" >&2
    format_status=1
  fi
done
[ -z "${format_status:-}" ] || exit 1

log_dir=build/lint
mkdir -p "$log_dir"
status=0

# tidy NAME BUILD_DIR [--extra-arg=... --checks=...] FILES...: clang-tidy over the
# files, two at a time (scripts/tidy.py: a file unchanged since a clean check
# is not checked again); the whole output is kept in build/lint/NAME.log.
tidy() {
  local name=$1 dir=$2
  shift 2
  if [ ! -f "$dir/compile_commands.json" ]; then
    echo "lint: $dir/compile_commands.json is missing: configure that build first" >&2
    status=1
    return
  fi
  /usr/bin/python3 scripts/tidy.py -p "$dir" --log "$log_dir/$name.log" "$@" || status=1
}

mapfile -t linux_sources < <(git ls-files ':(glob)framework/src/**/*.cpp' ':(glob)framework/platform/qt/*.cpp' \
  Unit1.cpp Zanterel.cpp ':(glob)tools/formc/*.cpp' tools/formc/preview/Preview.cpp tools/formc/preview/PreviewQt.cpp \
  ':(glob)tests/unit/*.cpp' ':(glob)tests/unit/backend/*.cpp' \
  ':(glob)tests/unit/qt/*.cpp')
tidy linux build/linux "${linux_sources[@]}"

# Clang reads the MinGW build's commands as the cross compiler would: for its
# target, with the C++ library and Windows headers that compiler uses (not
# GCC's own intrinsics headers, which only GCC reads; clang brings its own).
# Win32 hands pointers over in integer parameters by design, so the check
# against integer-to-pointer casts does not apply there.
win_args=(--extra-arg=--target=x86_64-w64-mingw32 --checks=-performance-no-int-to-ptr)
while read -r dir; do
  win_args+=("--extra-arg=-isystem$dir")
done < <(x86_64-w64-mingw32-g++-posix -E -x c++ - -v </dev/null 2>&1 |
  sed -n '/#include <...> search starts here:/,/End of search list\./p' | grep '^ ' | sed 's/^ //' |
  grep -vE '/lib/gcc/[^/]+/[^/]+/include(-fixed)?$' || true)
mapfile -t windows_sources < <(git ls-files ':(glob)framework/platform/win32/*.cpp' ':(glob)tests/unit/win32/*.cpp' \
  tools/formc/preview/PreviewWin32.cpp)
tidy windows build/windows-x86_64 "${win_args[@]}" "${windows_sources[@]}"
exit "$status"
