#!/usr/bin/env bash
# Measures what the tests run: builds the tree with gcc --coverage into build-cov/ (or $BUILD_DIR), runs
# the suite there (or what the ctest arguments select, e.g. -L pfa) and prints line and branch coverage
# per folder of product code, with gcovr. The figures are for reading; no threshold fails the run.
# Exits with ctest's status, after the table.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-cov}

"$root/scripts/install-deps.sh"

# Counters are updated atomically: many tests run threads, and torn counts would read as noise.
flags="--coverage -fprofile-update=atomic"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DULMAR_BENCHMARKS=OFF \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS=--coverage -DCMAKE_SHARED_LINKER_FLAGS=--coverage \
    -DCMAKE_MODULE_LINKER_FLAGS=--coverage >/dev/null
cmake --build "$build"
# Notes files of objects that the build no longer has would name sources that are gone.
ninja -C "$build" -t cleandead >/dev/null
find "$build" -name '*.gcno' | while read -r notes; do
    [ -e "${notes%.gcno}.o" ] || rm -f "$notes"
done

# Counts left by an earlier run would add to this one's.
find "$build" -name '*.gcda' -delete

status=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@" || status=$?

summary=$build/coverage.json
# Tests, test support, fuzz harnesses and generated sources are not product code.
gcovr --root "$root" --object-directory "$build" -j "$(nproc)" \
    --exclude '.*/tests/.*' --exclude "$root/testing/.*" --exclude "$root/fuzz/.*" \
    --exclude "$build/.*" --exclude-directories '.*/CMakeFiles/[0-9.]+' \
    --exclude-unreachable-branches --exclude-throw-branches \
    --json-summary "$summary" "$build" >/dev/null

python3 - "$summary" <<'EOF'
# Adds the files' counts up by folder and prints a row for each folder the tests reached, then one line
# for the folders they did not reach and the total over all.
import json
import os
import sys
from collections import defaultdict

files = json.load(open(sys.argv[1]))["files"]
folders = defaultdict(lambda: [0, 0, 0, 0])
for entry in files:
    counts = folders[os.path.dirname(entry["filename"]) or "."]
    counts[0] += entry["line_covered"]
    counts[1] += entry["line_total"]
    counts[2] += entry["branch_covered"]
    counts[3] += entry["branch_total"]


def share(covered, total):
    return f"{100.0 * covered / total:5.1f}%" if total else "    -"


def row(name, counts):
    lc, lt, bc, bt = counts
    return f"{name:<{width}}  {lc:>7}/{lt:<7} {share(lc, lt)}  {bc:>7}/{bt:<7} {share(bc, bt)}"


def added(rows):
    return [sum(column) for column in zip(*rows)] if rows else [0, 0, 0, 0]


reached = sorted(name for name, counts in folders.items() if counts[0] > 0)
unreached = [folders[name] for name in folders if folders[name][0] == 0]
width = max([len("folder"), len("total")] + [len(name) for name in reached])
print(f"{'folder':<{width}}  {'lines':>15} {'':>6}  {'branches':>15} {'':>6}".rstrip())
for name in reached:
    print(row(name, folders[name]))
if unreached:
    print(f"not reached: {len(unreached)} folders, {added(unreached)[1]} lines")
print(row("total", added(list(folders.values()))))
EOF
exit $status
