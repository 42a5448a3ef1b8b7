#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <vector>

/** What a host sees of a processor's parameters: every gesture begin, gesture end and
    value change, per parameter identifier, in the order they arrive. */
class HostView : private juce::AudioProcessorListener
{
public:
    enum class Kind
    {
        begin,
        change,
        end
    };

    struct Event
    {
        Kind kind;
        juce::String id;
        float value; // normalised; the parameter's value at the event
    };

    explicit HostView (juce::AudioProcessor&);
    ~HostView() override;

    int begins (const juce::String& id) const;
    int ends (const juce::String& id) const;
    int changes (const juce::String& id) const;

    /** The last normalised value the host was told for the parameter, or -1 when none. */
    float lastValue (const juce::String& id) const;

    /** Identifiers that saw any event, in the order they were first seen. */
    juce::StringArray touched() const;

    /** True when the parameter saw exactly one begin, then at least one change, then
        one end, and nothing outside that bracket. */
    bool isOneGesture (const juce::String& id) const;

    /** True when every touched parameter saw exactly one gesture and nothing else. */
    bool allOneGesture() const;

    /** One gesture of one parameter as the host saw it. */
    struct Gesture
    {
        int changes = 0;
        float lastValue = -1.0f;
    };

    /** The parameter's gestures in order. */
    std::vector<Gesture> gestures (const juce::String& id) const;

    /** False when the parameter saw a change outside a gesture, a gesture opened inside
        another, an end without a begin, or a gesture left open. */
    bool wellFormed (const juce::String& id) const;

    void clear()
    {
        events.clear();
        programNotices = 0;
    }

    /** How many times the processor told the host its program changed. */
    int programNotices = 0;

    std::vector<Event> events;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.programChanged)
            ++programNotices;
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;

    void record (Kind, int index, float value);
    int count (Kind, const juce::String& id) const;

    juce::AudioProcessor& processor;
};

/** Prints the event log, so a failing expectation shows what the host saw. */
std::ostream& operator<< (std::ostream&, const HostView&);
