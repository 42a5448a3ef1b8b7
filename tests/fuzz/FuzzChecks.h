#pragma once

// The properties the fuzzers hold the processor to, shared with the unit test that replays the
// seeds and every saved crash, so a fault once found stays fixed in an ordinary build too.

#include "AllocationCounter.h"
#include "TestHelpers.h"
#include "WenderProcessor.h"
#include "presets/FactoryPresets.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace fuzz_checks
{
using testing_helpers::snapshot;

inline juce::MemoryBlock saveState (WenderProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

inline juce::MemoryBlock envelope (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    block.append ("VC2!", 4);
    const auto len = (std::uint32_t) xmlText.getNumBytesAsUTF8();
    const std::uint8_t le[4] = { (std::uint8_t) len, (std::uint8_t) (len >> 8), (std::uint8_t) (len >> 16),
                                 (std::uint8_t) (len >> 24) };
    block.append (le, 4);
    block.append (xmlText.toRawUTF8(), len + 1);
    return block;
}

/** The factory presets' states, then blobs a careless host or a damaged session could hand over. */
inline std::vector<juce::MemoryBlock> stateSeeds()
{
    std::vector<juce::MemoryBlock> seeds;
    WenderProcessor p;
    for (int i = 0; i < p.getNumPrograms(); ++i)
    {
        p.setCurrentProgram (i);
        seeds.push_back (saveState (p));
    }

    const auto good = seeds[3];
    const auto goodXml = juce::AudioProcessor::getXmlFromBinary (good.getData(), (int) good.getSize());
    const auto text = goodXml->toString (juce::XmlElement::TextFormat().singleLine());

    seeds.push_back ({});
    seeds.push_back (juce::MemoryBlock (good.getData(), 8));                  // header only
    seeds.push_back (juce::MemoryBlock (good.getData(), good.getSize() / 2)); // truncated
    {
        juce::MemoryBlock flipped (good); // bit flips
        for (size_t i = 0; i < flipped.getSize(); i += 97)
            static_cast<char*> (flipped.getData())[i] ^= (char) (1 << (i % 8));
        seeds.push_back (flipped);
    }
    {
        juce::MemoryBlock magic (good);
        static_cast<char*> (magic.getData())[0] = 'X';
        seeds.push_back (magic);
    }
    {
        juce::MemoryBlock longer (good); // length field past the end
        static_cast<std::uint8_t*> (longer.getData())[7] = 0x7f;
        seeds.push_back (longer);
    }
    juce::Random random (20);
    {
        juce::MemoryBlock noise (4096);
        for (size_t i = 0; i < noise.getSize(); ++i)
            noise[i] = (char) random.nextInt (256);
        seeds.push_back (noise);
    }
    seeds.push_back (envelope ("<SomethingElse program=\"3\"/>"));
    seeds.push_back (envelope ("<WenderFX program=\"3\"><PARAM id=\"harm_key\" value=\"4\""));
    seeds.push_back (envelope ("<WenderFX/>"));
    seeds.push_back (envelope ("<WenderFX program=\"99\"/>"));
    seeds.push_back (envelope ("<WenderFX program=\"-4\"/>"));
    seeds.push_back (envelope ("<WenderFX program=\"nan\"><PARAM id=\"harm_voicing\" value=\"2\"/></WenderFX>"));
    seeds.push_back (envelope ("<WenderFX program=\"2147483648\"><PARAM id=\"output\"/></WenderFX>"));

    // Every attribute as text, number, NaN, infinity, huge and empty.
    for (const char* bad : { "abc", "12", "-3.5", "nan", "inf", "-inf", "1e39", "-1e300", "", "0x10", " 4 " })
    {
        auto xml = goodXml->toString (juce::XmlElement::TextFormat().singleLine());
        juce::String replaced;
        int from = 0;
        for (;;)
        {
            const int at = xml.indexOf (from, "value=\"");
            if (at < 0)
                break;
            const int end = xml.indexOf (at + 7, "\"");
            replaced << xml.substring (from, at + 7) << bad;
            from = end;
        }
        replaced << xml.substring (from);
        seeds.push_back (envelope (replaced));
        seeds.push_back (envelope (text.replace ("program=\"3\"", juce::String ("program=\"") + bad + "\"")));
        seeds.push_back (envelope (text.replace ("id=\"harm_key\"", juce::String ("id=\"") + bad + "\"")));
    }

    // Deeply nested, huge and duplicated.
    {
        juce::String nested ("<WenderFX>");
        for (int i = 0; i < 2000; ++i)
            nested << "<PARAM id=\"harm_mode\" value=\"" << (i % 5) << "\">";
        for (int i = 0; i < 2000; ++i)
            nested << "</PARAM>";
        nested << "</WenderFX>";
        seeds.push_back (envelope (nested));
    }
    {
        juce::String huge ("<WenderFX program=\"1\">");
        for (int i = 0; i < 3000; ++i)
            huge << "<PARAM id=\"v" << (i % 6) << "_level\" value=\"" << (random.nextFloat() * 200.0f - 100.0f)
                 << "\"/>";
        huge << "<EXTRA text=\"" << juce::String::repeatedString ("x", 30000) << "\"/></WenderFX>";
        seeds.push_back (envelope (huge));
    }
    return seeds;
}

/** Loads one blob into a processor that holds a known, non-default state and checks what it did.
    Returns an empty string when every property holds, otherwise what failed. */
inline juce::String checkState (const void* data, int size)
{
    WenderProcessor p;
    p.setCurrentProgram (5);
    {
        juce::Random random (7);
        for (auto* param : p.getParameters())
            param->setValueNotifyingHost (random.nextFloat());
    }
    const auto before = snapshot (p);

    p.setStateInformation (data, size);

    const auto xml = WenderProcessor::readStateXml (data, size);
    if (xml == nullptr || ! xml->hasTagName ("WenderFX"))
    {
        if (p.getCurrentProgram() != 5)
            return "a blob with a bad envelope changed the program";
        if (snapshot (p) != before)
            return "a blob with a bad envelope changed parameters";
        return {};
    }

    if (p.getCurrentProgram() < 0 || p.getCurrentProgram() >= p.getNumPrograms())
        return "program out of range: " + juce::String (p.getCurrentProgram());

    for (auto* param : p.getParameters())
    {
        auto* r = dynamic_cast<juce::RangedAudioParameter*> (param);
        if (r == nullptr)
            continue;
        const auto& range = r->getNormalisableRange();
        const auto id = r->getParameterID();
        const float slack = 1.0e-4f * (range.end - range.start);
        for (float v : { r->convertFrom0to1 (r->getValue()), p.apvts.getRawParameterValue (id)->load() })
            if (! std::isfinite (v) || v < range.start - slack || v > range.end + slack)
                return id + " out of range: " + juce::String (v);

        // A parameter the blob leaves out (or gives no value) takes its default; the voicing
        // of an old session without it is "Parallel".
        const juce::XmlElement* saved = nullptr;
        for (auto* child : xml->getChildIterator())
            if (child->getStringAttribute ("id") == id && child->compareAttribute ("id", id))
            {
                saved = child;
                break;
            }
        if (saved == nullptr || ! saved->hasAttribute ("value"))
        {
            const float expected =
                saved == nullptr && id == "harm_voicing" ? 0.0f : r->convertFrom0to1 (r->getDefaultValue());
            if (std::abs (r->convertFrom0to1 (r->getValue()) - expected) > slack)
                return id + " missing from the blob but not at its default: "
                       + juce::String (r->convertFrom0to1 (r->getValue()));
        }
    }

    // Load, save, load: the same state.
    const auto first = saveState (p);
    const auto values = snapshot (p);
    const int program = p.getCurrentProgram();
    p.setStateInformation (first.getData(), (int) first.getSize());
    if (snapshot (p) != values || p.getCurrentProgram() != program)
        return "saving and loading again changed the state";
    if (saveState (p) != first)
        return "the second save differs from the first";
    return {};
}

/** Reads the fuzzer's bytes as a host's choices; past the end it reads zeros. */
struct Reader
{
    const std::uint8_t* data;
    size_t size, at = 0;

    bool empty() const { return at >= size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    std::uint16_t u16() { return (std::uint16_t) (byte() | (byte() << 8)); }
    float f32()
    {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= (std::uint32_t) byte() << (8 * i);
        float f;
        std::memcpy (&f, &bits, 4);
        return f;
    }
};

/** Byte strings for the process fuzzer to start from: hosts of every kind, with MIDI in each block. */
inline std::vector<std::vector<std::uint8_t>> processSeeds()
{
    std::vector<std::vector<std::uint8_t>> seeds;
    juce::Random random (2020);
    for (int i = 0; i < 24; ++i)
    {
        std::vector<std::uint8_t> bytes ((size_t) random.nextInt ({ 200, 4000 }));
        for (auto& b : bytes)
            b = (std::uint8_t) random.nextInt (256);
        seeds.push_back (std::move (bytes));
    }
    return seeds;
}

/** Counts of what the process checks tried, for the long run's summary. */
struct ProcessCounts
{
    std::uint64_t blocks = 0, samples = 0, midiMessages = 0, parameterChanges = 0, layouts = 0;
};

inline ProcessCounts& processCounts()
{
    static ProcessCounts counts;
    return counts;
}

/** Plays the bytes to a fresh processor as a harsh host would: a rate, layouts, block sizes
    0 to 8192, random MIDI bytes, audio from silence to NaN, parameter changes and bypass.
    Returns an empty string when every property holds, otherwise what failed. */
inline juce::String checkProcess (const std::uint8_t* bytes, size_t size)
{
    Reader in { bytes, size };
    constexpr double rates[] = { 44100.0, 48000.0, 22050.0, 96000.0, 192000.0, 32000.0, 8000.0, 384000.0 };
    const double rate = rates[in.byte() % 8];
    const bool rateSupported = rate >= 22050.0 && rate <= 384000.0;

    WenderProcessor p;
    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo(),
               off = juce::AudioChannelSet::disabled();

    int preparedMax = -1;
    bool layoutChanged = true, everBypassed = false, allInputFinite = true;
    float inputPeak = 0.0f;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    std::uint64_t totalSamples = 0;
    auto& counts = processCounts();

    for (int blockIndex = 0; blockIndex < 48 && ! in.empty() && totalSamples < 100000; ++blockIndex)
    {
        const auto control = in.byte();

        if ((control & 0x7) == 0)
        {
            const auto l = in.byte();
            juce::AudioProcessor::BusesLayout layout;
            const auto out = (l & 1) ? mono : stereo;
            const juce::AudioChannelSet ins[] = { off, mono, stereo, out };
            const juce::AudioChannelSet sides[] = { off, mono, stereo };
            layout.outputBuses.add (out);
            layout.inputBuses.add (ins[(l >> 1) & 3]);
            layout.inputBuses.add (sides[((l >> 3) & 3) % 3]);
            if (p.setBusesLayout (layout))
            {
                layoutChanged = true;
                ++counts.layouts;
            }
        }

        const int numChanges = (control >> 3) & 0x3;
        for (int i = 0; i < numChanges; ++i)
        {
            auto* param = p.getParameters()[in.byte() % p.getParameters().size()];
            const auto v = in.byte();
            param->setValueNotifyingHost (v == 255 ? std::numeric_limits<float>::quiet_NaN() : (float) v / 254.0f);
            ++counts.parameterChanges;
        }

        const bool bypassed = (control & 0x20) != 0 && (control & 0x40) != 0;
        const int blockSize = in.u16() % 8193;

        if (layoutChanged || blockSize > preparedMax)
        {
            preparedMax = std::max (blockSize, 512);
            p.setRateAndBufferSizeDetails (rate, preparedMax);
            p.prepareToPlay (rate, preparedMax);
            layoutChanged = false;
        }

        const int numChannels = std::max (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels());
        buffer.setSize (numChannels, blockSize, false, false, true);

        // MIDI: raw bytes, so running status, truncated messages, stray data bytes, SysEx of any
        // length, out-of-range notes and channels all reach the processor.
        midi.clear();
        const int numEvents = in.byte() % 24;
        for (int e = 0; e < numEvents; ++e)
        {
            const int position = blockSize > 0 ? in.u16() % blockSize : 0;
            std::uint8_t message[600];
            int length = 1 + in.byte() % 4;
            message[0] = in.byte();
            if (message[0] == 0xf0)
                length = 2 + in.u16() % 590;
            for (int i = 1; i < length; ++i)
                message[i] = in.byte();
            if (message[0] == 0xf0 && (in.byte() & 1))
                message[length - 1] = 0xf7;
            midi.addEvent (message, length, position);
            ++counts.midiMessages;
        }

        // Audio: silence, a harmonic tone, noise, or the fuzzer's own floats (any bit pattern).
        const auto kind = in.byte();
        const float amplitude = (float) in.byte() / 128.0f;
        const double f0 = 60.0 + 4.0 * in.byte();
        juce::Random noise ((juce::int64) kind * 977 + blockIndex);
        for (int ch = 0; ch < numChannels; ++ch)
            for (int n = 0; n < blockSize; ++n)
            {
                float x = 0.0f;
                switch (kind % 4)
                {
                    case 0:
                        break;
                    case 1:
                    {
                        const double t = (double) (totalSamples + (std::uint64_t) n) / rate;
                        for (int h = 1; h <= 6; ++h)
                            x += (float) (std::sin (2.0 * 3.141592653589793 * f0 * h * t) / h);
                        x *= amplitude * 0.4f;
                        break;
                    }
                    case 2:
                        x = amplitude * (noise.nextFloat() * 2.0f - 1.0f);
                        break;
                    default:
                        x = n < 64 ? in.f32() : buffer.getSample (ch, n % 64);
                        break;
                }
                buffer.setSample (ch, n, x);
                if (ch < p.getTotalNumInputChannels())
                {
                    allInputFinite = allInputFinite && std::isfinite (x);
                    if (std::isfinite (x))
                        inputPeak = std::max (inputPeak, std::abs (x));
                }
            }

        everBypassed = everBypassed || bypassed;
        std::size_t allocations = 0;
        {
            allocation_counter::Scope scope;
            if (bypassed)
                p.processBlockBypassed (buffer, midi);
            else
                p.processBlock (buffer, midi);
            allocations = scope.allocations();
        }
        if (allocations != 0)
            return "processBlock allocated " + juce::String ((int) allocations) + " times in block "
                   + juce::String (blockIndex) + " of " + juce::String (blockSize) + " samples";

        // Bypass and unsupported rates pass the input on untouched, so there the bound is the input's.
        const bool strict = rateSupported && ! everBypassed;
        const float bound = strict ? 1.0f : std::max (1.0f, inputPeak);
        for (int ch = 0; ch < p.getMainBusNumOutputChannels(); ++ch)
            for (int n = 0; n < blockSize; ++n)
            {
                const float y = buffer.getSample (ch, n);
                if (! std::isfinite (y) && (strict || allInputFinite))
                    return "output not finite in block " + juce::String (blockIndex) + " channel " + juce::String (ch)
                           + " sample " + juce::String (n);
                if (std::isfinite (y) && std::abs (y) > bound)
                    return "output " + juce::String (y) + " beyond " + juce::String (bound) + " in block "
                           + juce::String (blockIndex);
            }

        totalSamples += (std::uint64_t) blockSize;
        ++counts.blocks;
        counts.samples += (std::uint64_t) blockSize;
    }
    return {};
}
inline juce::MemoryBlock asBlock (const juce::MemoryBlock& bytes) { return bytes; }
inline juce::MemoryBlock asBlock (const std::vector<std::uint8_t>& bytes) { return { bytes.data(), bytes.size() }; }

/** What both fuzz targets do first: JUCE set up for the whole run, and with WENDER_FUZZ_SEEDS=DIR
    the seeds written into DIR so a run can start from them. */
template <typename Seeds>
inline void startFuzzing (const Seeds& seeds)
{
    // Never destroyed: at exit libFuzzer returns through static destructors, and JUCE's own
    // shutdown list may already be gone by then.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juce);
    if (const char* dir = std::getenv ("WENDER_FUZZ_SEEDS"))
    {
        const juce::File folder (dir);
        folder.createDirectory();
        int i = 0;
        for (const auto& seed : seeds)
        {
            const auto block = asBlock (seed);
            folder.getChildFile ("seed-" + juce::String (i++).paddedLeft ('0', 3))
                .replaceWithData (block.getData(), block.getSize());
        }
    }
}
} // namespace fuzz_checks
