#!/usr/bin/env bash
# The achievements walk twice on one data home, the first with the replay check and the second to
# the same turn lines: every match kills the guest's five creatures, the save's enemy kills grow by
# five a walk, and the second walk's tenth kill earns "TenFoes", which the save then holds as
# unlocked (and not after the first).
# Usage: RunAchievements.sh <salvo_match> <achievements.match>
set -euo pipefail
program=$1 script=$2
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
mkdir -m 0700 "$run/runtime" "$run/home"
export QEL_RUNTIME_DIR=$run/runtime QEL_CRASH_DIR=$run/crashes

fail() { echo "achievements: $1"; cat "$run/out"; grep "^salvo_match" "$run/err" || true; exit 1; }
save() { find "$run/home" -name MainData.dat -print -quit; }
for pass in 1 2; do
  check=()
  [[ $pass -eq 1 ]] && check=(--check-replay)
  set +e
  "$program" --data-home "$run/home" "${check[@]}" "$script" >"$run/out" 2>"$run/err"
  code=$?
  set -e
  [[ $code -eq 0 ]] || fail "walk $pass: exit code $code"
  grep "^turn " "$run/out" >"$run/turns-$pass"
  [[ $pass -eq 1 ]] || diff "$run/turns-1" "$run/turns-$pass" >/dev/null || fail "walk $pass: the turns differ from the first walk's"
  grep -q "^match: winner Player$" "$run/out" || fail "walk $pass: the player did not win"
  file=$(save)
  [[ -n "$file" ]] || fail "walk $pass: no save in the data home"
  kills=$(tr -d '\0' <"$file" | grep -ao "EnemyGrubsKilled = [0-9]*" || true)
  [[ "$kills" == "EnemyGrubsKilled = $((pass * 5))" ]] || fail "walk $pass: the save holds \"$kills\", not $((pass * 5)) kills"
  unlocked=$(tr -d '\0' <"$file" | grep -ac 'TenFoes = "Unlocked";' || true)
  [[ $unlocked -eq $((pass == 2 ? 1 : 0)) ]] || fail "walk $pass: \"TenFoes\" unlocked $unlocked times in the save"
done
echo "achievements: 10 kills over two matches, TenFoes unlocked by the tenth"
