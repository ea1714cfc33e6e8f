#!/usr/bin/env bash
# The customise walk twice on one data home: each run saves a new scheme, and the second, started
# from the first's save, names its scheme with the next free number, so both are in the save.
# Usage: RunCustomise.sh <salvo_match> <customise.match>
set -euo pipefail
program=$1 script=$2
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
mkdir -m 0700 "$run/runtime" "$run/home"
export QEL_RUNTIME_DIR=$run/runtime QEL_CRASH_DIR=$run/crashes

fail() { echo "customise: $1"; grep "^salvo_match" "$run/err" || true; exit 1; }
for pass in 1 2; do
  set +e
  "$program" --data-home "$run/home" "$script" >"$run/out" 2>"$run/err"
  code=$?
  set -e
  [[ $code -eq 0 ]] || fail "walk $pass: exit code $code"
  for n in $(seq 1 "$pass"); do
    grep -aqr "My Scheme $n" "$run/home" || fail "after walk $pass the save holds no \"My Scheme $n\""
  done
done
echo "customise: two schemes made, saved and read back"
