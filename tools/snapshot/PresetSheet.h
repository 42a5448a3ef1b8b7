#pragma once

#include "Subject.h"

namespace wender::snapshot
{

/** The preset browser at the editor's canvas size in the states a user meets (grouped,
    scrolled, a category, a search, no match, trying, loaded, hovering), and the header
    field at rest and hovered. */
/** "presets-" + state: the browser in one of the states named above. */
Subject presetBrowserSubject (const juce::String& state);

/** "preset-field": fields at rest, hovered, on a "Clean" preset and on the longest names. */
Subject presetFieldSubject();

} // namespace wender::snapshot
