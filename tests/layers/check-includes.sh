#!/usr/bin/env bash
# Each layer of src/ includes only itself and the layers below it: the engine nothing else, the
# framework the engine, the device the engine, and the game the engine and the framework (never
# the device: the two meet through the native bridge). The app wires them all. A header of a
# layer above is found by the compiler all the same, so this check is what keeps the layers.
#   check-includes.sh SOURCE_DIR
set -euo pipefail
cd "$1/src"
status=0
check() {  # LAYER ALLOWED (an alternation of the layers it may include)
    local found
    found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"(engine|framework|device|game|app)/' "$1" |
        grep -vE "#[[:space:]]*include[[:space:]]*\"($2)/" || true)
    if [ -n "$found" ]; then
        echo "$1 includes a layer it may not:"
        echo "$found"
        status=1
    fi
}
check engine 'engine'
check framework 'engine|framework'
check device 'engine|device'
check game 'engine|framework|game'
exit $status
