#!/usr/bin/env bash
# A short play-through of the game in a real window under Xvfb, with the mouse and the Escape key
# alone, as a player would: a library picture chosen with its piece count, played and left, the
# tabs, today's daily puzzle played and left, and the exit dialog. The driver first brings a new
# player past the first launch and finds where each button lies; the game then runs in the window
# with its native calls logged, which is how the script sees what happened.
#   play-through.sh GAME DRIVER PACKAGE SOURCE_DIR
set -euo pipefail
game=$1
drive=$2
package=$3
source_dir=$4
work=$(mktemp -d)
data=$work/data
calls=$data/device/calls.jsonl

source "$source_dir/tests/widgets/xvfb.sh"

fail() {
    echo "FAIL: $*" >&2
    [ -n "${PLAY_SHOT:-}" ] && import -window root "$PLAY_SHOT" 2>/dev/null
    echo "--- the game's output:" >&2
    tail -n 40 "$work/game.txt" >&2 || true
    echo "--- the last native calls:" >&2
    tail -n 15 "$calls" 2>/dev/null | cut -c1-300 >&2 || true
    exit 1
}

# -- past the first launch, and where the buttons are (canvas units, origin bottom-left) --
export SDL_VIDEODRIVER=offscreen
"$drive" --data-dir "$data" --package "$package" "$source_dir/tests/scripts/first-launch.drive" >"$work/seed.txt" 2>&1 ||
    { cat "$work/seed.txt" >&2; fail "the driver could not bring a new player to the main page"; }
cat >"$work/probe.drive" <<'EOF'
until UIMainForm 20
wait 3
tree
open UISelectLevelForm
until UISelectLevelForm
wait 2
tree
back
wait 1
open UIExitForm
until UIExitForm
tree
wait 2
EOF
cp -r "$data" "$work/probe-data"
"$drive" --data-dir "$work/probe-data" --package "$package" "$work/probe.drive" >"$work/tree.txt" 2>&1 ||
    { cat "$work/tree.txt" >&2; fail "the probe failed"; }
unset SDL_VIDEODRIVER
# The centre of the first node of that name in the probe's tree.
centre() {
    grep -m1 -E "^ *$1 \[" "$work/tree.txt" | sed -E 's/.*\[(-?[0-9]+) (-?[0-9]+) ([0-9]+) ([0-9]+)\].*/\1 \2 \3 \4/' |
        awk '{print $1 + $3 / 2, $2 + $4 / 2}'
}
read -r tab0X tab0Y < <(centre Tab0)
read -r tab1X tab1Y < <(centre Tab1)
read -r tab3X tab3Y < <(centre Tab3)
read -r enterX enterY < <(centre Enter)
read -r exitX exitY < <(centre Exit)
[ -n "$exitY" ] || fail "the probe found no button to press"
# The first picture of a list: the left tile of its first row.
libraryX=285 libraryY=971
dailyX=285 dailyY=600

# -- the game in a window --
start_xvfb
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$source_dir/tools/lsan.supp:print_suppressions=0}"
echo '{"callLog": true}' >"$work/device.json"
rm -f "$calls"
"$game" --data-dir "$data" --package "$package" --device "$work/device.json" >"$work/game.txt" 2>&1 &
app=$!

# Waits until the log has a call matching $1 (an extended regex) after line $2.
expect() {
    local pattern=$1 from=${2:-0}
    for _ in $(seq 900); do
        if [ -f "$calls" ] && tail -n +$((from + 1)) "$calls" | grep -q -E "$pattern"; then return 0; fi
        kill -0 "$app" 2>/dev/null || fail "the game ended early"
        sleep 0.1
    done
    fail "no call matching '$pattern'"
}
mark() { if [ -f "$calls" ]; then wc -l <"$calls"; else echo 0; fi; }
# True once a call matching $1 came after line $2, within $3 tenths of a second.
seen() {
    for _ in $(seq "$3"); do
        tail -n +$(($2 + 1)) "$calls" | grep -q -E "$1" && return 0
        sleep 0.1
    done
    return 1
}

expect '"enter_game_mainpage","\{\\"game_page\\":\\"library'
window=$(xdotool search --sync --name "Tessary" | head -1)
[ -n "$window" ] || fail "no window"
eval "$(xdotool getwindowgeometry --shell "$window")"
# The canvas is scaled into the window and centred in it.
click() {
    local x y
    read -r x y < <(awk -v w="$WIDTH" -v h="$HEIGHT" -v cx="$1" -v cy="$2" 'BEGIN {
        s = w / 1080 < h / 1920 ? w / 1080 : h / 1920
        printf "%d %d\n", (w - 1080 * s) / 2 + cx * s, (h - 1920 * s) / 2 + (1920 - cy) * s }')
    xdotool mousemove --window "$window" "$x" "$y"
    sleep 0.2
    xdotool click 1
}
back() { xdotool key --window "$window" Escape; }
# Clicks at $1 $2 until a call matching $3 follows: the page takes taps only once its splash has
# gone and its pictures have come, as a player waits for them.
press() {
    local m
    for _ in 1 2 3 4 5; do
        # Today's gift may have come up meanwhile, on a slow machine late: the player closes it.
        if grep '"open_page_list' "$calls" | tail -n 1 | grep -q 'UIDailyBonusForm\\"\]'; then
            back
            sleep 1.5
        fi
        m=$(mark)
        click "$1" "$2"
        seen "$3" "$m" 40 && return 0
    done
    fail "a click at $1 $2 brought no call matching '$3'"
}

# Today's gift may offer itself on the main page: a player who wants to play closes it.
dismiss_gift() {
    if seen '"daily_pop"' "$1" "$2"; then
        sleep 2
        back
        sleep 1.5
    fi
}
dismiss_gift 0 100

# Plays the picture at $1 $2 with the count offered, then leaves the game and level selection:
# $3 is its kind in the selection's report, $4 its entrance in the level's.
play_and_leave() {
    local m
    press "$1" "$2" "\"enter_difficulty_selection\".*$3"
    sleep 1.5
    press "$enterX" "$enterY" "\"level_start\".*$4"
    sleep 3
    # The level after the first picture opens with the drag tutorial, which the back key closes
    # before it leaves the level.
    m=$(mark)
    for _ in 1 2 3; do
        back
        seen '"level_end"' "$m" 40 && break
    done
    expect '"level_end"' "$m"
    sleep 2
    m=$(mark)
    back
    dismiss_gift "$m" 40
    sleep 1
}

# A library picture, its piece count, a game, and back out of it.
play_and_leave "$libraryX" "$libraryY" standrad Library

# The tabs.
press "$tab3X" "$tab3Y" '"button_click".*MainBar_MyPuzzle'
sleep 1
press "$tab1X" "$tab1Y" '"button_click".*MainBar_daily'
sleep 2

# Today's daily puzzle, first in the month's list.
play_and_leave "$dailyX" "$dailyY" challenge Challenge

# Home, and out through the exit dialog: the back key closes whatever stands over the main page
# first, then asks whether to leave.
m=$(mark)
click "$tab0X" "$tab0Y"
dismiss_gift "$m" 30
for _ in 1 2 3 4 5; do
    m=$(mark)
    back
    seen 'open_page_list.*UIExitForm' "$m" 40 && break
done
sleep 1.5
for _ in 1 2 3 4 5; do
    click "$exitX" "$exitY"
    for _ in $(seq 60); do kill -0 "$app" 2>/dev/null || break 2; sleep 0.1; done
done
kill -0 "$app" 2>/dev/null && fail "the exit dialog did not end the game"
wait "$app" || fail "the game did not end well"
app=
echo "play-through passed"
