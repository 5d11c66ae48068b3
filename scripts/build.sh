#!/usr/bin/env bash
# Configures and builds the tree into build/ (or $BUILD_DIR). Extra arguments go to CMake's
# configure step, e.g. scripts/build.sh -DSANITIZE=address,undefined
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null
cmake --build "$build"
