#!/usr/bin/env bash
# Runs the engine's real-window present tests under an Xvfb of its own: there they must run, not
# skip.
#   present-test.sh ENGINE_TESTS
set -euo pipefail
tests=$1
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
source "$(dirname "$0")/../widgets/xvfb.sh"
start_xvfb 320x320
unset SDL_VIDEODRIVER
status=0
"$tests" --gtest_filter='PresentTest.*' >"$work/out.txt" 2>&1 || status=$?
cat "$work/out.txt"
[ "$status" -eq 0 ] || fail "the present test failed"
grep -q '^\[  PASSED  \] 2 tests' "$work/out.txt" || fail "the present tests did not all run under Xvfb"
