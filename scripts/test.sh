#!/usr/bin/env bash
# Fresh machine to test results: installs the dependencies, builds, runs every test.
# Extra arguments go to ctest (e.g. -L launcher).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"

start=$(date +%s)
"$root/scripts/build.sh"
built=$(date +%s)
echo "build took $((built - start)) s"

status=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@" || status=$?
echo "tests took $(($(date +%s) - built)) s"
exit $status
