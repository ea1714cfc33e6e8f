#!/usr/bin/env bash
# The menus walk twice, each from a fresh data home in its own process: both walks end with exit
# 0, their matches reach a verdict, and the two print the same turn lines (shots, hits, deaths
# and both hashes): the front end's passes before the match change nothing of it.
# Usage: RunMenusTwice.sh <salvo_match> <walk.match>
set -euo pipefail
program=$1 script=$2
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
mkdir -m 0700 "$run/runtime"
export QEL_RUNTIME_DIR=$run/runtime QEL_CRASH_DIR=$run/crashes

fail() { echo "menus twice: $1"; cat "$run/out$2" 2>/dev/null || true; grep "^salvo_match" "$run/err$2" || true; exit 1; }
for walk in 1 2; do
  set +e
  "$program" "$script" >"$run/out$walk" 2>"$run/err$walk"
  code=$?
  set -e
  [[ $code -eq 0 ]] || fail "walk $walk: exit code $code" "$walk"
  grep -q "^turn " "$run/out$walk" || fail "walk $walk: no turn line" "$walk"
  grep -q "^match: " "$run/out$walk" || fail "walk $walk: no verdict" "$walk"
done
diff <(grep "^turn " "$run/out1") <(grep "^turn " "$run/out2") >"$run/diff" || { cat "$run/diff"; fail "the second walk differs" 2; }
echo "menus twice: $(grep -c '^turn ' "$run/out1") turns alike, $(grep '^match: ' "$run/out1")"
