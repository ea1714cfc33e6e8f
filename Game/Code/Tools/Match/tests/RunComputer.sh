#!/usr/bin/env bash
# A fixture in which the computer plays, to its verdict: the match ends with exit 0 and a winner,
# every turn of a computer's team deploys a gadget (no "no shot"), and the match repeats: a second
# run, in its own process, prints the same turn lines (shots, hits, deaths, both hashes). With
# --check-replay the second run also plays every person's turn back from its replay.
# Usage: RunComputer.sh <salvo_match> <fixture.match> [--check-replay]
set -euo pipefail
program=$1 script=$2
shift 2
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
mkdir -m 0700 "$run/runtime"
export QEL_RUNTIME_DIR=$run/runtime QEL_CRASH_DIR=$run/crashes

fail() { echo "computer: $1"; cat "$run/out$2"; grep "^salvo_match" "$run/err$2" || true; exit 1; }
play() {
  set +e
  "$program" "${@:2}" "$script" >"$run/out$1" 2>"$run/err$1"
  local code=$?
  set -e
  [[ $code -eq 0 ]] || fail "exit code $code" "$1"
  grep -q "^match: winner " "$run/out$1" || fail "no winner" "$1"
}
play 1
play 2 "$@"

computers=$(sed -n 's/^computer \([A-Za-z0-9]*\) .*/\1/p' "$script")
[[ -n "$computers" ]] || fail "no computer's team in $script" 1
for team in $computers; do
  turns=$(grep -c "^turn [0-9]* | $team " "$run/out1" || true)
  [[ $turns -gt 0 ]] || fail "$team played no turn" 1
  if grep "^turn [0-9]* | $team " "$run/out1" | grep -q "| no shot |"; then
    fail "a turn of $team deployed nothing" 1
  fi
done
diff <(grep "^turn " "$run/out1") <(grep "^turn " "$run/out2") >"$run/diff" || { cat "$run/diff"; fail "the second run differs" 2; }
echo "computer: $(grep -c '^turn ' "$run/out1") turns, $(grep '^match: ' "$run/out1")"
