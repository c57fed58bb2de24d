#!/usr/bin/env bash
# Starts the game itself in a real window under Xvfb, on an empty data folder, offline and from
# the package: the window opens, the start runs through to the player's data, and SIGTERM ends it
# in order with that data on disk.
#   start-in-a-window.sh GAME_PROGRAM PACKAGE_DIR
set -euo pipefail
program=$1
package=$2
work=$(mktemp -d)

source "$(dirname "$0")/../widgets/xvfb.sh"

fail() {
    echo "FAIL: $*" >&2
    echo "--- what the game said:" >&2
    cat "$work/err.txt" >&2 || true
    exit 1
}

start_xvfb 720x1280
unset SDL_VIDEODRIVER
# A quit in the middle of the start leaves the frames of its pending loads unfreed; what is
# checked here is the window, the start and the orderly end, with the other sanitizer checks on.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

"$program" --data-dir "$work/data" --package "$package" >"$work/out.txt" 2>"$work/err.txt" &
app=$!

window=$(wait_for_window '^Tessary$' 180)
[ -n "$window" ] || fail "no window"

# The player's data starts last in the chain and counts the launch; the stores reach the disk
# within a second of it. A loaded machine may take minutes for the start.
started=
until=$((SECONDS + 300))
while [ "$SECONDS" -lt "$until" ]; do
    if grep -qs '"AppLaunchCountKey": 1' "$work/data/settings.json" "$work/data/preferences.json"; then
        started=1
        break
    fi
    kill -0 "$app" 2>/dev/null || fail "the game ended early"
    sleep 0.2
done
[ -n "$started" ] || fail "the start never reached the player's data"

kill -TERM "$app"
status=0
wait "$app" || status=$?
app=
[ "$status" -eq 0 ] || fail "the game ended with status $status"
grep -q 'Task_15_IsAccept' "$work/data/settings.json" || fail "the game's settings were not saved"
echo "the window opened, the start reached the player's data, and the game quit in order"
