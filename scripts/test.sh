#!/usr/bin/env bash
# Fresh machine to test results: installs the dependencies, builds, runs every test.
# Extra arguments go to ctest (e.g. -L launcher).
# With --sanitize first, builds into build-asan/ (or $BUILD_DIR) with the address and undefined-behaviour
# sanitizers and runs the suite there; a report fails its test. Leaks of objects meant to live as long
# as the process are suppressed by scripts/lsan.supp, each entry with its reason.
# With --tsan first, builds into build-tsan/ (or $BUILD_DIR) with the thread sanitizer and runs the
# suite there; a report fails its test.
# With --stress N first, runs the suite N times at once while one busy loop per core loads the machine,
# then lists each test that failed in any round with its output; it fails when any test failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

build_args=()
if [[ ${1:-} == --sanitize ]]; then
    shift
    export BUILD_DIR=${BUILD_DIR:-$root/build-asan}
    build_args=(-DSANITIZE=address,undefined -DULMAR_BENCHMARKS=OFF)
    export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    # gcc 12's runtime crashes in LeakSanitizer on the dynamic TLS of libraries the tests load (libdw).
    export ASAN_OPTIONS=${ASAN_OPTIONS:-intercept_tls_get_addr=0}
elif [[ ${1:-} == --tsan ]]; then
    shift
    export BUILD_DIR=${BUILD_DIR:-$root/build-tsan}
    build_args=(-DSANITIZE=thread -DULMAR_BENCHMARKS=OFF)
    export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
fi
build=${BUILD_DIR:-$root/build}

rounds=0
if [[ ${1:-} == --stress ]]; then
    if [[ ! ${2:-} =~ ^[1-9][0-9]*$ ]]; then
        echo "usage: $0 [--sanitize | --tsan] [--stress ROUNDS] [ctest arguments]" >&2
        exit 2
    fi
    rounds=$2
    shift 2
fi

"$root/scripts/install-deps.sh"

start=$(date +%s)
"$root/scripts/build.sh" "${build_args[@]}"
built=$(date +%s)
echo "build took $((built - start)) s"

if ((rounds == 0)); then
    status=0
    ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@" || status=$?
    echo "tests took $(($(date +%s) - built)) s"
    exit $status
fi

# Each round runs from its own copy of the test lists with its own scratch folders, so that rounds
# share only what the tests themselves share (fixed names in /tmp, in the build tree, ...).
stress=$build/stress
rm -rf "$stress"
work_pattern=$(printf '%s' "$build/testwork" | sed 's/[][\.*^$|]/\\&/g')
mapfile -t lists < <(cd "$build" && find . -path ./stress -prune -o -name CTestTestfile.cmake -print)
for round in $(seq "$rounds"); do
    dir=$stress/round$round
    mkdir -p "$dir"
    (cd "$build" && cp --parents "${lists[@]}" "$dir")
    sed -i "s|$work_pattern|$dir/testwork|g" "${lists[@]/#/$dir/}"
    cp -R "$build/testwork" "$dir/testwork"
done

# The busy loops and the rounds are ours to end, however the script ends.
busy=()
pids=()
stop() {
    local pid
    for pid in "$@"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "$@"; do
        wait "$pid" 2>/dev/null || true
    done
}
trap 'stop "${pids[@]}" "${busy[@]}"' EXIT
trap 'exit 130' INT TERM HUP
for _ in $(seq "$(nproc)"); do
    (while :; do :; done) &
    busy+=($!)
done
for round in $(seq "$rounds"); do
    dir=$stress/round$round
    ctest --test-dir "$dir" --output-junit "$dir/results.xml" "$@" >"$dir/ctest.log" 2>&1 &
    pids+=($!)
done
codes=()
for pid in "${pids[@]}"; do
    code=0
    wait "$pid" || code=$?
    codes+=("$code")
done
pids=()
stop "${busy[@]}"
busy=()
echo "tests took $(($(date +%s) - built)) s"

python3 - "$stress" "${codes[@]}" <<'EOF'
# Lists every failed test of every round with its output; exits 1 when anything failed.
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

stress, codes = Path(sys.argv[1]), [int(c) for c in sys.argv[2:]]
failed = {}
bad_rounds = []
for number, code in enumerate(codes, start=1):
    round_dir = stress / f"round{number}"
    results = round_dir / "results.xml"
    names = []
    if results.exists():
        for case in ET.parse(results).getroot().iter("testcase"):
            if case.find("failure") is not None:
                out = case.find("system-out")
                failed.setdefault(case.get("name"), []).append((number, out.text if out is not None else ""))
                names.append(case.get("name"))
    if code != 0 and not names:
        bad_rounds.append(number)
for name in sorted(failed):
    rounds = failed[name]
    print(f"=== FAILED {name} in {len(rounds)} of {len(codes)} rounds: {' '.join(str(r) for r, _ in rounds)}")
    for number, output in rounds:
        print(f"--- {name}, round {number}")
        print((output or "").rstrip())
for number in bad_rounds:
    print(f"=== round {number}: ctest failed without a failed test; see {stress}/round{number}/ctest.log")
    print((stress / f"round{number}" / "ctest.log").read_text(errors="replace")[-4000:])
if failed or bad_rounds:
    print(f"stress: {len(failed)} tests failed; logs in {stress}")
    sys.exit(1)
print(f"stress: {len(codes)} rounds, no test failed")
EOF
