#!/usr/bin/env bash
# Starts Salvo headless without rendering in a fresh run folder holding a copy of the staged
# content, waits until its game flow reaches the front end's screens, sends SIGINT and expects a
# clean shutdown with exit code 0; a second copy in the same run folder gives up.
# Usage: RunSalvo.sh <Salvo> <staged run folder>
set -euo pipefail
salvo=$1
staged=$2
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
cp -R "$staged/." "$run/"
# The platform's stand-in keeps the player's files in the run folder, never in the user's own.
export QEL_VIDEO=headless QEL_RUNTIME_DIR=$run/runtime QEL_CRASH_DIR=$run/crashes SALVO_DATA_HOME=$run/data-home
mkdir -m 0700 "$run/runtime"
cd "$run"

"$salvo" /NORENDER >first.out 2>first.err &
first=$!
for _ in $(seq 100); do
  grep -q "Salvo: running" first.out && break
  sleep 0.1
done
grep -q "Salvo: running" first.out || { echo "Salvo did not reach its main loop"; cat first.err; exit 1; }

# The second copy tries five times, a second apart, then gives up without starting.
set +e
"$salvo" /NORENDER >second.out 2>second.err
second=$?
set -e
grep -q "Error: Salvo is already running." second.err || { echo "the second copy did not give up"; exit 1; }
! grep -q "Salvo: running" second.out || { echo "the second copy ran"; exit 1; }
[[ $second -eq 0 ]] || { echo "the second copy ended with $second"; exit 1; }

# The game flow boots (the legal screen stands 5 s) and reaches the front end on its title screen:
# it says so once.
frontend="Salvo: the front end is running; close the window or press Ctrl+C to quit."
for _ in $(seq 300); do
  grep -qF "$frontend" first.out && break
  sleep 0.1
done
grep -qF "$frontend" first.out || { echo "the game flow did not reach the front end"; cat first.out; exit 1; }

kill -INT "$first"
set +e
wait "$first"
code=$?
set -e
[[ $code -eq 0 ]] || { echo "Salvo ended with $code"; cat first.err; exit 1; }
# The loaders' own lines come between the program's.
[[ "$(grep '^Salvo:' first.out)" == "Salvo: running"$'\n'"$frontend"$'\n'"Salvo: shut down" ]] || { echo "unexpected output:"; cat first.out; exit 1; }
! grep -q "the platform layer still has work" first.err || { echo "the platform layer did not finish"; exit 1; }
! grep -q "no class is registered for GameFlow" first.err || { echo "the game flow is missing"; exit 1; }
# The legal screen is made from its record before the front end starts.
! grep -q "attempt to create a screen" first.err || { echo "the legal screen was not made"; exit 1; }
echo "Salvo started, booted to the front end, refused a second copy and shut down through the game flow"
