# The real-window tests' display: an Xvfb of their own, and the clean-up of it, of the program
# under test (its pid in `app`) and of the work folder `work`, made here unless the caller made
# it. Source it, then `start_xvfb`.
work=${work:-$(mktemp -d)}
cleanup() {
    [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
# The game's default cloud and pictures folders stay in the work folder too.
export XDG_DATA_HOME="$work/home" XDG_PICTURES_DIR="$work/pictures"

# Starts Xvfb on a free display number, with a screen of $1 (720x1100 by default), and points
# DISPLAY at it; the caller's `fail` reports.
start_xvfb() {
    local display=$(( 90 + $$ % 200 ))
    while [ -e /tmp/.X11-unix/X$display ] || [ -e /tmp/.X$display-lock ]; do display=$((display + 1)); done
    Xvfb :$display -screen 0 "${1:-720x1100}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do [ -e /tmp/.X11-unix/X$display ] && break; sleep 0.1; done
    [ -e /tmp/.X11-unix/X$display ] || fail "Xvfb did not start"
    export DISPLAY=:$display
}

# Prints the id of the shown window whose name matches $1 (a regex), waiting up to $2 seconds
# (120 by default); prints nothing when none came. A window can go while the search walks the
# tree (the toolkit may make the window again for its GL visual), so each id found is checked.
wait_for_window() {
    local name=$1 until=$((SECONDS + ${2:-120})) id
    while [ "$SECONDS" -lt "$until" ]; do
        for id in $(xdotool search --onlyvisible --name "$name" 2>/dev/null || true); do
            if xdotool getwindowgeometry "$id" >/dev/null 2>&1; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.2
    done
}
