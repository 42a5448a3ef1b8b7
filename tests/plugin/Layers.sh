#!/usr/bin/env bash
# Fails when an include runs against the layers: the engine knows nothing of JUCE or the editor;
# presets are data; the renderer knows only JUCE; of the editor, only its frame
# knows the processor.
# usage: Layers.sh SOURCE_DIR
set -u
source=${1:?usage: Layers.sh SOURCE_DIR}
cd "$source" || exit 1
faults=0
check() {
    local what=$1 found
    shift
    found=$(grep -rnE "$@" 2> /dev/null)
    if [ -n "$found" ]; then
        echo "$what:"
        echo "$found"
        faults=$((faults + 1))
    fi
}
check "the engine includes JUCE or the editor" '#include [<"](juce_|ui/|presets/|WenderProcessor)' engine
check "presets include the editor or the processor" '#include "(ui/|WenderProcessor)' presets
check "the renderer includes more than JUCE and itself" \
    '#include "(engine/|presets/|WenderProcessor|ParameterIds|ui/(editor|gate|mouth|stage|presets|controls|look)/)' ui/render
check "editor code besides its frame includes the processor" \
    --exclude=WenderEditor.cpp --exclude=WenderEditor.h '#include "WenderProcessor.h"' ui
[ $faults -eq 0 ] && echo "every include follows the layers"
exit $faults
