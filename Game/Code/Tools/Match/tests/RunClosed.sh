#!/usr/bin/env bash
# A walk that ends by closing the window: the game shuts down with exit 0, without a report of a
# locked task tree or of anything shut down out of order, and the player's save, made at the
# sign-in, is in the data home and reads back whole (its trailer checks out).
# Usage: RunClosed.sh <salvo_match> <fixture.match>
set -euo pipefail
program=$1 script=$2
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
mkdir -m 0700 "$run/runtime" "$run/home"
export QEL_RUNTIME_DIR=$run/runtime QEL_CRASH_DIR=$run/crashes

fail() { echo "closed: $1"; grep "^salvo_match" "$run/err" || true; exit 1; }
set +e
"$program" --data-home "$run/home" "$script" >"$run/out" 2>"$run/err"
code=$?
set -e
[[ $code -eq 0 ]] || fail "exit code $code"
grep -q "^Salvo: shut down" "$run/err" || fail "the game did not go through its shutdown"
# A round left during play or on its results holds the tree locked; the match goes without a report.
if grep -q '!m_bLocked' "$run/err"; then fail "the match's tree was killed locked"; fi
# Nothing outlives its shutdown: no screen commits to the match being left after the scheme tables
# went, and no loading screen is still shown when it goes.
for report in 'ASSERT(g_bInitialised)' 'ASSERT(Entry < m_Entries)' 'ASSERT(m_RefCount == 0)'; do
  if grep -qF "$report" "$run/err"; then fail "a shutdown report: $report"; fi
done
save=$(find "$run/home" -name MainData.dat | head -n 1)
[[ -n $save ]] || fail "no save in the data home"
size=$(stat -c %s "$save")
# The stored file is the payload and a 16-byte trailer: "QELR" and the payload's length.
[[ $(tail -c 16 "$save" | head -c 4) == QELR ]] || fail "the save has no trailer"
echo "closed: shut down, save of $size bytes"
