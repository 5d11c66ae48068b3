#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer and the address and undefined-behaviour sanitizers
# into build-fuzz/ (or $FUZZ_BUILD_DIR), then runs each target (or only the TARGETs named) for
# SECONDS (default 60) from its seed corpus in fuzz/corpus/, JOBS of them side by side (-j, default 1).
# New inputs go to build-fuzz/corpus/<target>/, a crashing or hanging input to
# build-fuzz/findings/<target>/, each run's output to build-fuzz/fuzz-<target>.log; it fails when any
# target found one. Prints per target the executions and the coverage reached.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
usage="usage: $0 [-j JOBS] [TARGET...] [SECONDS]"
jobs=1
if [[ ${1:-} == -j ]]; then
    jobs=${2:-}
    shift 2 || true
elif [[ ${1:-} == -j* ]]; then
    jobs=${1#-j}
    shift
fi
if [[ ! $jobs =~ ^[1-9][0-9]*$ ]]; then
    echo "$usage" >&2
    exit 2
fi
seconds=60
if [[ $# -gt 0 && ${!#} =~ ^[0-9]+$ ]]; then
    seconds=${!#}
    set -- "${@:1:$#-1}"
fi
if [[ ! $seconds =~ ^[1-9][0-9]*$ ]]; then
    echo "$usage" >&2
    exit 2
fi
for t in "$@"; do
    if [[ ! -d $root/fuzz/corpus/$t ]]; then
        echo "$usage; targets: $(ls "$root/fuzz/corpus" | tr '\n' ' ')" >&2
        exit 2
    fi
done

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
if [[ $# -gt 0 ]]; then
    targets=("$@")
else
    mapfile -t targets < <(ls "$root/fuzz/corpus")
fi
cmake --build "$build" -j "${FUZZ_JOBS:-$(nproc)}" -t "${targets[@]/#/fuzz_}"

export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Objects meant to live as long as the process are not leaks of an input.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}

# Runs target $1 and leaves its summary line in $build/fuzz-$1.result.
fuzz_one() {
    local t=$1 work=$build/corpus/$1 findings=$build/findings/$1 scratch=$build/tmp/$1
    local log=$build/fuzz-$1.log status=0 runs cov ft
    rm -rf "$scratch" "$build/fuzz-$t.result"
    mkdir -p "$work" "$findings" "$scratch/tmp" "$scratch/run" "$scratch/registry"
    # Each run starts in the target's own folder, with its own temporary, runtime and registry folders:
    # some targets write scratch files of their own.
    (cd "$findings" && TMPDIR=$scratch/tmp XDG_RUNTIME_DIR=$scratch/run ULMAR_REGISTRY_DIR=$scratch/registry \
        "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" "$work" "$root/fuzz/corpus/$t") \
        >"$log" 2>&1 || status=$?
    rm -rf "$scratch"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    cov=$(grep -ao 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    ft=$(grep -ao 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    printf '%-28s %10s runs  cov %6s  ft %6s  %s\n' "$t" "${runs:-?}" "${cov:-?}" "${ft:-?}" \
        "$( ((status == 0)) && echo ok || echo "FOUND (see $log)")" >"$build/fuzz-$t.result"
    echo "=== $t done: $(cat "$build/fuzz-$t.result")"
    return "$status"
}

running=0
for t in "${targets[@]}"; do
    if ((running >= jobs)); then
        wait -n || true
        running=$((running - 1))
    fi
    echo "=== $t for $seconds s"
    fuzz_one "$t" &
    running=$((running + 1))
done
wait || true

failed=()
for t in "${targets[@]}"; do
    if [[ ! -f $build/fuzz-$t.result ]]; then
        printf '%-28s did not finish\n' "$t" >"$build/fuzz-$t.result"
    fi
    cat "$build/fuzz-$t.result"
    if ! grep -q ' ok$' "$build/fuzz-$t.result"; then
        failed+=("$t")
    fi
done
for t in "${failed[@]}"; do
    echo "--- $t" >&2
    tail -40 "$build/fuzz-$t.log" >&2
done
if ((${#failed[@]})); then
    echo "fuzzing found inputs that fail in: ${failed[*]}; they are in $build/findings/" >&2
    exit 1
fi
