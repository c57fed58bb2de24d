#!/usr/bin/env bash
# Runs the tests of a test program that need a real window under an Xvfb of their own: there each
# must run, not skip.
#   gtest-under-xvfb.sh PROGRAM FILTER COUNT [SCREEN]
set -euo pipefail
tests=$1 filter=$2 count=$3
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
source "$(dirname "$0")/../widgets/xvfb.sh"
start_xvfb "${4:-320x320}"
# On the X server, even where a program would choose a window off screen by itself.
export SDL_VIDEODRIVER=x11
status=0
"$tests" --gtest_filter="$filter" >"$work/out.txt" 2>&1 || status=$?
cat "$work/out.txt"
[ "$status" -eq 0 ] || fail "$filter failed"
grep -q "^\[  PASSED  \] $count test" "$work/out.txt" || fail "$filter did not all run under Xvfb"
! grep -q '^\[  SKIPPED \]' "$work/out.txt" || fail "$filter skipped under Xvfb"
