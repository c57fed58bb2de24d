#!/usr/bin/env bash
# Plays the real game in a real window under Xvfb with xdotool, at a portrait and a landscape
# screen: from the main page's first picture into its level, then a piece is dragged out of the
# tray. Each step of the drag is photographed once the board stands still; the piece must lie
# under the mouse and keep the same offset from it all the way, that is, it never jumps. Every
# wait is on what the game shows (its native calls, the window's pixels), as a loaded machine
# may take many seconds for a step.
#   drag-window-test.sh GAME DRIVER PACKAGE
set -euo pipefail
game=$1
driver=$2
package=$3
work=$(mktemp -d)
calls=$work/data/device/calls.jsonl

source "$(dirname "$0")/../widgets/xvfb.sh"
source "$(dirname "$0")/game-window.sh"

fail() {
    echo "FAIL: $*" >&2
    tail -20 "$work/game.log" >&2 || true
    echo "--- the last native calls:" >&2
    tail -n 8 "$calls" 2>/dev/null | cut -c1-300 >&2 || true
    exit 1
}

export SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(dirname "$0")/../../tools/lsan.supp:print_suppressions=0}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
echo '{"callLog": true}' >"$work/device.json"

play_at() {
    local screen=$1
    start_xvfb "$screen"

    # A player past the tutorial, so that the start ends on the main page, and past the drag
    # tutorial's level, so that the level played here opens without its finger moving pieces.
    rm -rf "$work/data"
    printf 'past-tutorial\nhome\nstart land-stream 36\nhome\n' |
        SDL_VIDEODRIVER=offscreen "$driver" --data-dir "$work/data" --package "$package" >/dev/null 2>&1 ||
        fail "the driver could not seed the player"
    unset SDL_VIDEODRIVER
    rm -f "$calls"
    "$game" --data-dir "$work/data" --package "$package" --device "$work/device.json" >"$work/game.log" 2>&1 &
    app=$!
    find_window

    # The main page, with its library; then the first picture, the level form's start, and the
    # hint button's pink badge: the level is being played.
    expect '"enter_game_mainpage","\{\\"game_page\\":\\"library'
    # Today's gift may offer itself as the main page first shows: a player closes it with the
    # back key while it is the form on top.
    if seen '"daily_pop"' 0 20; then
        wait_forms 'UIDailyBonusForm$' 60 "today's gift does not show"
        for _ in 1 2 3 4 5; do
            forms | grep -q -E 'UIDailyBonusForm$' || break
            xdotool key --window "$window" Escape
            sleep 2
        done
        ! forms | grep -q -E 'UIDailyBonusForm$' || fail "today's gift does not close"
    fi
    wait_colour 151 113 "r > 200 && g < 130" "no main page"
    press 285 971 '"enter_difficulty_selection"'
    start_level 540 270 560 ''
    wait_colour 933 1755 "r > 200 && g < 130" "no play screen"

    read -r mx my <<<"$(to_screen 520 220)"
    # The board: from the bottom of the top bar to the top of the tray.
    read -r bx by <<<"$(to_screen 22 1730)"
    read -r ex ey <<<"$(to_screen 1057 365)"
    local bw=$((ex - bx)) bh=$((ey - by))
    local step=$((bh / 16)) offset=""
    # A press may be taken for a swipe of the tray: the player tries again.
    for attempt in 1 2 3; do
        xdotool mousemove "$mx" "$my"
        settle "$bw" "$bh" "$bx" "$by"
        mv "$work/still.png" "$work/before.png"
        xdotool mousedown 1
        for i in $(seq 1 12); do
            y=$((my - i * step))
            xdotool mousemove "$mx" "$y"
            [ "$y" -lt "$ey" ] || continue
            # The game has drawn the move once the board stands still.
            settle "$bw" "$bh" "$bx" "$by" 2
            mv "$work/still.png" "$work/step$i.png"
            read -r w h x0 y0 <<<"$(convert "$work/before.png" "$work/step$i.png" -compose difference -composite \
                -crop "${bw}x${bh}+$bx+$by" +repage -colorspace gray -threshold 12% -trim \
                -format '%w %h %X %Y' info:)"
            x0=$((bx + x0)) y0=$((by + y0))
            # Nothing has left the tray yet, or the piece still overlaps it.
            [ "$w" -gt 1 ] || continue
            [ $((y0 + h)) -lt $((ey - 2)) ] || continue
            [ "$mx" -ge "$x0" ] && [ "$mx" -le $((x0 + w)) ] && [ "$y" -ge "$y0" ] && [ "$y" -le $((y0 + h)) ] ||
                { xdotool mouseup 1; fail "$screen: the piece ($w x $h at $x0 $y0) is not under the mouse at $mx $y"; }
            now="$((x0 + w / 2 - mx)) $((y0 + h / 2 - y))"
            if [ -z "$offset" ]; then
                offset=$now
            else
                read -r ox oy <<<"$offset"
                read -r nx ny <<<"$now"
                [ $((nx - ox)) -le 3 ] && [ $((ox - nx)) -le 3 ] && [ $((ny - oy)) -le 3 ] && [ $((oy - ny)) -le 3 ] ||
                    { xdotool mouseup 1; fail "$screen: the piece jumped: offset $now from the mouse, was $offset"; }
            fi
        done
        xdotool mouseup 1
        [ -z "$offset" ] || break
    done
    [ -n "$offset" ] || fail "$screen: no piece ever left the tray under the mouse"
    echo "$screen: the piece stayed under the mouse, offset $offset"
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    app=
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    xvfb=
}

play_at 720x1280
play_at 1280x900
