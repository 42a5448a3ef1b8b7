#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <optional>

/** Ardour 7 run headless as a user's DAW would be: its Lua session tool and its exporter as child
    processes, with settings, caches and plug-in folders in a private folder of their own, so that
    nothing of the user's Ardour is read or written. The built bundles are the only plug-ins of ours
    it sees. */
class Ardour
{
public:
    /** Prepares the private folder (settings, plug-in folders with copies of both bundles, the
        VST3 scan) and points this process's environment, which Ardour inherits, at it. */
    explicit Ardour (const juce::File& folder);

    /** Empty when everything was set up; otherwise what failed. */
    juce::String setUpError() const { return problem; }

    struct Run
    {
        bool ok = false;
        juce::String output;
    };

    /** Runs one of our Lua scripts in the session tool. A run whose process fails (Ardour's tools
        sometimes crash at exit) is tried again, at most twice. */
    Run lua (const juce::String& script, const juce::StringArray& args) const;

    /** Exports a session's range through its master bus as 32-bit float WAV and reads it back.
        Empty when no complete file of expectedLength samples came out of three tries. */
    std::optional<juce::AudioBuffer<float>> exportSession (const juce::File& sessionFolder, const juce::String& name,
                                                           int expectedLength, juce::String& log) const;

    /** Exports a session twice in one Ardour process, as a user bouncing again would: the plug-in
        carries on from the first bounce into the second. Empty when either is missing. */
    std::optional<std::pair<juce::AudioBuffer<float>, juce::AudioBuffer<float>>>
    exportTwice (const juce::File& sessionFolder, const juce::String& name, int expectedLength,
                 juce::String& log) const;

private:
    static Run runChild (const juce::StringArray& command, int timeoutSeconds);

    juce::File root;
    juce::String problem;
};
