#!/usr/bin/env bash
# The address and undefined-behaviour sanitizer build (clang, its own folder): the unit, host and
# stress tests, then each fuzzer for a bounded time (FUZZ_SECONDS, default 90, per fuzzer).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

build=${WENDER_SAN_BUILD_DIR:-build-san}
export CCACHE_BASEDIR=$PWD
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DWENDER_SANITIZE=ON -DWENDER_FUZZ=ON > /dev/null
# Only what the run needs: no benchmarks or tools (their tests run in the main build).
cmake --build "$build" -j"$(nproc)" --target \
    wender_engine_tests wender_plugin_tests wender_ui_tests wender_render_tests \
    wender_host_tests wender_vst3_factory_tests wender_fuzz_state wender_fuzz_process

source scripts/sanitizer-env.sh
xvfb-run -a ctest --test-dir "$build" --output-on-failure -j"$(nproc)" \
    -E "^(wender_render_cli|wender_snapshot_renders)$"

bash scripts/fuzz.sh "${FUZZ_SECONDS:-90}" --no-stress
