#pragma once

#include "ParameterLayout.h"
#include "engine/Engine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** The plug-in instance: parameters, programs, state, and a thin frame around the engine. */
class WenderProcessor : public juce::AudioProcessor,
                        private juce::AsyncUpdater,
                        private juce::Timer,
                        private juce::AudioProcessorParameter::Listener
{
public:
    WenderProcessor();
    ~WenderProcessor() override;

    const juce::String getName() const override { return "The Wender"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}

    /** The host starts over (JUCE calls this when a VST3 host stops processing): so does the engine. */
    void reset() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    /** Host bypass: the input delayed by the reported latency, MIDI still read. */
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override { return 0.1; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;

    /** Tells the host, on the message thread, the values that discrete parameters took when
        set off their steps, and the latency of a new input range. The processor's own timer
        calls it, or an open editor's tick: the editor calls editorOpened and editorClosed, so
        that one timer fewer wakes the message thread while it is open. */
    void sendSnappedValues();
    void editorOpened();
    void editorClosed();
    bool hasEditor() const override { return true; }

    int getNumPrograms() override;
    int getCurrentProgram() override { return currentProgram.load(); }
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock&) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** The XML inside a state blob, or null when its envelope is bad: no JUCE binary XML
        header, no text, or text that is not valid UTF-8. */
    static std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes);

    bool isBusesLayoutSupported (const BusesLayout&) const override;

    juce::AudioProcessorValueTreeState apvts;

    /** Audio-thread state and the values published for the editor. */
    wender::Engine engine;

private:
    static BusesProperties makeBuses();

    void render (juce::AudioBuffer<float>&, juce::MidiBuffer&, bool bypassed);

    /** The "input_range" parameter's InputRange. */
    int inputRange() const noexcept;

    /** Tells the host the latency of the current input range when it differs from the one told. */
    void reportLatency();

    /** True when the host has just started a bounce (gone offline) or its transport: the
        engine then starts over from the first sound, so a bounce or a playback from one place
        repeats exactly, whatever played before and however much silence the host sends first.
        Ardour signals a bounce to an LV2 in no other way. */
    bool hostStartsOver() noexcept;

    /** Queues the block's notes, sustain pedal and all-notes-off for the engine, at their sample positions. */
    void readMidi (const juce::MidiBuffer& midi) noexcept;

    /** Tells the host every parameter's value again after a program change. */
    void handleAsyncUpdate() override;

    /** Notices a discrete parameter set off its steps (a switch to 0.79, a choice between
        entries): the host still shows what it sent until it is told the value taken. Any
        thread; takes no lock. */
    void parameterValueChanged (int index, float requested) override;
    void parameterGestureChanged (int, bool) override {}

    void timerCallback() override;

    /** Raw parameter values in host order, looked up once. */
    std::array<std::atomic<float>*, wender::numParams> raw {};

    /** Each parameter's last finite value, starting at its default: what the engine gets
        when a host or an automation lane sends NaN or infinity. */
    wender::RawParams lastFinite;

    // Discrete parameters set off their steps, waiting to be told to the host.
    std::array<std::atomic<bool>, wender::numParams> snapped {};
    std::atomic<bool> anySnapped { false };

    std::atomic<int> currentProgram { 0 };
    int openEditors = 0;

    // The host's state at the last block, for hostStartsOver (audio thread only).
    bool wasOffline = false;
    bool wasPlaying = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WenderProcessor)
};
