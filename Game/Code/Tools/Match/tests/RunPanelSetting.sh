#!/usr/bin/env bash
# The equipment panel's look changed from the match's pause menu (panelsetting.match, with the
# replay check) against the same match whose pause menu is closed at once: the change is saved,
# and the turns up to the panel's next use end with the same lines, hashes included, since the
# look is the player's view and no part of the match's state.
# Usage: RunPanelSetting.sh <salvo_match> <panelsetting.match>
set -euo pipefail
program=$1 script=$2
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
mkdir -m 0700 "$run/runtime" "$run/changed" "$run/kept"
export QEL_RUNTIME_DIR=$run/runtime QEL_CRASH_DIR=$run/crashes

# The pause menu opened and closed again: of the walk between 'pause' and 'resume' only the
# pause screen's expectation and its resume button are left.
awk '/^  pause$/ { walk = 1; print; next }
     /^  resume$/ { walk = 0 }
     walk && !/^  expect ScreenPauseOfflineMultiplayer$/ && !/^  choose ResumeGame$/ { next }
     { print }' "$script" >"$run/kept.match"

fail() { echo "panel setting: $1"; cat "$run/out-$2"; grep "^salvo_match" "$run/err-$2" || true; exit 1; }
play() {
  set +e
  "$program" --data-home "$run/$1" "${@:3}" "$2" >"$run/out-$1" 2>"$run/err-$1"
  local code=$?
  set -e
  [[ $code -eq 0 ]] || fail "exit code $code" "$1"
  grep -q "^match: winner " "$run/out-$1" || fail "no winner" "$1"
}
play changed "$script" --check-replay
play kept "$run/kept.match"

saved() { grep -ahor "EquipPanelType = [0-9]*" "$run/$1" | sort -u; }
[[ -n "$(saved changed)" && "$(saved changed)" != "$(saved kept)" ]] ||
  fail "the panel's look was not saved changed ($(saved changed); closed at once: $(saved kept))" changed
diff <(grep -E "^turn [12] " "$run/out-changed") <(grep -E "^turn [12] " "$run/out-kept") >"$run/diff" ||
  { cat "$run/diff"; fail "the turns before the panel's next use differ from the match whose menu closed at once" changed; }
echo "panel setting: saved as $(saved changed), the first two turns as without the change"
