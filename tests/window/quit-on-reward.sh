#!/usr/bin/env bash
# The game in a real window under Xvfb quits in order from the first tutorial's reward: a new
# player drags the tutorial picture's last pieces into place with the mouse, the reward form
# opens, and then SIGTERM, and in a second run closing the window as a window manager does, end
# the game with status 0 and the player's settings on disk. The driver first finds, on the same
# start, which pieces go where.
#   quit-on-reward.sh GAME DRIVER PACKAGE SOURCE_DIR
set -euo pipefail
game=$1 drive=$2 package=$3 source_dir=$4
source "$source_dir/tests/widgets/xvfb.sh"
source "$source_dir/tests/window/game-window.sh"

fail() {
    echo "FAIL: $*" >&2
    echo "--- the game's output:" >&2
    tail -n 40 "$work/game.txt" >&2 || true
    exit 1
}

echo '{"callLog": true}' >"$work/device.json"

# -- what a player drags, found by the driver on a copy of the same start (canvas units, origin
# bottom-left): the guide shows the first waiting piece on its place; the others go where the
# board's grid puts them, in the tray's order, each taken from the tray's first cell --
probe() {
    rm -rf "$work/probe-data"
    SDL_VIDEODRIVER=offscreen "$drive" --data-dir "$work/probe-data" --package "$package" "$work/probe.drive" \
        >"$work/tree.txt" 2>&1 || { cat "$work/tree.txt" >&2; fail "the probe failed"; }
}
# The centre of the first node named $1 in the probe's tree, or of the first one after line $2.
centre_of() {
    tail -n +"${2:-1}" "$work/tree.txt" | grep -m1 -E "^ *$1 \[" |
        sed -E 's/.*\[(-?[0-9]+) (-?[0-9]+) ([0-9]+) ([0-9]+)\].*/\1 \2 \3 \4/' |
        awk '{printf "%d %d\n", $1 + $3 / 2, $2 + $4 / 2}'
}
printf 'until UIFinalPhaseGuideForm 60\nwait 5\ntree\n' >"$work/probe.drive"
probe
guide=$(grep -n -m1 'UIFinalPhaseGuideForm \[' "$work/tree.txt" | cut -d: -f1)
first=$(tail -n +"$guide" "$work/tree.txt" | grep -m1 -o -E 'UIPuzzlePieceActionItem[0-9]+' | grep -o -E '[0-9]+$')
read -r cellX cellY < <(centre_of SelectionItem0)
read -r x0 y0 < <(centre_of UIPuzzlePieceActionItem0)
read -r x1 _ < <(centre_of UIPuzzlePieceActionItem1)
[ -n "${first:-}" ] && [ -n "${x1:-}" ] && [ -n "${cellY:-}" ] || fail "the probe found no piece to place"
# The board is 1035 units wide.
columns=$(awk -v p="$((x1 - x0))" 'BEGIN { printf "%d", 1035 / p + 0.5 }')
# Where piece $1 lies when in place.
target() {
    awk -v id="$1" -v n="$columns" -v x="$x0" -v y="$y0" \
        'BEGIN { p = 1035 / n; printf "%d %d\n", x + (id % n) * p + 0.5, y - int(id / n) * p + 0.5 }'
}
# The pieces not on the board: every id the tree does not show, the guided one first.
missing=$(for id in $(seq 0 $((columns * columns - 1))); do
    grep -q -E "^ *UIPuzzlePieceActionItem$id \[" "$work/tree.txt" || echo "$id"; done)
order=$first
rest=$(echo "$missing" | grep -v -x "$first" | tr '\n' ' ')
# The tray's order: what lies in its first cell after each placing.
placed=$first
while [ -n "${rest// /}" ]; do
    found=
    for id in $rest; do
        { printf 'until UIFinalPhaseGuideForm 60\nwait 5\n'
          for p in $placed; do printf 'place %s\n' "$p"; done
          printf 'wait 1\ndrag %s %s %s 0.5\nwait 1\ntree\n' "$cellX" "$cellY" "$(target "$id")"; } >"$work/probe.drive"
        probe
        layer=$(grep -n -m1 'FinishedLayer \[' "$work/tree.txt" | cut -d: -f1)
        at=$(centre_of "UIPuzzlePieceActionItem$id" "$layer")
        if [ -n "$at" ] && echo "$at $(target "$id")" | awk '{ d = ($1 - $3) ^ 2 + ($2 - $4) ^ 2; exit !(d < 100) }'; then
            found=$id
            break
        fi
    done
    [ -n "$found" ] || fail "the probe could not tell the tray's order ($rest)"
    placed="$placed $found"
    rest=$(echo "$rest" | tr ' ' '\n' | grep -v -x "$found" | tr '\n' ' ')
done
order=$placed

# Drags from $1 $2 to $3 $4 (canvas units) with the mouse, in small steps.
drag() {
    local fx fy tx ty
    read -r fx fy <<<"$(to_screen "$1" "$2")"
    read -r tx ty <<<"$(to_screen "$3" "$4")"
    xdotool mousemove "$fx" "$fy"
    sleep 0.2
    xdotool mousedown 1
    sleep 0.3
    for i in $(seq 1 30); do
        xdotool mousemove $((fx + (tx - fx) * i / 30)) $((fy + (ty - fy) * i / 30))
        sleep 0.08
    done
    sleep 0.5
    xdotool mouseup 1
}

# Asks the window to close, as a window manager does when its close button is pressed.
close_window() {
    python3 - "$1" <<'EOF'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]
d = x.XOpenDisplay(None)
window = int(sys.argv[1])
e = ClientMessage()
e.type = 33  # ClientMessage
e.window = window
e.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
e.format = 32
e.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, window, 0, 0, ctypes.byref(e))
x.XFlush(d)
x.XCloseDisplay(d)
EOF
}

start_xvfb
unset SDL_VIDEODRIVER
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$source_dir/tools/lsan.supp:print_suppressions=0}"

for way in term close; do
    data=$work/data-$way
    calls=$data/device/calls.jsonl
    "$game" --data-dir "$data" --package "$package" --device "$work/device.json" >"$work/game.txt" 2>&1 &
    app=$!
    find_window
    # The tutorial's picture, with its guide over it; then its last pieces, until the reward shows.
    wait_forms UIFinalPhaseGuideForm 300 "no guide over the tutorial's picture"
    # The guide's toast and finger first, as the driver's first launch waits for them; a loaded
    # machine runs the game's time slower than the clock's.
    sleep 10
    for id in $order; do
        alive
        drag "$cellX" "$cellY" $(target "$id")
        sleep 3
    done
    wait_forms UIGameFinishedForm 300 "the last pieces brought no reward"
    sleep 1
    if [ "$way" = term ]; then kill -TERM "$app"; else close_window "$window"; fi
    status=0
    wait "$app" || status=$?
    app=
    [ "$status" -eq 0 ] || fail "the game ended with status $status after $way on the reward form"
    python3 -c 'import json, sys; s = json.load(open(sys.argv[1])); sys.exit(0 if s.get("GuideStepCacheKey") == 1 else 1)' \
        "$data/settings.json" || fail "the settings were not saved after $way on the reward form"
    echo "$way on the tutorial's reward form: status 0, the settings saved"
done
