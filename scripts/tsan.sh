#!/usr/bin/env bash
# The thread-sanitizer build (clang, its own folder) of the processor tests: the threaded host
# stress for SECONDS (default 20), then the state and program tests.
#   scripts/tsan.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
build=${WENDER_TSAN_BUILD_DIR:-build-tsan}
export CCACHE_BASEDIR=$PWD
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWENDER_TSAN=ON > /dev/null
cmake --build "$build" -j"$(nproc)" --target wender_plugin_tests
source scripts/sanitizer-env.sh
export TSAN_OPTIONS="$TSAN_OPTIONS:suppressions=$PWD/scripts/tsan.supp"
WENDER_STRESS_SECONDS="${1:-20}" xvfb-run -a "$build/tests/plugin/wender_plugin_tests" \
    --gtest_filter='Threads.*:State.*:Preset*'
