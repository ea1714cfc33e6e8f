#!/usr/bin/env bash
# The program in a window, as a player sees it, on an X server of its own (Xvfb): keys go in
# through XTest and the window's pictures come out through salvo_window.
#   versus:    "/CONFIG:root:/Versus.cfg" starts a match at one keyboard without the front end; the
#              window shows it (many colours, mostly lit), the player's bazooka fires and the
#              picture follows the shot, and closing the window ends the game with exit 0.
#   frontend:  the boot as a player first sees it, the movies included; the title appears, Return
#              signs the player in (the save is written) and the main menu follows, and closing
#              the window ends the game through its shutdown with exit 0 and the save kept.
#   interrupt: the same road to the main menu, and Ctrl+C at the terminal (SIGINT) ends the game
#              through its shutdown with exit 0 and the save kept.
#   lost:      the match of "versus", and then the X server goes away: the game says on stderr that
#              its display is lost and ends with exit 1, by itself and at once (it used to hang).
# The boot movies (some ten seconds of the boot, drawn by the software rasteriser) play in the
# frontend scenario only: the other two start with /NOMOVIES, as a player may. The match plays
# in an 800x600 window (/W and /H, a player's switches): the software rasteriser's frame of a
# match grows with its pixels, and on a core shared with another test a frame of the 1280x720
# window took longer than the main loop's longest step (150 ms), so the match ran slower than the
# clock. Its picture shows as many colours (some 450, of the 400 asked for).
# Skipped (77) where no X server can start. Pictures are kept in $SALVO_WINDOW_SHOTS when set.
# Usage: RunWindow.sh <versus|frontend|interrupt|lost> <Salvo> <salvo_window> <staged run folder>
set -euo pipefail
scenario=$1 salvo=$2 window=$3 staged=$4
command -v Xvfb >/dev/null || { echo "skipped: Xvfb is not installed (package xvfb)"; exit 77; }
run=$(mktemp -d)
server=
game=
cleanup() {
  [[ -n $game ]] && kill "$game" 2>/dev/null
  [[ -n $server ]] && kill "$server" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$run"
}
trap cleanup EXIT
cp -R "$staged/." "$run/"
mkdir -m 0700 "$run/runtime"
export QEL_RUNTIME_DIR=$run/runtime QEL_CRASH_DIR=$run/crashes SALVO_DATA_HOME=$run/data-home
export QEL_AUDIO=null SDL_AUDIODRIVER=dummy
# A sanitized build's leak check at exit: the window's system libraries keep what they keep.
export LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "$0")" && pwd)/window.lsan
unset QEL_VIDEO

# The server picks a free display and writes its number when it takes connections; without
# -noreset it would start over (refusing connections a moment) each time its last client leaves.
exec 3>"$run/display"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset >"$run/xvfb.log" 2>&1 &
server=$!
exec 3>&-
for _ in $(seq 100); do [[ -s $run/display ]] && break; sleep 0.1; done
[[ -s $run/display ]] || { echo "skipped: Xvfb did not start"; cat "$run/xvfb.log"; exit 77; }
export DISPLAY=:$(head -1 "$run/display")
for _ in $(seq 100); do "$window" display 2>/dev/null && break; sleep 0.1; done
"$window" display || { echo "skipped: the X server on $DISPLAY takes no connection"; cat "$run/xvfb.log"; exit 77; }

cd "$run"
fail() { echo "window $scenario: $1"; echo "--- stdout"; tail -20 game.out; echo "--- stderr"; grep -v "^ASSERT" game.err | tail -20; exit 1; }
shot() { "$window" shot Salvo "$run/$1.png" >"$run/$1.figures" || fail "no picture $1"; [[ -z ${SALVO_WINDOW_SHOTS:-} ]] || cp "$run/$1.png" "$SALVO_WINDOW_SHOTS/"; }
wait_line() {
  for _ in $(seq $(($2 * 10))); do
    grep -qF "$1" game.out && return 0
    kill -0 "$game" 2>/dev/null || fail "the game ended before \"$1\""
    sleep 0.1
  done
  fail "no \"$1\" within $2 s"
}
# Waits until a picture of the window has at least $2 colours and $3 of its pixels lit.
wait_picture() {
  for _ in $(seq $4); do
    shot "$1"
    read -r _ colours _ lit <"$run/$1.figures"
    awk -v c="$colours" -v l="$lit" -v mc="$2" -v ml="$3" 'BEGIN { exit !(c >= mc && l >= ml) }' && return 0
    sleep 1
  done
  fail "the window never showed enough ($(cat "$run/$1.figures"), wanted colours $2 lit $3)"
}
# Waits up to 60 s for the game to end after $1 and expects the exit code $2.
expect_end() {
  for _ in $(seq 600); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game" 2>/dev/null && fail "the game did not end within 60 s of the $1"
  set +e
  wait "$game"
  code=$?
  set -e
  game=
  [[ $code -eq $2 ]] || fail "the game ended with $code after the $1, not $2"
}
# Ends the game as a player does: "close" closes its window, "interrupt" is Ctrl+C at its terminal.
end_and_expect_exit() {
  if [[ $1 == interrupt ]]; then
    kill -INT "$game" || fail "the game could not be interrupted"
  else
    "$window" close Salvo || fail "the window could not be closed"
  fi
  expect_end "$1" 0
  grep -qx "Salvo: shut down" game.out || fail "the game did not go through its shutdown"
}
start_match() {
  "$salvo" /W:800 /H:600 /NOMOVIES /CONFIG:root:/Versus.cfg >game.out 2>game.err &
  game=$!
  "$window" wait Salvo 60 || fail "no window"
  wait_line "Salvo: a match is being played" 300
}

case $scenario in
versus)
  start_match
  wait_picture match 400 0.6 120
  grep -q "makes no match" game.err && fail "the level made no match"
  # F1 takes the bazooka, a held Space charges its power and the release fires: the camera follows
  # the shell and the blast, so much of the picture changes (idle, about 0.1 % of it does). Keys
  # before the first turn has begun do nothing, so the shot is tried again.
  fired=
  for _ in $(seq 20); do
    "$window" key F1 200
    sleep 0.5
    shot before
    "$window" key space 700
    for _ in $(seq 10); do
      sleep 0.5
      shot after
      "$window" changed "$run/before.png" "$run/after.png" >"$run/changed" || fail "the pictures do not compare"
      read -r _ share <"$run/changed"
      awk -v s="$share" 'BEGIN { exit !(s > 0.05) }' && fired=$share && break
    done
    [[ -n $fired ]] && break
  done
  [[ -n $fired ]] || fail "no shot changed the picture"
  end_and_expect_exit close
  echo "a match at one keyboard: drawn ($(cat "$run/match.figures")), a shot fired (changed $fired), the window closed"
  ;;
lost)
  # The match's workers run, as when a session ends under a player.
  start_match
  kill "$server"
  wait "$server" 2>/dev/null || true
  server=
  expect_end "loss of the display" 1
  grep -q "the connection to the X display .* is lost" game.err || fail "the game did not say that its display is lost"
  echo "a match whose X server went away: the game said so and ended with 1"
  ;;
frontend | interrupt)
  movies=
  [[ $scenario == interrupt ]] && movies=/NOMOVIES
  "$salvo" $movies >game.out 2>game.err &
  game=$!
  "$window" wait Salvo 60 || fail "no window"
  wait_line "Salvo: the front end is running" 300
  # The legal screen stands about 5 s before the title; Return at the title signs in.
  wait_picture title 50 0.05 120
  saved() { [[ -n $(find "$run/data-home" -name MainData.dat -size +100c 2>/dev/null) ]]; }
  for _ in $(seq 60); do
    "$window" key Return 200
    saved && break
    sleep 1
  done
  saved || fail "Return at the title wrote no save"
  # The main menu's entries fly in where the title stood.
  menu=
  for _ in $(seq 60); do
    shot menu
    "$window" changed "$run/title.png" "$run/menu.png" >"$run/changed" || fail "the pictures do not compare"
    read -r _ share <"$run/changed"
    awk -v s="$share" 'BEGIN { exit !(s > 0.02) }' && menu=$share && break
    sleep 0.5
  done
  [[ -n $menu ]] || fail "the main menu never showed"
  ending=close
  [[ $scenario == interrupt ]] && ending=interrupt
  end_and_expect_exit $ending
  saved || fail "the save is gone after the shutdown"
  echo "the front end: the title, a signed-in player with a save, the main menu (changed $menu), the game ended by $ending"
  ;;
*) echo "usage: RunWindow.sh <versus|frontend|interrupt|lost> <Salvo> <salvo_window> <staged run folder>"; exit 2 ;;
esac
