#!/usr/bin/env bash
# Runs both fuzzers for SECONDS each (default 600) in the sanitizer build, then the threaded
# stress test for SECONDS, and prints what they tried. Without --no-stress it runs the stress too.
# A failing input is saved under build-san/fuzz-crashes/; copy it into tests/fuzz/corpus/<target>/
# once fixed, so the unit tests replay it for good.
# With FUZZ_RUNS=N set, each fuzzer instead tries N inputs from a fixed seed, so a run repeats
# exactly (what CI uses).
#   scripts/fuzz.sh [SECONDS] [--no-stress]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
stress=1
[ "${2:-}" = "--no-stress" ] && stress=0

build=${WENDER_SAN_BUILD_DIR:-build-san}
export CCACHE_BASEDIR=$PWD
if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DWENDER_SANITIZE=ON -DWENDER_FUZZ=ON > /dev/null
fi
targets="wender_fuzz_state wender_fuzz_process"
[ $stress -eq 1 ] && targets="$targets wender_plugin_tests"
cmake --build "$build" -j"$(nproc)" --target $targets > /dev/null
source scripts/sanitizer-env.sh

mkdir -p "$build/fuzz-crashes"
summary=()
for target in state process; do
    corpus="$build/fuzz-corpus/$target"
    mkdir -p "$corpus"
    log="$build/fuzz-$target.log"
    maxlen=16384
    [ "$target" = state ] && maxlen=262144
    echo "fuzz: $target for $seconds s (log $log)"
    status=0
    bound=(-max_total_time="$seconds")
    [ -n "${FUZZ_RUNS:-}" ] && bound=(-runs="$FUZZ_RUNS" -seed=1)
    WENDER_FUZZ_SEEDS="$corpus" "$build/tests/fuzz/wender_fuzz_$target" \
        "${bound[@]}" -max_len=$maxlen -timeout=60 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$build/fuzz-crashes/$target-" "$corpus" "tests/fuzz/corpus/$target" \
        > "$log" 2>&1 || status=$?
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    tried=$(grep '^wender:' "$log" | tail -1 | sed 's/^wender: //' || true)
    files=$(find "$corpus" -type f | wc -l)
    line="$target: $runs inputs in ${FUZZ_RUNS:+up to }$seconds s (${tried:-counts below the first report}), corpus $files files"
    summary+=("$line")
    echo "  $line"
    if [ $status -ne 0 ]; then
        grep -E 'property failed|ERROR|SUMMARY|Test unit written' "$log" | head -20
        echo "fuzz: $target FAILED (exit $status); full report in $log"
        exit $status
    fi
done

if [ $stress -eq 1 ]; then
    echo "stress: threaded hosts for $seconds s"
    WENDER_STRESS_SECONDS="$seconds" xvfb-run -a "$build/tests/plugin/wender_plugin_tests" \
        --gtest_filter='Threads.*' | grep -E '^threads:|OK|FAILED|PASSED'
fi

echo "fuzz: done"
printf '  %s\n' "${summary[@]}"
