# Shared set-up of ./play, ./test and .ci/run: installs the Debian packages that are missing
# (saying which), and configures ccache. Sourced, not run.
set -euo pipefail
TESSARY_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/tessary-ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
# Precompiled headers are cached only with these; the base folder lets two checkouts share hits.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$TESSARY_ROOT}"
mkdir -p "$CCACHE_DIR"

tessary_install_packages() {
    local wanted missing=()
    wanted=$(grep -v '^\s*#' "$TESSARY_ROOT/tools/packages.txt" | grep -v '^\s*$')
    for p in $wanted; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Builds a preset's targets with a bounded number of jobs (TESSARY_JOBS, default: all cores).
tessary_build() {
    local preset=$1; shift
    cmake --preset "$preset" >/dev/null
    cmake --build "$TESSARY_ROOT/build/$preset" -j "${TESSARY_JOBS:-$(nproc)}" "$@"
}

# Bakes content/ into build/<preset>/package when the bake exists.
tessary_bake() {
    local preset=$1
    local bake="$TESSARY_ROOT/build/$preset/tools/bake/tessary-bake"
    if [ -x "$bake" ]; then
        "$bake" --content "$TESSARY_ROOT/content" --out "$TESSARY_ROOT/build/$preset/package" \
            --server "$TESSARY_ROOT/build/$preset/server"
    fi
}
