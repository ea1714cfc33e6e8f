#!/usr/bin/env bash
# A script played twice, each in its own process: plainly and with every pass drawn (--render, at
# a small frame so that the software renderer keeps up). Both reach the script's verdict (exit 0)
# and print the same turn lines, shots, hits, deaths and both hashes: drawing never changes the
# simulation.
# Usage: RunRendered.sh <salvo_match> <script.match> [--size WxH]
set -euo pipefail
program=$1 script=$2
shift 2
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
mkdir -m 0700 "$run/runtime"
export QEL_RUNTIME_DIR=$run/runtime QEL_CRASH_DIR=$run/crashes

fail() { echo "rendered: $1"; cat "$run/out$2"; grep "^salvo_match" "$run/err$2" || true; exit 1; }
play() {
  set +e
  "$program" "${@:2}" "$script" >"$run/out$1" 2>"$run/err$1"
  local code=$?
  set -e
  [[ $code -eq 0 ]] || fail "exit code $code" "$1"
  grep -q "^match: " "$run/out$1" || fail "no verdict" "$1"
}
play 1
play 2 --render "$@"
diff <(grep "^turn " "$run/out1") <(grep "^turn " "$run/out2") >"$run/diff" || { cat "$run/diff"; fail "the drawn run differs" 2; }
echo "rendered: $(grep -c '^turn ' "$run/out1") turns alike, $(grep '^match: ' "$run/out1")"
