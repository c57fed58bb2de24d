#!/usr/bin/env bash
# Plays the real game in a real window under Xvfb with xdotool, at a portrait and a landscape
# screen: from the main page's first picture into its level, then a piece is dragged out of the
# tray. Each step of the drag is photographed; the piece must lie under the mouse and keep the
# same offset from it all the way, that is, it never jumps.
#   drag-window-test.sh GAME DRIVER PACKAGE
set -euo pipefail
game=$1
driver=$2
package=$3
work=$(mktemp -d)

source "$(dirname "$0")/../widgets/xvfb.sh"

fail() {
    echo "FAIL: $*" >&2
    tail -20 "$work/game.log" >&2 || true
    exit 1
}

export SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(dirname "$0")/../../tools/lsan.supp:print_suppressions=0}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"

# Canvas units (origin bottom-left, y up) to screen pixels of the letterboxed window.
to_screen() {
    awk -v x="$1" -v y="$2" -v wx="$WX" -v wy="$WY" -v w="$WW" -v h="$WH" 'BEGIN {
        s = w / 1080; if (h / 1920 < s) s = h / 1920
        printf "%d %d\n", wx + (w - 1080 * s) / 2 + x * s, wy + (h - 1920 * s) / 2 + (1920 - y) * s }'
}
shot() { import -display "$DISPLAY" -window root "$work/$1.png"; }
colour_at() {
    read -r px py <<<"$(to_screen "$1" "$2")"
    shot probe
    convert "$work/probe.png" -format "%[pixel:p{$px,$py}]" info:
}
# Waits until the canvas point $1 $2 shows a colour whose red and green match $3 (an awk test).
wait_colour() {
    for _ in $(seq 120); do
        c=$(colour_at "$1" "$2")
        if echo "$c" | tr -c '0-9\n' ' ' | awk "{ r = \$1; g = \$2; b = \$3; exit !($3) }"; then return 0; fi
        kill -0 "$app" 2>/dev/null || fail "the game ended early"
        sleep 1
    done
    fail "$4 (the colour at $1 $2 is $c)"
}
click() {
    read -r px py <<<"$(to_screen "$1" "$2")"
    xdotool mousemove "$px" "$py" click 1
}

play_at() {
    local screen=$1
    start_xvfb "$screen"

    # A player past the tutorial, so that the start ends on the main page.
    rm -rf "$work/data"
    echo past-tutorial | SDL_VIDEODRIVER=offscreen "$driver" --data-dir "$work/data" --package "$package" >/dev/null 2>&1 ||
        fail "the driver could not seed the player"
    unset SDL_VIDEODRIVER
    "$game" --data-dir "$work/data" --package "$package" >"$work/game.log" 2>&1 &
    app=$!
    window=$(xdotool search --sync --name "Tessary" | head -1)
    [ -n "$window" ] || fail "no window"
    eval "$(xdotool getwindowgeometry --shell "$window" | sed 's/^/W/')"
    WW=$WWIDTH WH=$WHEIGHT

    # The library tab's pink icon: the main page is up. Then the first picture, the level form's
    # start, and the hint button's pink badge: the level is being played.
    wait_colour 151 113 "r > 200 && g < 130" "no main page"
    sleep 2
    click 285 971
    sleep 3
    click 540 270
    wait_colour 933 1755 "r > 200 && g < 130" "no play screen"
    sleep 2

    read -r mx my <<<"$(to_screen 520 220)"
    # The board: from the bottom of the top bar to the top of the tray.
    read -r bx by <<<"$(to_screen 22 1730)"
    read -r ex ey <<<"$(to_screen 1057 365)"
    local step=$(((ey - by) / 16)) offset=""
    # A slow machine may take the first press for a swipe of the tray: the player tries again.
    for attempt in 1 2 3; do
        xdotool mousemove "$mx" "$my"
        sleep 1
        shot before
        xdotool mousedown 1
        sleep 0.5
        for i in $(seq 1 12); do
            y=$((my - i * step))
            xdotool mousemove "$mx" "$y"
            sleep 0.3
            [ "$y" -lt "$ey" ] || continue
            shot "step$i"
            read -r w h x0 y0 <<<"$(convert "$work/before.png" "$work/step$i.png" -compose difference -composite \
                -crop "$((ex - bx))x$((ey - by))+$bx+$by" +repage -colorspace gray -threshold 12% -trim \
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
        sleep 2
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
