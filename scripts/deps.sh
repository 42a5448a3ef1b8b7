#!/usr/bin/env bash
# Installs what building needs on Debian 12 (as root, only what is missing); with --tests, also what
# only the tests need. With --simulate, asks apt whether every package on both lists can be
# installed, changing nothing.
set -euo pipefail

packages=(
    build-essential cmake pkg-config ccache
    juce-modules-source
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
    libfreetype-dev libfontconfig1-dev libasound2-dev libgl-dev
    libgtest-dev libbenchmark-dev
    libsoundtouch-dev librubberband-dev
    lv2-dev sordi
    xvfb xauth fonts-dejavu-core
    clang libclang-rt-14-dev llvm clang-format
)

# The tests alone drive Debian's Ardour 7 headless (the DAW test): never installed by the main command.
test_packages=(ardour)

case "${1:-}" in
    --simulate)
        apt-get install --simulate --no-install-recommends "${packages[@]}" "${test_packages[@]}" > /dev/null
        echo "deps: all $((${#packages[@]} + ${#test_packages[@]})) packages can be installed"
        exit 0
        ;;
    --tests)
        packages+=("${test_packages[@]}")
        ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "error: missing packages (${missing[*]}); run this with sudo or as root" >&2
        exit 1
    fi
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
