#!/usr/bin/env bash
# Configures and builds the tree into build/ (or $BUILD_DIR). Extra arguments go to CMake's
# configure step, e.g. scripts/build.sh -DSANITIZE=address,undefined
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
# Lets ccache reuse objects between clones in different folders.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
# Debug information would otherwise put the build folder into every hash.
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null
cmake --build "$build"
