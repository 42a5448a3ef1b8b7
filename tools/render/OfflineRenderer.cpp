/*
 * Drives a WenderProcessor without a host, feeding it audio block by block to write a WAV or to
 * find the key a singer is in, and also lists presets and parameters and saves user presets.
 * Rendering, key detection and preset saving each create their own processor and send it through
 * applySettings, which loads the preset and then the single values. A render opens and checks its
 * inputs first, then sets the bus layout, applies the settings and prepares the processor, and
 * only then touches the output file. MIDI events are collected and sorted by sample beforehand,
 * and the render loop walks through them once.
 */
#include "OfflineRenderer.h"

#include "RenderData.h"
#include "WenderProcessor.h"
#include "presets/FactoryPresets.h"
#include "presets/UserPresets.h"

#include "chords/KeyEstimator.h"
#include "chords/KeyListener.h"

#include <iostream>

namespace wender
{
namespace
{
// Any count other than 1 becomes stereo, so callers must have limited the count to 1 or 2 first.
juce::AudioChannelSet channelSet (int channels)
{
    return channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
}

/** What --list-params shows after the name: the choices, or the range with its unit. */
juce::String valuesText (juce::RangedAudioParameter& p)
{
    // Choices and switches are ranged parameters too, so they are tested before the range;
    // otherwise a switch would be listed as numbers.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&p))
        return choice->choices.joinIntoString (" | ");
    if (dynamic_cast<juce::AudioParameterBool*> (&p) != nullptr)
        return "off | on";
    const auto& range = p.getNormalisableRange();
    const auto label = p.getLabel();
    const auto values = juce::String (range.start) + " .. " + juce::String (range.end);
    if (label.isNotEmpty())
        return values + " " + label;
    // The gate and enhance controls are stored from 0 to 1: show what the ends mean.
    if (range.start == 0.0f && range.end == 1.0f)
        return values + " (" + p.getText (0.0f, 64) + " .. " + p.getText (1.0f, 64) + ")";
    return values;
}

/** A --set value as the parameter's own value: a number, or a choice or switch named case-insensitively. */
std::optional<float> settingValue (juce::RangedAudioParameter& p, const RenderOptions::Setting& s, juce::String& error)
{
    // A number is taken as it is for every kind of parameter. For a choice it is the index into
    // the list, for a switch 0 or 1, and it is not compared with the names.
    if (s.number)
        return (float) *s.number;

    juce::StringArray names;
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&p))
        names = choice->choices;
    else if (dynamic_cast<juce::AudioParameterBool*> (&p) != nullptr)
        names = { "off", "on" };
    else
    {
        error = "value for " + s.id + " is not a number: \"" + s.text + "\"";
        return std::nullopt;
    }

    // The position in the list is the parameter's own value: "ON" matches the second name of a
    // switch and gives 1.0. The caller does the conversion to the 0 to 1 scale.
    for (int i = 0; i < names.size(); ++i)
        if (names[i].equalsIgnoreCase (s.text))
            return (float) i;
    error = "unknown value \"" + s.text + "\" for " + s.id + " (one of: " + names.joinIntoString (", ") + ")";
    return std::nullopt;
}

/** A key and scale as the parameters name them, e.g. "A Natural minor". */
juce::String keyText (WenderProcessor& processor, KeyChoice k)
{
    // The names come from the parameters themselves, with the key and scale numbers used as
    // indexes into their choices, so the printed text can be given back to --set.
    auto* keys = dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter ("harm_key"));
    auto* scales = dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter ("harm_scale"));
    if (! k.valid() || keys == nullptr || scales == nullptr)
        return "none";
    return keys->choices[k.key] + " " + scales->choices[k.scale];
}

bool sameFile (const juce::File& a, const juce::File& b)
{
    if (a == b)
        return true;
    // Two paths can differ and still lead to one file through a link. getLinkedTarget gives the
    // file itself when it is not a link, so a link compared with its target also matches. An
    // output that does not exist yet cannot be the input.
    return a.exists() && b.exists() && a.getLinkedTarget() == b.getLinkedTarget();
}

/** A bar on stderr, redrawn only when the percentage changes. */
class Progress
{
public:
    Progress (juce::int64 totalSamples, bool shown) : total (totalSamples), visible (shown) {}

    void update (juce::int64 done)
    {
        if (! visible)
            return;
        // Multiplying before dividing keeps whole percentages in integer arithmetic, in 64 bits so
        // that long files do not overflow. The lower limit of 1 avoids dividing by zero.
        const int percent = (int) (100 * done / juce::jmax ((juce::int64) 1, total));
        if (percent == last)
            return;
        last = percent;
        // The bar is 40 characters wide: 37 percent gives 37 * 40 / 100 = 14 hashes and 26 dots.
        // The caller must not pass more than the total, or the count of dots would go negative and
        // wrap when cast to size_t.
        const int filled = percent * 40 / 100;
        std::cerr << "\r[" << std::string ((size_t) filled, '#') << std::string ((size_t) (40 - filled), '.') << "] "
                  << percent << "%" << std::flush;
    }

    ~Progress()
    {
        // Ends the bar's line on every way out of run, so that an error message printed afterwards
        // starts on a line of its own. Nothing is printed if no bar was drawn.
        if (visible && last >= 0)
            std::cerr << std::endl;
    }

private:
    juce::int64 total;
    bool visible;
    // No percentage drawn yet; -1 differs from 0, so the first update draws even at 0 percent.
    int last = -1;
};
} // namespace

// Only a reference to the options is kept, so they must outlive the renderer. Without the
// registration the format manager would know no formats and could open no file.
OfflineRenderer::OfflineRenderer (const RenderOptions& o) : options (o) { formats.registerBasicFormats(); }

void OfflineRenderer::listPresets()
{
    // The printed index is the number that --preset accepts. User presets show "user" in that
    // column because they are found by name only.
    for (size_t i = 0; i < factoryPresets.size(); ++i)
        std::cout << i << "\t" << factoryPresets[i].name << "\t(" << factoryPresets[i].category << ")\n";

    const auto listing = UserPresets().list();
    for (const auto& preset : listing.presets)
        std::cout << "user\t" << preset.name << "\t(User)\n";
    // Sent to stderr so that the tab-separated list on stdout holds nothing but presets.
    for (const auto& file : listing.unreadable)
        std::cerr << "wender-render: cannot read user preset " << file << " in "
                  << UserPresets().getFolder().getFullPathName() << std::endl;
}

bool OfflineRenderer::savePreset (juce::String& error)
{
    // The processor is never prepared for playback here, since only its parameter values are
    // wanted.
    WenderProcessor processor;
    if (! applySettings (processor, error))
        return false;

    const UserPresets store;
    // Has to be looked up before saving, because afterwards the name would be found in either
    // case.
    const bool replacing = store.find (options.savePreset).has_value();
    if (! processor.saveUserPreset (store, options.savePreset, error))
        return false;
    std::cout << (replacing ? "replaced " : "saved ") << "user preset \"" << options.savePreset.trim() << "\" in "
              << store.fileFor (options.savePreset).getFullPathName() << std::endl;
    return true;
}

void OfflineRenderer::listParameters()
{
    WenderProcessor processor;
    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr)
            continue;
        // getText expects a value on the 0 to 1 scale, which is what getDefaultValue returns.
        std::cout << ranged->getParameterID() << "\t" << ranged->getName (64) << "\t" << valuesText (*ranged)
                  << "\tdefault " << ranged->getText (ranged->getDefaultValue(), 64) << "\n";
    }
}

std::unique_ptr<juce::AudioFormatReader> OfflineRenderer::openInput (const juce::File& input, juce::String& error)
{
    // An empty File stands for the demo phrase, read from the data built into the program without
    // copying it. If that fails, error stays empty and run fills in the message; the other
    // failures set it here.
    if (input == juce::File())
    {
        auto stream = std::make_unique<juce::MemoryInputStream> (RenderData::demo_phrase_wav,
                                                                 (size_t) RenderData::demo_phrase_wavSize, false);
        return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (std::move (stream)));
    }
    if (! input.existsAsFile())
    {
        error = "input file not found: " + input.getFullPathName();
        return nullptr;
    }
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (input));
    if (reader == nullptr)
        error = "cannot read audio from " + input.getFullPathName();
    return reader;
}

// Fills midiEvents for run. No --midi option is a success that leaves the list empty.
bool OfflineRenderer::readMidi (double sampleRate, juce::String& error)
{
    if (options.midi == juce::File())
        return true;
    if (! options.midi.existsAsFile())
    {
        error = "MIDI file not found: " + options.midi.getFullPathName();
        return false;
    }
    juce::FileInputStream stream (options.midi);
    juce::MidiFile file;
    if (! stream.openedOk() || ! file.readFrom (stream))
    {
        error = "cannot read MIDI from " + options.midi.getFullPathName();
        return false;
    }
    // Timestamps are in ticks until this call applies the file's tempo, and the sample positions
    // below rely on seconds: 1.5 s at 48000 Hz becomes sample 72000.
    file.convertTimestampTicksToSeconds();
    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        for (const auto* e : *file.getTrack (t))
        {
            const auto& m = e->message;
            // Notes and controllers are passed on; everything else, such as tempo, text and pitch
            // bend, is left out.
            if (m.isNoteOnOrOff() || m.isController())
                midiEvents.push_back ({ (juce::int64) std::llround (m.getTimeStamp() * sampleRate), m });
        }
    }
    // Tracks were added one after the other, but run needs a single list in time order. The stable
    // sort keeps events on the same sample in file order, so a note-off followed by a note-on for
    // the same pitch does not swap.
    std::stable_sort (midiEvents.begin(), midiEvents.end(),
                      [] (const TimedMessage& a, const TimedMessage& b) { return a.sample < b.sample; });
    return true;
}

std::unique_ptr<juce::AudioFormatReader> OfflineRenderer::openSidechain (double rate, juce::String& error)
{
    if (! options.sidechain.existsAsFile())
    {
        error = "sidechain file not found: " + options.sidechain.getFullPathName();
        return nullptr;
    }
    std::unique_ptr<juce::AudioFormatReader> side (formats.createReaderFor (options.sidechain));
    if (side == nullptr || side->numChannels < 1 || side->numChannels > 2)
    {
        error = "cannot read mono or stereo audio from " + options.sidechain.getFullPathName();
        return nullptr;
    }
    // Both files are read sample for sample by the same position and nothing resamples, so at
    // different rates the sidechain would drift against the input.
    if (side->sampleRate != rate)
    {
        error = "sidechain sample rate " + juce::String (side->sampleRate) + " differs from the input's "
                + juce::String (rate);
        return nullptr;
    }
    return side;
}

// Returns at the first problem with error set, by which time the preset and earlier settings may
// already be applied; callers then give up on the processor.
bool OfflineRenderer::applySettings (WenderProcessor& processor, juce::String& error) const
{
    if (options.preset.isNotEmpty())
    {
        int index = -1;
        for (size_t i = 0; i < factoryPresets.size(); ++i)
            if (options.preset.equalsIgnoreCase (factoryPresets[i].name))
                index = (int) i;
        // The order is factory name, then index, then user preset. Text made up of digits only is
        // taken as an index even when it is out of range, so it is not looked up among the user
        // presets.
        if (index < 0 && options.preset.containsOnly ("0123456789"))
            index = options.preset.getIntValue();
        const auto user = index < 0 ? UserPresets().find (options.preset) : std::nullopt;
        if (user)
            processor.loadUserPreset (*user);
        else if (index < 0 || index >= processor.getNumPrograms())
        {
            error = "unknown preset \"" + options.preset + "\" (see --list-presets)";
            return false;
        }
        else
            processor.setCurrentProgram (index);
    }

    // Values in the parameter's own units, as presets write them.
    for (const auto& s : options.settings)
    {
        // Settings come after the preset and in command line order, so they override its values,
        // and the last one wins when an ID is repeated.
        auto* p = processor.apvts.getParameter (s.id);
        if (p == nullptr)
        {
            error = "unknown parameter id \"" + s.id + "\" (see --list-params)";
            return false;
        }
        const auto value = settingValue (*p, s, error);
        if (! value)
            return false;
        // The processor takes values on the 0 to 1 scale. Index 1 of a choice with three entries
        // becomes 0.5, and convertTo0to1 first brings a value outside the range to the nearest
        // legal one.
        p->setValueNotifyingHost (p->convertTo0to1 (*value));
    }
    return true;
}

bool OfflineRenderer::run (juce::String& error)
{
    // The output is deleted before rendering, which would destroy the input if both were one file.
    // The demo phrase has no file to protect.
    if (options.input != juce::File() && sameFile (options.input, options.output))
    {
        error = "output would overwrite the input: " + options.output.getFullPathName();
        return false;
    }

    auto reader = openInput (options.input, error);
    if (reader == nullptr)
    {
        if (error.isEmpty())
            error = "cannot read the built-in demo phrase";
        return false;
    }
    const double rate = reader->sampleRate;
    const int channels = (int) reader->numChannels;
    if (channels < 1 || channels > 2 || rate <= 0.0)
    {
        error = "input must be mono or stereo, got " + juce::String (channels) + " channels";
        return false;
    }

    std::unique_ptr<juce::AudioFormatReader> side;
    // side stays null when no sidechain was asked for, and from here on null means exactly that: a
    // file that cannot be opened has already ended the run.
    if (options.sidechain != juce::File() && (side = openSidechain (rate, error)) == nullptr)
        return false;

    if (! readMidi (rate, error))
        return false;

    // A mono file feeds both inputs, so the lead sits in the centre and the voices where their pans put them.
    const int busWidth = options.mono ? channels : 2;
    WenderProcessor processor;
    const int sideChannels = side != nullptr ? (int) side->numChannels : 0;
    // The sidechain bus is listed even when unused, as disabled, so that the layout has the same
    // two input buses either way.
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channelSet (busWidth));
    layout.inputBuses.add (side != nullptr ? channelSet (sideChannels) : juce::AudioChannelSet::disabled());
    layout.outputBuses.add (channelSet (busWidth));
    if (! processor.setBusesLayout (layout))
    {
        error = "the plug-in does not accept this channel layout";
        return false;
    }

    // Done before prepareToPlay, so that the processor is prepared, and its latency read, with the
    // chosen values in place.
    if (! applySettings (processor, error))
        return false;

    const int block = options.blockSize;
    processor.setNonRealtime (true);
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);
    const int latency = processor.getLatencySamples();

    const juce::int64 inputLength = reader->lengthInSamples;
    // With --align the first samples, as many as the latency, are dropped and the same number are
    // rendered after the input ends. For 1000 samples and a latency of 256, 1256 are processed and
    // 1000 written, so the end of the sound is kept.
    const juce::int64 skip = options.align ? latency : 0;
    const juce::int64 total = inputLength + skip;

    // A FileOutputStream appends to an existing file, so an old one has to go first. The inputs,
    // layout and settings have been accepted by now.
    options.output.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (options.output);
    if (! stream->openedOk())
    {
        error = "cannot write " + options.output.getFullPathName();
        return false;
    }
    juce::WavAudioFormat wav;
    // JUCE writes 32-bit WAV files as floating point, so peaks above full scale are not clipped.
    // If no writer can be made, the stream still belongs to the unique_ptr and is closed by it.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), rate, (unsigned int) busWidth, 32, {}, 0));
    if (writer == nullptr)
    {
        error = "cannot write a WAV file to " + options.output.getFullPathName();
        return false;
    }
    stream.release(); // the writer owns it now

    // processBlock works in place, so the buffer must hold the larger of the two sides. Stereo in
    // and out with a mono sidechain makes three inputs and two outputs, hence three channels.
    const int busChannels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (busChannels, block);
    juce::AudioBuffer<float> inBuffer (channels, block);
    juce::AudioBuffer<float> sideBuffer (juce::jmax (1, sideChannels), block);
    juce::MidiBuffer midi;
    size_t nextEvent = 0;
    // The bar is shown only for inputs longer than five seconds.
    Progress progress (total, inputLength > (juce::int64) (rate * 5.0));

    for (juce::int64 start = 0; start < total; start += block)
    {
        const int n = (int) juce::jmin ((juce::int64) block, total - start);
        // The last block is usually shorter: 1256 samples in blocks of 512 run as 512, 512 and
        // 232. The final argument keeps the memory already allocated.
        buffer.setSize (busChannels, n, false, false, true);
        // The buffer still holds the previous block's output. Clearing it gives silence after the
        // input ends and on the sidechain channels when there is nothing to feed them.
        buffer.clear();
        if (start < inputLength)
        {
            inBuffer.setSize (channels, n, false, false, true);
            inBuffer.clear();
            // Reads no further than the end of the file and leaves the rest of the block silent.
            // The last argument asks for the right channel only when the file has one.
            reader->read (&inBuffer, 0, (int) juce::jmin ((juce::int64) n, inputLength - start), start, true,
                          channels > 1);
            // The source channel is limited to the last one in the file, so a mono input goes to
            // both sides of a stereo bus.
            for (int ch = 0; ch < busWidth; ++ch)
                buffer.copyFrom (ch, 0, inBuffer, juce::jmin (ch, channels - 1), 0, n);
        }
        // A sidechain shorter than the input continues as silence, and a longer one is cut off
        // where the render ends.
        if (side != nullptr && start < side->lengthInSamples)
        {
            sideBuffer.setSize (sideChannels, n, false, false, true);
            sideBuffer.clear();
            side->read (&sideBuffer, 0, (int) juce::jmin ((juce::int64) n, side->lengthInSamples - start), start, true,
                        sideChannels > 1);
            // The sidechain's channels follow those of the main bus in the shared buffer, so with
            // a stereo main bus they start at channel 2.
            for (int ch = 0; ch < sideChannels; ++ch)
                buffer.copyFrom (busWidth + ch, 0, sideBuffer, ch, 0, n);
        }

        midi.clear();
        // nextEvent only moves forward, which relies on the sorted list. Positions become offsets
        // into the block: sample 1000 in the block starting at 512 goes in at 488. A time before
        // zero is moved to the block's start, and events past the end of the render are not sent.
        for (; nextEvent < midiEvents.size() && midiEvents[nextEvent].sample < start + n; ++nextEvent)
            midi.addEvent (midiEvents[nextEvent].message,
                           (int) juce::jmax ((juce::int64) 0, midiEvents[nextEvent].sample - start));

        processor.processBlock (buffer, midi);

        // Blocks that lie wholly inside the skipped latency write nothing, and the one that
        // crosses its end writes its later part. With a latency of 256 and blocks of 512, the
        // first block writes samples 256 to 511.
        const juce::int64 from = juce::jmax (start, skip);
        if (from < start + n)
            writer->writeFromAudioSampleBuffer (buffer, (int) (from - start), (int) (start + n - from));
        progress.update (start + n);
    }
    processor.releaseResources();

    // Flushing brings the WAV header up to date with the length written, and a failure here makes
    // the whole render fail.
    if (! writer->flush())
    {
        error = "cannot write " + options.output.getFullPathName();
        return false;
    }
    return true;
}

// Uses the input, the block size and the preset and settings; MIDI, sidechain and output options
// play no part.
int OfflineRenderer::detectKey (juce::String& line, juce::String& error)
{
    auto reader = openInput (options.detectKey, error);
    if (reader == nullptr)
        return 1;
    const double rate = reader->sampleRate;
    const int channels = (int) reader->numChannels;
    if (channels < 1 || channels > 2 || rate <= 0.0)
    {
        error = "input must be mono or stereo, got " + juce::String (channels) + " channels";
        return 1;
    }

    WenderProcessor processor;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channelSet (channels));
    layout.inputBuses.add (juce::AudioChannelSet::disabled());
    layout.outputBuses.add (channelSet (channels));
    if (! processor.setBusesLayout (layout))
    {
        error = "the plug-in does not accept this channel layout";
        return 1;
    }
    if (! applySettings (processor, error))
        return 1;

    const int block = options.blockSize;
    processor.setNonRealtime (true);
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);
    auto& shown = processor.engine.display;
    // Stored before the first block because the engine takes up the request while processing.
    // Until then the state does not read as listening, which is why the loop below lets its first
    // pass through unchecked.
    processor.engine.requests.keyListen.store ((int) KeyListenCommand::start);

    // The file as LISTEN hears it, then a second of silence, as when a singer stops: the last
    // phrase ends there.
    const juce::int64 length = reader->lengthInSamples;
    const juce::int64 total = length + (juce::int64) rate;
    juce::AudioBuffer<float> buffer (channels, block);
    juce::MidiBuffer midi;
    const auto listening = [&shown] { return shown.keyState.load() == (int) KeyListenState::listening; };
    // Stops as soon as the engine leaves the listening state, whether it decided or gave up, so
    // the rest of a long file is not processed.
    for (juce::int64 start = 0; start < total && (start == 0 || listening()); start += block)
    {
        const int n = (int) juce::jmin ((juce::int64) block, total - start);
        buffer.setSize (channels, n, false, false, true);
        buffer.clear();
        if (start < length)
            reader->read (&buffer, 0, (int) juce::jmin ((juce::int64) n, length - start), start, true, channels > 1);
        processor.processBlock (buffer, midi);
    }
    processor.releaseResources();

    const auto state = (KeyListenState) shown.keyState.load();
    const auto found = KeyChoice::fromCode (shown.keyFound.load());
    const float confidence = shown.keyConfidence.load();
    if (state == KeyListenState::decided)
    {
        // keyText gives key and scale in one string, split here at the first space: "A Natural
        // minor" becomes key=A scale="Natural minor".
        line = "key=" + keyText (processor, found).upToFirstOccurrenceOf (" ", false, false) + " scale=\""
               + keyText (processor, found).fromFirstOccurrenceOf (" ", false, false)
               + "\" confidence=" + juce::String (confidence, 2) + " at=" + juce::String (shown.keySeconds.load(), 1)
               + "s runner_up=\"" + keyText (processor, KeyChoice::fromCode (shown.keyRunnerUp.load())) + "\"";
        return 0;
    }

    const int notes = shown.keyNotes.load();
    juce::String reason;
    // Too few notes is tested first, as it explains more than a timeout does. The last branch
    // covers files that ended without a decision although enough notes were heard.
    if (notes == 0)
        reason = "no notes heard";
    else if (notes < KeyEstimator::minNotes)
        reason = "only " + juce::String (notes) + " notes heard, " + juce::String (KeyEstimator::minNotes) + " needed";
    else if (state == KeyListenState::gaveUp)
        reason = "no decision within " + juce::String ((int) KeyListener::maxSeconds) + " s";
    else
        reason = "confidence stayed below " + juce::String (KeyEstimator::decisionThreshold, 2);
    line = "key=? scale=? reason=\"" + reason + "\" best_guess=\"" + keyText (processor, found)
           + "\" confidence=" + juce::String (confidence, 2) + " notes=" + juce::String (notes);
    return 2;
}
} // namespace wender
