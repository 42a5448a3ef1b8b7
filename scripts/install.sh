#!/usr/bin/env bash
# Builds The Wender in Release and installs the VST3 and LV2 bundles into the user's plug-in folders.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

build=${WENDER_BUILD_DIR:-build}
export CCACHE_BASEDIR=$PWD
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DWENDER_BUILD_TESTS=OFF > /dev/null
cmake --build "$build" --target WenderPlugin_VST3 WenderPlugin_LV2 WenderPlugin_Standalone wender-render -j"$(nproc)"

artefacts="$build/WenderPlugin_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/The Wender.vst3" "$HOME/.lv2/The Wender.lv2"
cp -R "$artefacts/VST3/The Wender.vst3" "$HOME/.vst3/"
cp -R "$artefacts/LV2/The Wender.lv2" "$HOME/.lv2/"

# Hear it at once: the built-in sung phrase through a four-voice preset.
render="$build/tools/render/wender-render_artefacts/Release/wender-render"
demo="$PWD/out/demo-gospel-stack.wav"
mkdir -p out
"$render" --preset "Gospel stack" --align "$demo"

echo "Installed:"
echo "  VST3        $HOME/.vst3/The Wender.vst3"
echo "  LV2         $HOME/.lv2/The Wender.lv2"
echo "  Standalone  $PWD/$artefacts/Standalone/The Wender"
echo "  Renderer    $PWD/$render"
echo "Rendered the demo phrase through \"Gospel stack\": $demo"
