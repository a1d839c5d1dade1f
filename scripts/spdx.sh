#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that every source, script and CMake file in the repository names its
# licence at the top: a comment line holding only the SPDX identifier MIT, within
# its first three lines (after a #! line). Lists the files that lack it.
#   scripts/spdx.sh          check; exits 1 when a file lacks the line
#   scripts/spdx.sh --fix    puts the line at the top of every file that lacks it
set -euo pipefail
cd "$(dirname "$0")/.."

# All in one function, read whole before it runs: --fix may rewrite this very file.
main() {
  tag="SPDX-License-Identifier: MIT"
  case "${1:-}" in
    "") fix= ;;
    --fix) fix=1 ;;
    *) echo "usage: scripts/spdx.sh [--fix]" >&2; exit 2 ;;
  esac

  # Ours, by kind; data (form descriptions, icons, metadata templates, documents) is not
  # code and stays as it is.
  mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c' '*.rc' '*.rc.in' '*.py' '*.sh' '*.cmake' \
                         'CMakeLists.txt' '*/CMakeLists.txt' 'cmake/NSIS.template.in' '.ci/run')

  lacking=()
  for file in "${files[@]}"; do
    [[ -f "$file" ]] || continue  # deleted in the work tree
    head -n 3 "$file" | grep -qE "^(#|//|;) $tag\$" && continue
    if [[ -z "$fix" ]]; then
      lacking+=("$file")
      continue
    fi
    case "$file" in
      *.cpp | *.h | *.c | *.rc | *.rc.in) line="// $tag" ;;
      *.template.in) line="; $tag" ;;
      *) line="# $tag" ;;
    esac
    # After a #! line, which must stay first; otherwise the first line.
    content=$(cat "$file"; echo x)
    content=${content%x}
    if [[ "$content" == '#!'* ]]; then
      printf '%s\n%s\n%s' "${content%%$'\n'*}" "$line" "${content#*$'\n'}" >"$file"
    else
      printf '%s\n%s' "$line" "$content" >"$file"
    fi
    echo "added the licence line to $file"
  done

  if [[ ${#lacking[@]} -gt 0 ]]; then
    echo "These files lack \"$tag\" in their first three lines (scripts/spdx.sh --fix adds it):" >&2
    printf '  %s\n' "${lacking[@]}" >&2
    exit 1
  fi
  [[ -n "$fix" ]] || echo "ok: all ${#files[@]} source, script and CMake files name their licence"
}

main "$@"; exit $?
