#!/usr/bin/env bash
# Fresh machine to the main job: installs the dependencies, builds, and runs the bundled example: the
# sample session makes a hole chart of the sample block, moves one hole, updates the chart and writes
# the text exports; kormo keeps a picture of every dialog it showed. Builds only what the example runs (the programs, the libraries and the example
# installation); scripts/test.sh builds the rest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
inst=$build/inst

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" --target example_installation
rm -f "$inst"/*_TAB.txt "$inst"/*_NC.txt "$inst"/*_DRW.txt
rm -rf "$inst/dialogs"
status=0
"$inst/bin/runvane" -v "$inst/bin/runvane.psf" | tee "$inst/sample_session.dump" || status=$?
echo
echo "The session's dump:    $inst/sample_session.dump"
for export in "$inst"/*_TAB.txt "$inst"/*_NC.txt "$inst"/*_DRW.txt; do
    [ -e "$export" ] && echo "A text export:         $export"
done
echo "The drawing's picture: $inst/sample_drawing.svg"
echo "The dialogs' pictures: $inst/dialogs/ (one PNG a dialog shown, <dialog>-<n>.png)"
for picture in "$inst"/dialogs/*.png; do
    [ -e "$picture" ] && echo "                       $picture"
done
exit "$status"
