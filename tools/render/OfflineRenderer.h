#pragma once

#include "RenderOptions.h"

#include <juce_audio_formats/juce_audio_formats.h>

class WenderProcessor;

namespace wender
{
/** Runs the plug-in's processor over a file as a host would and writes the result.
    Every failure is reported as a one-line message; nothing is written unless all inputs are good. */
class OfflineRenderer
{
public:
    explicit OfflineRenderer (const RenderOptions& options);

    /** Renders; returns false with error set on failure. */
    bool run (juce::String& error);

    /** What --detect-key found: exit status 0 with the decision, 2 without one (the line then gives
        the reason and the best guess), 1 on an error (error set, line empty). */
    int detectKey (juce::String& line, juce::String& error);

    /** Saves the settings of --preset and --set as a user preset, as the editor would. */
    bool savePreset (juce::String& error);

    /** Factory presets, then user presets marked "user"; each unreadable file gets one line on stderr. */
    static void listPresets();
    static void listParameters();

private:
    std::unique_ptr<juce::AudioFormatReader> openInput (const juce::File& file, juce::String& error);
    std::unique_ptr<juce::AudioFormatReader> openSidechain (double sampleRate, juce::String& error);
    bool applySettings (WenderProcessor& processor, juce::String& error) const;
    bool readMidi (double sampleRate, juce::String& error);

    const RenderOptions& options;
    juce::AudioFormatManager formats;

    struct TimedMessage
    {
        juce::int64 sample;
        juce::MidiMessage message;
    };
    std::vector<TimedMessage> midiEvents;
};
} // namespace wender
