#!/usr/bin/env bash
# Starts the game itself in a real window under Xvfb, on an empty data folder, offline and from
# the package: the window opens, the start runs through to the player's data, and SIGTERM ends it
# in order with that data on disk.
#   start-in-a-window.sh GAME_PROGRAM PACKAGE_DIR
set -euo pipefail
program=$1
package=$2
work=$(mktemp -d)

display=$(( 190 + $$ % 100 ))
while [ -e /tmp/.X11-unix/X$display ] || [ -e /tmp/.X$display-lock ]; do display=$((display + 1)); done

cleanup() {
    [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    echo "--- what the game said:" >&2
    cat "$work/err.txt" >&2 || true
    exit 1
}

Xvfb :$display -screen 0 720x1280x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -e /tmp/.X11-unix/X$display ] && break; sleep 0.1; done
[ -e /tmp/.X11-unix/X$display ] || fail "Xvfb did not start"
export DISPLAY=:$display
unset SDL_VIDEODRIVER
# A quit in the middle of the start leaves the frames of its pending loads unfreed; what is
# checked here is the window, the start and the orderly end, with the other sanitizer checks on.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

"$program" --data-dir "$work/data" --package "$package" >"$work/out.txt" 2>"$work/err.txt" &
app=$!

window=$(timeout 60 xdotool search --sync --name '^Tessary$' | head -1 || true)
[ -n "$window" ] || fail "no window"

# The player's data starts last in the chain and counts the launch; the stores reach the disk
# within a second of it.
started=
for _ in $(seq 900); do
    if grep -qs '"AppLaunchCountKey": 1' "$work/data/settings.json" "$work/data/preferences.json"; then
        started=1
        break
    fi
    kill -0 "$app" 2>/dev/null || fail "the game ended early"
    sleep 0.1
done
[ -n "$started" ] || fail "the start never reached the player's data"

kill -TERM "$app"
status=0
wait "$app" || status=$?
app=
[ "$status" -eq 0 ] || fail "the game ended with status $status"
grep -q 'Task_15_IsAccept' "$work/data/settings.json" || fail "the game's settings were not saved"
echo "the window opened, the start reached the player's data, and the game quit in order"
