#include "WenderProcessor.h"

#include "ProcessorState.h"
#include "presets/FactoryPresets.h"
#include "ui/editor/WenderEditor.h"

namespace
{
bool monoOrStereo (const juce::AudioChannelSet& set)
{
    return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
}
} // namespace

juce::AudioProcessor::BusesProperties WenderProcessor::makeBuses()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
        .withInput ("Sidechain", juce::AudioChannelSet::stereo(), false);
}

WenderProcessor::WenderProcessor()
    : juce::AudioProcessor (makeBuses()), apvts (*this, nullptr, "WenderFX", wender::createParameterLayout())
{
    // JUCE creates the tree's children in identifier order; hosts and saved sessions see them in host order.
    apvts.replaceState (wender::state::inHostOrder (*this, apvts.copyState()));

    const auto& params = getParameters();
    jassert (params.size() == wender::numParams);
    for (int i = 0; i < wender::numParams; ++i)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        raw[(size_t) i] = apvts.getRawParameterValue (p->getParameterID());
        jassert (raw[(size_t) i] != nullptr);
        lastFinite[i] = p->convertFrom0to1 (p->getDefaultValue());
        if (p->isDiscrete())
            p->addListener (this);
    }

    // Inside the call that sets a parameter a host's wrapper ignores notices, so they wait for this.
    startTimer (50);
}

WenderProcessor::~WenderProcessor()
{
    stopTimer();
    cancelPendingUpdate();
    for (auto* p : getParameters())
        if (p->isDiscrete())
            p->removeListener (this);
}

int WenderProcessor::inputRange() const noexcept
{
    // The parameter's own value: the tree's copy follows it only after the listeners heard of it,
    // and a chip in the editor asks from within that call.
    const auto* range = static_cast<const juce::RangedAudioParameter*> (getParameters()[wender::pInputRange]);
    return wender::inputRangeOf (range->convertFrom0to1 (range->getValue()));
}

void WenderProcessor::prepareToPlay (double sampleRate, int)
{
    engine.prepare (sampleRate, getMainBusNumOutputChannels(), inputRange());
    const int latency = engine.getLatencySamples();
    if (latency != getLatencySamples())
        setLatencySamples (latency);
}

void WenderProcessor::reportLatency()
{
    // The engine follows a new range within its next blocks; the host is told here, on the
    // message thread, as it must be. Nothing is told before the first prepare.
    const double rate = getSampleRate();
    if (rate <= 0.0)
        return;
    const int latency = wender::Engine::latencyFor (rate, inputRange());
    if (latency != getLatencySamples())
        setLatencySamples (latency);
}

void WenderProcessor::reset() { engine.startOver(); }

bool WenderProcessor::hostStartsOver() noexcept
{
    const bool offline = isNonRealtime();
    bool playing = wasPlaying;
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            playing = position->getIsPlaying();

    const bool startsOver = (offline && ! wasOffline) || (playing && ! wasPlaying);
    wasOffline = offline;
    wasPlaying = playing;
    return startsOver;
}

void WenderProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    render (buffer, midi, false);
}

void WenderProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    render (buffer, midi, true);
}

void WenderProcessor::render (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypassed)
{
    juce::ScopedNoDenormals noDenormals;

    if (hostStartsOver())
        engine.startOver();

    readMidi (midi);

    for (int i = 0; i < wender::numParams; ++i)
    {
        const float v = raw[(size_t) i]->load (std::memory_order_relaxed);
        if (std::isfinite (v))
            lastFinite[i] = v;
    }
    const auto& values = lastFinite;

    // Channel pointers per bus; the host may hand input and output in the same channels.
    const auto* mainIn = getBus (true, 0);
    const auto* side = getBus (true, 1);
    const int numInMain = mainIn != nullptr && mainIn->isEnabled() ? mainIn->getNumberOfChannels() : 0;
    const int numSide = side != nullptr && side->isEnabled() ? side->getNumberOfChannels() : 0;
    const int numOut = juce::jmin (getMainBusNumOutputChannels(), buffer.getNumChannels());

    std::array<float*, 2> outPtrs {};
    std::array<const float*, 2> inPtrs {}, sidePtrs {};
    wender::AudioIO io;
    io.numSamples = buffer.getNumSamples();
    io.numOut = juce::jmin (numOut, 2);
    for (int ch = 0; ch < io.numOut; ++ch)
        outPtrs[(size_t) ch] = buffer.getWritePointer (ch);
    io.out = outPtrs.data();

    io.numIn = juce::jmin (numInMain, 2, buffer.getNumChannels());
    for (int ch = 0; ch < io.numIn; ++ch)
        inPtrs[(size_t) ch] = buffer.getReadPointer (ch);
    io.in = inPtrs.data();

    if (numSide > 0)
    {
        const int offset = getChannelIndexInProcessBlockBuffer (true, 1, 0);
        io.numSide = juce::jmin (numSide, 2, buffer.getNumChannels() - offset);
        for (int ch = 0; ch < io.numSide; ++ch)
            sidePtrs[(size_t) ch] = buffer.getReadPointer (offset + ch);
        io.side = sidePtrs.data();
    }

    engine.process (io, values, bypassed);

    for (int ch = io.numOut; ch < numOut; ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());
}

void WenderProcessor::readMidi (const juce::MidiBuffer& midi) noexcept
{
    using wender::NoteAction;
    const auto now = juce::Time::getMillisecondCounter();
    // Raw bytes rather than MidiMessage objects: copying a long SysEx message would allocate.
    for (const auto event : midi)
    {
        if (event.numBytes < 3)
            continue;
        const auto status = event.data[0] & 0xf0;
        const int data1 = event.data[1], data2 = event.data[2];
        const auto queue = [&] (NoteAction action) { engine.queueMidi (event.samplePosition, action, data1, now); };
        if (status == 0x90 && data2 > 0)
            queue (NoteAction::on);
        else if (status == 0x80 || status == 0x90)
            queue (NoteAction::off);
        else if (status == 0xb0 && (data1 == 120 || data1 == 123))
            queue (NoteAction::allOff);
        else if (status == 0xb0 && data1 == 64)
            queue (data2 >= 64 ? NoteAction::pedalDown : NoteAction::pedalUp);
        else if (status == 0xb0 && data1 == 121)
            queue (NoteAction::pedalUp);
    }
}

juce::AudioProcessorEditor* WenderProcessor::createEditor() { return new WenderEditor (*this); }

int WenderProcessor::getNumPrograms() { return (int) wender::factoryPresets.size(); }

void WenderProcessor::setCurrentProgram (int index)
{
    if (index < 0 || index >= getNumPrograms())
        return;

    currentProgram = index;
    wender::applyPresetValues (*this, apvts, wender::factoryPresets[(size_t) index].values);

    // A VST3 host that changes the program through its program parameter does not hear about the
    // edits made inside that call, so its view of the parameters would go stale.
    triggerAsyncUpdate();
}

void WenderProcessor::handleAsyncUpdate()
{
    for (auto* p : getParameters())
        p->sendValueChangedMessageToListeners (p->getValue());
}

void WenderProcessor::parameterValueChanged (int index, float requested)
{
    if (index < 0 || index >= wender::numParams)
        return;
    const float taken = getParameters()[index]->getValue();
    if (std::abs (requested - taken) <= 1.0e-4f)
        return;

    snapped[(size_t) index] = true;
    anySnapped = true;
}

void WenderProcessor::timerCallback() { sendSnappedValues(); }

void WenderProcessor::editorOpened()
{
    if (++openEditors == 1)
        stopTimer();
}

void WenderProcessor::editorClosed()
{
    if (--openEditors == 0)
        startTimer (50);
}

void WenderProcessor::sendSnappedValues()
{
    reportLatency();
    if (! anySnapped.exchange (false))
        return;

    // On the message thread a VST3 wrapper tells its host as for an edit in the editor; an
    // LV2 wrapper sends the value with its next block.
    const auto& params = getParameters();
    for (int i = 0; i < wender::numParams; ++i)
        if (snapped[(size_t) i].exchange (false))
            params[i]->sendValueChangedMessageToListeners (params[i]->getValue());
}

const juce::String WenderProcessor::getProgramName (int index)
{
    if (index < 0 || index >= getNumPrograms())
        return {};
    return wender::factoryPresets[(size_t) index].name;
}

void WenderProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    wender::state::write (apvts, currentProgram.load(), destData);
}

std::unique_ptr<juce::XmlElement> WenderProcessor::readStateXml (const void* data, int sizeInBytes)
{
    return wender::state::readStateXml (data, sizeInBytes);
}

void WenderProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto session = wender::state::readSession (data, sizeInBytes, apvts.state.getType());
    if (! session.isValid())
        return;

    currentProgram = juce::jlimit (0, getNumPrograms() - 1, (int) session.getProperty ("program", 0));
    wender::state::restore (*this, apvts, session);
}

bool WenderProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (! monoOrStereo (out))
        return false;

    // A mono vocal track may feed a stereo output: the lead sits in the centre. Not in a VST3: a
    // host may ask for it and still hand over two input channels (Ardour 7 does), and JUCE's
    // wrapper then gives the processor silence. With a stereo input the host's silent second
    // channel centres the lead just the same.
    const auto in = layouts.getMainInputChannelSet();
    const bool monoIntoStereo = in == juce::AudioChannelSet::mono() && out == juce::AudioChannelSet::stereo()
                                && wrapperType != wrapperType_VST3;
    if (! in.isDisabled() && in != out && ! monoIntoStereo)
        return false;

    if (layouts.inputBuses.size() >= 2)
    {
        const auto& side = layouts.inputBuses.getReference (1);
        if (! side.isDisabled() && ! monoOrStereo (side))
            return false;
    }
    return true;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new WenderProcessor(); }
