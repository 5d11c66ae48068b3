#!/usr/bin/env bash
# Configures and builds the tree into build/ (or $BUILD_DIR). With --target NAME first, builds only
# that target and what it needs (repeatable). Other arguments go to CMake's configure step, e.g.
# scripts/build.sh -DSANITIZE=address,undefined
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
targets=()
while [[ ${1:-} == --target ]]; do
    if [[ -z ${2:-} ]]; then
        echo "usage: $0 [--target NAME]... [cmake configure arguments]" >&2
        exit 2
    fi
    targets+=(--target "$2")
    shift 2
done
# Lets ccache reuse objects between clones in different folders.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
# Debug information would otherwise put the build folder into every hash.
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null
cmake --build "$build" "${targets[@]}"
