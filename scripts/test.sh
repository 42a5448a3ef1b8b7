#!/usr/bin/env bash
# Builds everything (plug-in, tests, tools, benchmarks) and runs every test.
# Shares the build folder with scripts/install.sh, so nothing built there is built again.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh --tests

build=${WENDER_BUILD_DIR:-build}
export CCACHE_BASEDIR=$PWD
# CI fails on any warning in our own code.
werror=OFF
[ -n "${CI:-}" ] && werror=ON
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DWENDER_WERROR=$werror > /dev/null
cmake --build "$build" -j"$(nproc)"

# GUI tests need a display; the rest run the same under Xvfb.
xvfb-run -a ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
