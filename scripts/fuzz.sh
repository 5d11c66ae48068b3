#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer and the address and undefined-behaviour sanitizers
# into build-fuzz/ (or $FUZZ_BUILD_DIR), then runs each target (or only TARGET) for SECONDS
# (default 60) from its seed corpus in fuzz/corpus/. New inputs go to build-fuzz/corpus/<target>/,
# a crashing or hanging input to build-fuzz/findings/<target>/; it fails when any target found one.
# Prints per target the executions and the coverage reached.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
target=${1:-}
seconds=${2:-60}
if [[ -n $target && ! -d $root/fuzz/corpus/$target ]]; then
    echo "usage: $0 [TARGET] [SECONDS]; targets: $(ls "$root/fuzz/corpus" | tr '\n' ' ')" >&2
    exit 2
fi
if [[ ! $seconds =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 [TARGET] [SECONDS]" >&2
    exit 2
fi

"$root/scripts/install-deps.sh"
# clang and its libFuzzer runtime, from Debian.
if ! command -v clang++ >/dev/null ||
    ! dpkg-query -W -f='${Status}' libclang-rt-dev 2>/dev/null | grep -q "install ok installed"; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then
        SUDO=sudo
    fi
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends clang libclang-rt-dev
fi

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=address,undefined -DULMAR_FUZZ=ON -DULMAR_BENCHMARKS=OFF \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
if [[ -n $target ]]; then
    targets=("$target")
else
    mapfile -t targets < <(ls "$root/fuzz/corpus")
fi
cmake --build "$build" -j "${FUZZ_JOBS:-$(nproc)}" -t "${targets[@]/#/fuzz_}"

export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=()
summary=()
for t in "${targets[@]}"; do
    work=$build/corpus/$t
    findings=$build/findings/$t
    mkdir -p "$work" "$findings"
    log=$build/fuzz-$t.log
    echo "=== $t for $seconds s"
    status=0
    # Each run starts in the target's own folder: some targets write scratch files of their own.
    (cd "$findings" && "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$work" "$root/fuzz/corpus/$t") >"$log" 2>&1 ||
        status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    cov=$(grep -ao 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    ft=$(grep -ao 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    summary+=("$(printf '%-16s %10s runs  cov %6s  ft %6s  %s' "$t" "${runs:-?}" "${cov:-?}" "${ft:-?}" \
        "$( ((status == 0)) && echo ok || echo "FOUND (see $log)")")")
    if ((status != 0)); then
        failed+=("$t")
        tail -40 "$log"
    fi
done
printf '%s\n' "${summary[@]}"
if ((${#failed[@]})); then
    echo "fuzzing found inputs that fail in: ${failed[*]}; they are in $build/findings/" >&2
    exit 1
fi
