#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace wender
{
/** The command line of wender-render, parsed and checked before anything is read or written. */
struct RenderOptions
{
    /** A --set pair: a number in the parameter's own units, or a choice or switch by name. */
    struct Setting
    {
        juce::String id;
        juce::String text;
        std::optional<double> number;
    };

    juce::File input; // empty: the demo phrase
    juce::File output;
    juce::String preset;     // name or index, empty for none
    juce::String savePreset; // save the settings as this user preset instead of rendering
    std::vector<Setting> settings;
    juce::File midi;
    juce::File sidechain;
    int blockSize = 512;
    bool align = false;
    bool mono = false;    // a mono input renders to a mono file (pans and width fold to the centre)
    juce::File detectKey; // --detect-key IN.wav: listen for the key and print it, write nothing
    bool listPresets = false;
    bool listParams = false;

    /** Parses argv; on failure returns nothing and sets error to a one-line message. */
    static std::optional<RenderOptions> parse (const juce::StringArray& args, juce::String& error);

    static juce::String usage();
};
} // namespace wender
