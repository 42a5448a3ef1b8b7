#pragma once

#include "EditorContext.h"

namespace wender::ui
{

/** LISTEN on the message thread: asks the engine to listen, shows how many notes it has heard,
    and when it decides sets Key and Scale, each as one host gesture. Pressing again, or a change
    of Key or Scale from anywhere else, stops it; so does the engine giving up after a minute. */
class KeyFromSinging
{
public:
    explicit KeyFromSinging (const EditorContext&);

    /** Starts listening, or stops it when it is on. */
    void press (juce::uint32 nowMillis);

    /** Follows the engine once per editor tick. */
    void tick (juce::uint32 nowMillis);

    bool isListening() const noexcept { return listening; }

    /** What the status line shows instead of its own text; empty for nothing. */
    const juce::String& message() const noexcept { return shown; }

    static constexpr juce::uint32 messageMillis = 4000;

    /** "D major", "A harmonic minor": a key and scale as the status line names them. */
    static juce::String keyName (int key, int scale);

private:
    void stop();
    void apply (const juce::String& paramID, int index);
    int choiceIndex (const juce::String& paramID) const;

    const EditorContext& context;
    bool listening = false;
    int sessionBefore = 0;
    int keyBefore = 0, scaleBefore = 0;
    juce::String shown;
    juce::uint32 shownUntil = 0;
};

} // namespace wender::ui
