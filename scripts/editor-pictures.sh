#!/usr/bin/env bash
# Remakes the README's pictures of the editor (docs/editor-light.png, docs/editor-dark.png)
# with the snapshot tool, in the same build folder as the other scripts.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" --target wender-snapshot -j"$(nproc)"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
xvfb-run -a "$build/tools/snapshot/wender-snapshot" --out "$out" --only editor --scale 1
mkdir -p docs
cp "$out/editor-light@1x.png" docs/editor-light.png
cp "$out/editor-dark@1x.png" docs/editor-dark.png
echo "Wrote docs/editor-light.png and docs/editor-dark.png"
