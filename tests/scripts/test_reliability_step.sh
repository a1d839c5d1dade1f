#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/reliability.sh's step: it returns the command's status, so that a
# failed build runs no tests on what the build left behind, and it names
# each failed step once.
#   test_reliability_step.sh RELIABILITY_SH
set -u
eval "$(sed -n '/^step() {/,/^}/p' "$1")"
declare -F step >/dev/null || { echo "no step function in $1"; exit 1; }
failed=()
fails=0
check() {  # check WHAT CONDITION...
  if "${@:2}"; then echo "ok: $1"; else echo "FAIL: $1"; fails=$((fails + 1)); fi
}
step "passes" true >/dev/null
check "a passing command: status 0" test $? -eq 0
step "fails" sh -c 'exit 3' >/dev/null
check "a failing command: its status, 3" test $? -eq 3
if step "build" false >/dev/null; then ran=yes; else ran=no; fi
check "a failed step's tests do not run" test "$ran" = no
check "the failed steps are named once each" test "${failed[*]}" = "fails build"
exit "$fails"
