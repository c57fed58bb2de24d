#!/usr/bin/env bash
# A short play-through of the game in a real window under Xvfb, with the mouse and the Escape key
# alone, as a player would: a library picture chosen with its piece count, played and left, the
# tabs, today's daily puzzle played and left, and the exit dialog. The driver first brings a new
# player past the first launch and finds where each button lies; the game then runs in the window
# with its native calls logged, which is how the script sees what happened. Each step waits for
# what the game shows (its calls, the forms it reports open, the window's pixels) before the next.
#   play-through.sh GAME DRIVER PACKAGE SOURCE_DIR
set -euo pipefail
game=$1 drive=$2 package=$3 source_dir=$4
source "$source_dir/tests/widgets/xvfb.sh"
source "$source_dir/tests/window/game-window.sh"
data=$work/data
calls=$data/device/calls.jsonl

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
# The first node of that name in the probe's tree: its left, bottom, width and height.
rect() { grep -m1 -E "^ *$1 \[" "$work/tree.txt" | sed -E 's/.*\[(-?[0-9]+) (-?[0-9]+) ([0-9]+) ([0-9]+)\].*/\1 \2 \3 \4/'; }
# Its centre.
centre() { rect "$1" | awk '{printf "%d %d\n", $1 + $3 / 2, $2 + $4 / 2}'; }
read -r tab0X tab0Y < <(centre Tab0)
read -r tab1X tab1Y < <(centre Tab1)
read -r tab3X tab3Y < <(centre Tab3)
read -r enterX enterY < <(centre Enter)
read -r _ _ enterW _ < <(rect Enter)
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

expect '"enter_game_mainpage","\{\\"game_page\\":\\"library'
find_window

# Waits until the forms open match $1 (an extended regex of the whole list).
expect_forms() { wait_forms "^($1)\$" "${2:-180}" "the forms open are not '$1'"; }
back() { xdotool key --window "$window" Escape; }

# Today's gift may offer itself whenever the main page comes back: a player who wants to play
# closes it, with the back key while it is the form on top, and only then.
close_gift() {
    local tries=0
    while forms | grep -q -E 'UIDailyBonusForm$'; do
        [ $((tries += 1)) -le 10 ] || fail "today's gift does not close"
        back
        for _ in $(seq 50); do forms | grep -q -E 'UIDailyBonusForm$' || break; sleep 0.2; done
    done
}
# After the main page came back (at call $1): the gift, when it comes within $2 seconds.
dismiss_gift() {
    seen '"daily_pop"' "$1" "$2" || return 0
    expect_forms 'UIMainForm,UIDailyBonusForm' 60
    close_gift
}

# A gift that came up meanwhile is closed before each click.
before_click() { close_gift; }

# Leaves the level being played with the back key. The level after the first picture opens with
# the drag tutorial, which a back closes first; a back is pressed only while the level is open.
leave_level() {
    local m=$(mark)
    for _ in $(seq 8); do
        forms | grep -q UIGameForm || break
        back
        seen '"level_end"' "$m" 15 && break
    done
    expect '"level_end"' "$m" 60
    expect_forms 'UIMainForm(,UIDailyBonusForm)?'
}

# Plays the picture at $1 $2 with the count offered, then leaves it: $3 is its kind in the level
# form's report, $4 its entrance in the level's.
play_and_leave() {
    press "$1" "$2" "\"enter_difficulty_selection\".*$3"
    start_level "$enterX" "$enterY" "$enterW" "$4"
    expect_forms 'UIMainForm,UIGameForm.*'
    local m=$(mark)
    leave_level
    dismiss_gift "$m" 10
}

# Today's gift may offer itself as the main page first shows.
dismiss_gift 0 20

# A library picture, its piece count, a game, and back out of it.
play_and_leave "$libraryX" "$libraryY" standrad Library

# The tabs.
press "$tab3X" "$tab3Y" '"button_click".*MainBar_MyPuzzle'
press "$tab1X" "$tab1Y" '"button_click".*MainBar_daily'

# Today's daily puzzle, first in the month's list.
play_and_leave "$dailyX" "$dailyY" challenge Challenge

# Home, and out through the exit dialog: the back key closes whatever stands over the main page
# first, then asks whether to leave.
m=$(mark)
click "$tab0X" "$tab0Y"
dismiss_gift "$m" 10
for _ in $(seq 5); do
    forms | grep -q UIExitForm && break
    close_gift
    back
    for _ in $(seq 75); do forms | grep -q UIExitForm && break; sleep 0.2; done
done
expect_forms 'UIMainForm,UIExitForm' 30
until=$((SECONDS + 180))
while kill -0 "$app" 2>/dev/null; do
    [ "$SECONDS" -lt "$until" ] || fail "the exit dialog did not end the game"
    click "$exitX" "$exitY"
    for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break 2; sleep 0.2; done
done
wait "$app" || fail "the game did not end well"
app=
echo "play-through passed"
