#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

/** Puts audio at the start of the first track of a saved, closed Ardour 7 session, as an import
    would: each channel becomes a mono file in the session's audio folder, and the session file gets
    their sources, a region on the track's playlist and a session range as long as the audio.
    Ardour 7's Lua session tool has no headless import. Returns an empty string or what failed. */
juce::String placeAudio (const juce::File& sessionFolder, const juce::String& name,
                         const juce::AudioBuffer<float>& audio, double sampleRate);
