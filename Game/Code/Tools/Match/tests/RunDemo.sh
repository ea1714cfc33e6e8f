#!/usr/bin/env bash
# The demo match end to end: it reaches its verdict (exit 0) with at least one death, a retreat,
# sudden death and a winner; the run clock steps 33 ms a counted pass; and the distinct reports
# printed between the match's request and its verdict are those the list beside the demo keeps
# (line numbers left out). A report that is not on the list fails: mend it, or add it with its
# reason; a listed report the demo no longer prints fails too, so the list stays true. After the
# verdict the game shuts down with no report at all.
# Usage: RunDemo.sh <salvo_match> <demo.match> <demo.reports> [options...]
set -euo pipefail
program=$1 script=$2 list=$3
shift 3
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
mkdir -m 0700 "$run/runtime"
export QEL_RUNTIME_DIR=$run/runtime QEL_CRASH_DIR=$run/crashes

set +e
"$program" "$@" "$script" >"$run/out" 2>"$run/err"
code=$?
set -e
fail() { echo "demo: $1"; cat "$run/out"; grep "^salvo_match" "$run/err" || true; exit 1; }
[[ $code -eq 0 ]] || fail "exit code $code"
grep -q "^turn .*| deaths [A-Za-z]" "$run/out" || fail "no death"
grep -q "^turn .*| retreat [1-9]" "$run/out" || fail "no retreat"
grep -q "^turn .*| sudden-death yes |" "$run/out" || fail "no sudden death"
grep -q "^match: winner " "$run/out" || fail "no winner"

# passes N | game seconds S ...: S is N times 33 ms (no shot of the demo replays in slow motion).
summary=$(grep "^passes " "$run/out") || fail "no summary"
passes=$(sed 's/^passes \([0-9]*\) .*/\1/' <<<"$summary")
seconds=$(sed 's/.*| game seconds \([0-9.]*\) .*/\1/' <<<"$summary")
[[ "$(awk -v n="$passes" 'BEGIN { printf "%.2f", n * 0.033 }')" == "$seconds" ]] || fail "passes $passes gave $seconds game seconds"

sed -n '/^salvo_match: the match is requested$/,/^salvo_match: the match has its verdict$/p' "$run/err" |
  grep '^ASSERT(' | sed 's/ : Line=[0-9]*, / : /' | sort -u >"$run/reports"
sed -e '/^#/d' -e "s/[[:space:]]\+# .*$//" -e '/^$/d' "$list" | sort -u >"$run/known"
new=$(comm -23 "$run/reports" "$run/known")
[[ -z "$new" ]] || { echo "demo: reports not on the list:"; echo "$new"; exit 1; }
gone=$(comm -13 "$run/reports" "$run/known")
[[ -z "$gone" ]] || { echo "demo: the list names reports the demo no longer prints (take them out):"; echo "$gone"; exit 1; }
shutdown=$(sed -n '/^salvo_match: the match has its verdict$/,$p' "$run/err" | grep '^ASSERT(' || true)
[[ -z "$shutdown" ]] || { echo "demo: the shutdown reports:"; echo "$shutdown"; exit 1; }
grep -q '^Salvo: shut down$' "$run/err" || fail "the game did not shut down"
echo "demo: $(grep -c '^turn ' "$run/out") turns, $(tail -n 1 "$run/out")"
