#!/usr/bin/env bash
# Drives the look fixture in a real window under Xvfb with xdotool: drags and wheels the
# thousand-row list and presses buttons, and checks what the program reports.
#   window-test.sh FIXTURE_PROGRAM LAYOUTS_DIR
set -Eeuo pipefail
program=$1
layouts=$2
work=$(mktemp -d)
out=$work/out.txt

source "$(dirname "$0")/xvfb.sh"

fail() {
    trap - ERR
    echo "FAIL: $*" >&2
    echo "--- what the program said:" >&2
    cat "$out" >&2 || true
    echo "--- and on its error output:" >&2
    cat "$work/err.txt" >&2 || true
    exit 1
}
# A step that fails (an xdotool call on a window that has gone) says what the program said too.
trap 'fail "line $LINENO failed"' ERR

start_xvfb
unset SDL_VIDEODRIVER

# Under the sanitizers: a system library's lasting buffers are no leak of ours.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(dirname "$0")/../../tools/lsan.supp:print_suppressions=0}"
"$program" --layouts "$layouts" >"$out" 2>"$work/err.txt" &
app=$!

# Waits until the output has a line matching $1 (an extended regex) after line $2; prints it.
expect() {
    local pattern=$1 from=${2:-0}
    for _ in $(seq 300); do
        if line=$(tail -n +$((from + 1)) "$out" | grep -E -m1 "$pattern"); then
            echo "$line"
            return 0
        fi
        kill -0 "$app" 2>/dev/null || fail "the program ended early: $(cat "$work/err.txt")"
        sleep 0.1
    done
    fail "no line matching '$pattern'"
}
lines() { wc -l <"$out"; }
where() { expect "^at $1 " | awk '{print $3, $4}'; }

expect '^ready$' >/dev/null
window=$(wait_for_window "Look fixture")
[ -n "$window" ] || fail "no window"
move() { xdotool mousemove --window "$window" "$1" "$2"; }

read -r listX listY < <(where List)
initial=$(expect '^scroll ' | awk '{print $2}')
[ "$initial" = 0 ] || fail "the list did not start at its top ($initial)"

# A drag upwards by 400 points (800 units) scrolls the list by as much, less the first step of
# 40 units that starts the drag.
mark=$(lines)
move "$listX" 800
xdotool mousedown 1
for y in $(seq 780 -20 400); do move "$listX" "$y"; sleep 0.02; done
sleep 0.1
xdotool mouseup 1
dragged=$(expect '^scroll ' "$mark" | awk '{print $2}')
[ "$dragged" -ge 750 ] || fail "a drag of 800 units scrolled to $dragged"

# Three notches of the wheel towards the user move it on by 100 units each.
mark=$(lines)
xdotool click --repeat 3 --delay 30 5
expect "^scroll $((dragged + 300)) " "$mark" >/dev/null

# And back to the top, where the banner's button is.
mark=$(lines)
xdotool click --repeat 40 --delay 10 4
top=$(expect '^scroll 0 ' "$mark" | awk '{print $2}')
[ "$top" = 0 ] || fail "the wheel did not bring the list back to its top"

# The banner's button, a tab and the coin counter's plus.
for name in Play DailyTab Plus; do
    read -r x y < <(where "$name")
    mark=$(lines)
    move "$x" "$y"
    xdotool click 1
    case $name in
    DailyTab) expect "^tab DailyTab$" "$mark" >/dev/null ;;
    *) expect "^click $name$" "$mark" >/dev/null ;;
    esac
done

# A tile opens the unlock dialog; its buttons close it.
read -r x y < <(where Left)
mark=$(lines)
move "$x" "$y"
xdotool click 1
expect '^click Left 1$' "$mark" >/dev/null
expect '^open UnlockDialog$' "$mark" >/dev/null
read -r x y < <(expect '^at Free ' "$mark" | awk '{print $3, $4}')
mark=$(lines)
move "$x" "$y"
xdotool click 1
expect '^click Free$' "$mark" >/dev/null
expect '^close UnlockDialog$' "$mark" >/dev/null

# A press that turns into a drag is no click.
read -r x y < <(where Left)
mark=$(lines)
move "$x" "$y"
xdotool mousedown 1
for d in $(seq 10 10 120); do move "$x" $((y - d)); sleep 0.02; done
xdotool mouseup 1
expect '^scroll ' "$mark" >/dev/null
if tail -n +$((mark + 1)) "$out" | grep -q '^click'; then fail "a drag clicked"; fi

xdotool key --window "$window" Escape
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
wait "$app" || fail "the program failed: $(cat "$work/err.txt")"
app=
grep -q '^bye$' "$out" || fail "no orderly exit"
echo "window test passed"
