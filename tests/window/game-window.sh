# What the tests of the game in a real window share: the game's window, clicks in canvas units,
# the game's native calls (logged one JSON line each to `calls`, with `{"callLog": true}` in its
# device file), and waits on what the window shows. A loaded machine may take many seconds for a
# step, so every wait is on something the game shows, with a generous limit.
# Source it after xvfb.sh; the caller sets `calls` and `app` and defines `fail`.

# Finds the game's window and its place on the screen: `window`, WX, WY, WW and WH.
find_window() {
    window=$(wait_for_window '^Tessary$' "${1:-120}")
    [ -n "$window" ] || fail "no window"
    eval "$(xdotool getwindowgeometry --shell "$window" | sed 's/^/W/')"
    WW=$WWIDTH WH=$WHEIGHT
}

# Canvas units (origin bottom-left, y up) to screen pixels: the canvas is scaled into the window
# and centred in it.
to_screen() {
    awk -v x="$1" -v y="$2" -v wx="$WX" -v wy="$WY" -v w="$WW" -v h="$WH" 'BEGIN {
        s = w / 1080; if (h / 1920 < s) s = h / 1920
        printf "%d %d\n", wx + (w - 1080 * s) / 2 + x * s, wy + (h - 1920 * s) / 2 + (1920 - y) * s }'
}

click() {
    local px py
    read -r px py <<<"$(to_screen "$1" "$2")"
    xdotool mousemove "$px" "$py"
    sleep 0.2
    xdotool click 1
}

alive() { kill -0 "$app" 2>/dev/null || fail "the game ended early"; }

# The forms open, by the game's last report of them: "UIMainForm,UIDailyBonusForm".
forms() { grep '"open_page_list' "$calls" | tail -n 1 | sed -E 's/.*open_page_list[^[]*\[([^]]*)\].*/\1/' | tr -d '\\"'; }

# Waits until the list of open forms matches $1 (an extended regex), for up to $2 seconds (180);
# then fails saying $3 and what was open.
wait_forms() {
    local until=$((SECONDS + ${2:-180}))
    until forms | grep -q -E "$1"; do
        alive
        [ "$SECONDS" -lt "$until" ] || fail "${3:-the forms open are not '$1'} ($(forms))"
        sleep 0.2
    done
}

# The number of calls logged so far.
mark() { if [ -f "$calls" ]; then wc -l <"$calls"; else echo 0; fi; }

# True once a call matching $1 (an extended regex) came after line $2, within $3 seconds.
seen() {
    local until=$((SECONDS + $3))
    while :; do
        [ -f "$calls" ] && tail -n +$(($2 + 1)) "$calls" | grep -q -E "$1" && return 0
        alive
        [ "$SECONDS" -lt "$until" ] || return 1
        sleep 0.2
    done
}

# Waits for a call matching $1 after line $2 (0), for up to $3 seconds (180).
expect() { seen "$1" "${2:-0}" "${3:-180}" || fail "no call matching '$1'"; }

# Clicks at $1 $2 until a call matching $3 follows the first click: a page takes taps only once it
# has appeared, as a player waits for it. The clicks are $4 seconds apart (15), for up to three
# minutes; before each the caller's `before_click`, when it has one, clears the way.
press() {
    local m=$(mark) until=$((SECONDS + 180))
    while [ "$SECONDS" -lt "$until" ]; do
        if declare -F before_click >/dev/null; then before_click; fi
        click "$1" "$2"
        seen "$3" "$m" "${4:-15}" && return 0
    done
    fail "clicks at $1 $2 brought no call matching '$3'"
}

shot() { import -display "$DISPLAY" -window root "$work/$1.png"; }

# The largest difference, in percent of full scale, between two shots within W H X Y.
difference() {
    convert "$work/$1.png" "$work/$2.png" -crop "$3x$4+$5+$6" +repage -compose difference -composite \
        -colorspace gray -format '%[fx:round(100 * maxima)]' info:
}

# Waits until the screen's region W H X Y stands still: two shots a third of a second apart the
# same there, give or take $5 percent (12). The last shot is left as `still.png`.
settle() {
    local until=$((SECONDS + 120))
    shot still
    while [ "$SECONDS" -lt "$until" ]; do
        sleep 0.3
        mv "$work/still.png" "$work/moving.png"
        shot still
        [ "$(difference moving still "$1" "$2" "$3" "$4")" -le "${5:-12}" ] && return 0
        alive
    done
    fail "the screen at $1x$2+$3+$4 never stood still"
}

# The colour at the canvas point $1 $2, as "srgb(R,G,B)".
colour_at() {
    local px py
    read -r px py <<<"$(to_screen "$1" "$2")"
    shot probe
    convert "$work/probe.png" -format "%[pixel:p{$px,$py}]" info:
}
# True when the canvas point $1 $2 shows a colour whose r, g and b pass $3 (an awk test).
is_colour() {
    colour_at "$1" "$2" | tr -c '0-9\n' ' ' | awk "{ r = \$1; g = \$2; b = \$3; exit !($3) }"
}
# Waits until the canvas point $1 $2 passes the colour test $3; $4 says what is missing.
wait_colour() {
    local until=$((SECONDS + ${5:-180}))
    until is_colour "$1" "$2" "$3"; do
        alive
        [ "$SECONDS" -lt "$until" ] || fail "$4 (the colour at $1 $2 is $(colour_at "$1" "$2"))"
        sleep 0.5
    done
}

# The level form's pink start button, centred at $1 $2 and $3 wide: clicked once it shows and
# stands still, and again only while it still shows, until the level starts ($4 matches its
# entrance in the level's report). A click taken hides the button while the level loads.
start_level() {
    local m=$(mark) x=$(($1 - $3 * 4 / 10)) sx sy until=$((SECONDS + 300))
    wait_colour "$x" "$2" "r > 200 && g < 150" "no start button"
    read -r sx sy <<<"$(to_screen "$x" "$2")"
    while :; do
        settle 40 20 "$((sx - 20))" "$((sy - 10))"
        if is_colour "$x" "$2" "r > 200 && g < 150"; then click "$1" "$2"; fi
        seen "\"level_start\".*$4" "$m" 20 && return 0
        [ "$SECONDS" -lt "$until" ] || fail "the start button brought no level"
    done
}
