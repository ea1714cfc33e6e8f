#!/usr/bin/env bash
# A fixture in which the computer plays, to its verdict: the match ends with exit 0 and a winner,
# every turn of a computer's team deploys a gadget (no "no shot"), and the match repeats: its turn
# lines (shots, hits, deaths, both hashes) are those recorded beside the fixture, in
# golden/<fixture>.turns.txt. With --check-replay the run also plays every person's turn back from
# its replay. With SALVO_WRITE_GOLDEN set, a plain run first writes its turn lines over the
# recorded ones (README.md, "Recorded turn lines"), so the checked run is held to a plain one's.
# Usage: RunComputer.sh <salvo_match> <fixture.match> [--check-replay]
set -euo pipefail
program=$1 script=$2
shift 2
recorded=$(dirname "$script")/golden/$(basename "$script" .match).turns.txt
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
if [[ -n ${SALVO_WRITE_GOLDEN:-} ]]; then
  play 0
  grep "^turn " "$run/out0" >"$recorded"
fi
[[ -s $recorded ]] || { echo "computer: no turn lines recorded in $recorded (README.md, \"Recorded turn lines\")"; exit 1; }
play 1 "$@"

computers=$(sed -n 's/^computer \([A-Za-z0-9]*\) .*/\1/p' "$script")
[[ -n "$computers" ]] || fail "no computer's team in $script" 1
for team in $computers; do
  turns=$(grep -c "^turn [0-9]* | $team " "$run/out1" || true)
  [[ $turns -gt 0 ]] || fail "$team played no turn" 1
  if grep "^turn [0-9]* | $team " "$run/out1" | grep -q "| no shot |"; then
    fail "a turn of $team deployed nothing" 1
  fi
done
diff "$recorded" <(grep "^turn " "$run/out1") >"$run/diff" || { cat "$run/diff"; fail "the turns differ from those recorded in $recorded" 1; }
echo "computer: $(grep -c '^turn ' "$run/out1") turns, $(grep '^match: ' "$run/out1")"
