#!/usr/bin/env bash
# Configures and builds the tree into build/ (or $BUILD_DIR). Extra arguments go to CMake's
# configure step, e.g. scripts/build.sh -DSANITIZE=address,undefined
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
# Lets ccache reuse objects between clones in different folders.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null
cmake --build "$build"
