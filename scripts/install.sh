#!/usr/bin/env bash
# Builds The Wender in Release, installs the VST3 and LV2 bundles into the user's plug-in
# folders and renders the demo phrase. Run with sudo (or as root) on a fresh machine: packages
# are installed as root; the build and the bundles belong to the user who ran sudo.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${WENDER_AS_USER:-}" ]; then
    bash scripts/deps.sh
    if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
        # Their DAW scans their home, and the build folder stays theirs to rebuild.
        home=$(getent passwd "$SUDO_USER" | cut -d: -f6)
        exec runuser -u "$SUDO_USER" -- env HOME="$home" WENDER_AS_USER=1 bash "$0" "$@"
    fi
fi

build=${WENDER_BUILD_DIR:-build}
export CCACHE_BASEDIR=$PWD
# CI fails on any warning in our own code.
werror=OFF
[ -n "${CI:-}" ] && werror=ON
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DWENDER_WERROR=$werror > /dev/null
cmake --build "$build" --target WenderPlugin_VST3 WenderPlugin_LV2 WenderPlugin_Standalone wender-render -j"$(nproc)"

artefacts="$build/WenderPlugin_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/The Wender.vst3" "$HOME/.lv2/The Wender.lv2"
cp -R "$artefacts/VST3/The Wender.vst3" "$HOME/.vst3/"
cp -R "$artefacts/LV2/The Wender.lv2" "$HOME/.lv2/"

# Hear it at once: the built-in sung phrase through a four-voice preset.
render="$build/tools/render/wender-render"
demo="$PWD/out/demo-gospel-stack.wav"
mkdir -p out
"$render" --preset "Gospel stack" --align "$demo"

echo "Installed for $(id -un):"
echo "  VST3        $HOME/.vst3/The Wender.vst3"
echo "  LV2         $HOME/.lv2/The Wender.lv2"
echo "  Standalone  $PWD/$artefacts/Standalone/The Wender"
echo "  Renderer    $PWD/$render"
echo "Rendered the demo phrase through \"Gospel stack\": $demo"
