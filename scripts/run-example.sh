#!/usr/bin/env bash
# Fresh machine to the main job: installs the dependencies, builds, and runs the bundled example.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
"$build/inst/bin/runvane" -v "$build/inst/bin/runvane.psf"
