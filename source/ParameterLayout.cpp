#include "ParameterLayout.h"

#include <cmath>

namespace wender
{
const std::array<ParamSection, 2> paramSections { {
    { "gate",
      "Gate",
      3,
      { { { "thresh", "Threshold", ranges::gateThreshold, 0.167f },
          { "release", "Release", ranges::gateRelease, 0.411f },
          { "range", "Range", ranges::gateRange, 0.2f },
          {},
          {},
          {} } } },
    { "enhance",
      "Enhance",
      3,
      { { { "vowel", "Vowel", ranges::enhanceVowel, 0.667f },
          { "cons", "Consonant", ranges::enhanceConsonant, 0.667f },
          { "enunciate", "Enunciate", ranges::enhanceEnunciate, 0.4f },
          {},
          {},
          {} } } },
} };

namespace
{
// Halves away from zero, as the shown texts require.
long long roundHalfAway (double x) { return (long long) std::llround (x); }

juce::String signedDecimal (double v, int decimals) { return (v >= 0.0 ? "+" : "") + juce::String (v, decimals); }

struct VoiceDefaults
{
    bool on;
    int interval;
    float pan;
    float detune;
};

constexpr VoiceDefaults voiceDefaults[numVoices] = {
    { true, 2, -0.45f, -6.0f },
    { true, 4, 0.45f, 5.0f },
    { false, -3, -0.8f, -9.0f },
    { false, 7, 0.8f, 8.0f },
};

/** An integer parameter hosts step through: JUCE 7 reports integers to VST3 hosts as continuous. */
class SteppedInt : public juce::AudioParameterInt
{
public:
    using juce::AudioParameterInt::AudioParameterInt;
    bool isDiscrete() const override { return true; }
};

std::unique_ptr<juce::AudioParameterFloat> labelled (const juce::String& id, const juce::String& name, float minimum,
                                                     float maximum, float defaultValue, const juce::String& label,
                                                     float centre = 0.0f)
{
    juce::NormalisableRange<float> range (minimum, maximum, 0.01f, 1.0f);
    if (centre != 0.0f)
        range.skew = (float) (std::log (0.5) / std::log ((centre - minimum) / (maximum - minimum)));

    return std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { id, 1 }, name, range, defaultValue,
        juce::AudioParameterFloatAttributes().withLabel (label).withStringFromValueFunction (
            [label] (float v, int) { return labelledText (v, label); }));
}
} // namespace

SwitchParameter::SwitchParameter (const juce::ParameterID& id, const juce::String& displayName, bool defaultValue)
    : juce::AudioParameterBool (id, displayName, defaultValue), range ([] {
          juce::NormalisableRange<float> r (
              0.0f, 1.0f, [] (float, float, float p) { return p >= 0.5f ? 1.0f : 0.0f; },
              [] (float, float, float v) { return v; },
              [] (float start, float end, float v) { return juce::jlimit (start, end, v); });
          r.interval = 1.0f;
          return r;
      }())
{}

void SwitchParameter::valueChanged (bool on)
{
    // JUCE keeps whatever value it was given; store the one the switch really has.
    auto& base = static_cast<juce::AudioProcessorParameter&> (*this);
    const float exact = on ? 1.0f : 0.0f;
    if (base.getValue() != exact)
        base.setValue (exact);
}

ChoiceParameter::ChoiceParameter (const juce::ParameterID& id, const juce::String& displayName,
                                  const juce::StringArray& entries, int defaultIndex)
    : juce::AudioParameterChoice (id, displayName, entries, defaultIndex),
      range ([last = (float) (entries.size() - 1)] {
          juce::NormalisableRange<float> r (
              0.0f, last,
              [] (float, float end, float p) { return p > 0.0f ? std::round (std::min (p, 1.0f) * end) : 0.0f; },
              [] (float, float end, float v) { return v / end; },
              [] (float start, float end, float v) { return juce::jlimit (start, end, v); });
          r.interval = 1.0f;
          return r;
      }())
{}

juce::String sectionText (const Range& range, float v)
{
    const double c = juce::jlimit (0.0, 1.0, (double) v);
    const double e = range.at (c);
    switch (range.unit)
    {
        case percent:
            return juce::String (roundHalfAway ((double) v * 100.0)) + "%";
        case bipolarPercent:
        {
            const auto r = roundHalfAway (((double) v - 0.5) * 200.0);
            return (r > 0 ? "+" : "") + juce::String (r) + "%";
        }
        case decibels:
            return signedDecimal (e, 1) + " dB";
        case hertz:
            return e >= 1000.0 ? juce::String (e / 1000.0, 1) + " kHz" : juce::String (roundHalfAway (e)) + " Hz";
        case milliseconds:
            if (e < 10.0)
                return juce::String (e, 1) + " ms";
            if (e < 1000.0)
                return juce::String (roundHalfAway (e)) + " ms";
            return juce::String (e / 1000.0, 2) + " s";
        default:
            return juce::String ((double) v, 2);
    }
}

juce::String labelledText (float value, const juce::String& label)
{
    double v = value;
    if (std::abs (v) < 0.05)
        v = 0.0;
    // juce::String (v, 0) would print every decimal, not none.
    const auto number = std::abs (v) < 10.0 ? juce::String (v, 1) : juce::String (roundHalfAway (v));
    return number + " " + label;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& section : paramSections)
    {
        for (std::size_t i = 0; i < section.count; ++i)
        {
            const auto& spec = section.specs[i];
            const auto range = spec.range;
            layout.add (std::make_unique<juce::AudioParameterFloat> (
                juce::ParameterID { ids::section (section.id, spec.id), 1 },
                juce::String (section.name) + " " + spec.name,
                juce::NormalisableRange<float> (0.0f, 1.0f, 0.0001f, 1.0f), spec.defaultValue,
                juce::AudioParameterFloatAttributes().withStringFromValueFunction (
                    [range] (float v, int) { return sectionText (range, v); })));
        }
        layout.add (std::make_unique<SwitchParameter> (juce::ParameterID { ids::section (section.id, "on"), 1 },
                                                       juce::String (section.name) + " On", true));
    }

    layout.add (std::make_unique<SwitchParameter> (juce::ParameterID { ids::harmOn, 1 }, "Harmony On", true));
    layout.add (
        std::make_unique<ChoiceParameter> (juce::ParameterID { ids::harmMode, 1 }, "Harmony Mode", modeNames, 0));
    layout.add (std::make_unique<ChoiceParameter> (juce::ParameterID { ids::harmKey, 1 }, "Key", keyNames, 0));
    layout.add (std::make_unique<ChoiceParameter> (juce::ParameterID { ids::harmScale, 1 }, "Scale", scaleNames, 0));
    layout.add (labelled (ids::harmLead, "Lead Level", -60.0f, 6.0f, 0.0f, "dB"));
    layout.add (labelled (ids::harmVoices, "Harmony Level", -60.0f, 6.0f, -3.0f, "dB"));
    layout.add (labelled (ids::harmHumanize, "Humanize", 0.0f, 100.0f, 25.0f, "%"));
    layout.add (labelled (ids::harmVibrato, "Vibrato", 0.0f, 100.0f, 0.0f, "%"));
    layout.add (labelled (ids::harmVibratoRate, "Vibrato Rate", 2.0f, 9.0f, 5.5f, "Hz"));
    layout.add (labelled (ids::harmGlide, "Glide", 0.0f, 400.0f, 40.0f, "ms", 80.0f));
    layout.add (labelled (ids::harmWidth, "Width", 0.0f, 100.0f, 80.0f, "%"));
    layout.add (labelled (ids::output, "Output", -24.0f, 12.0f, 0.0f, "dB"));

    for (int v = 1; v <= numVoices; ++v)
    {
        const auto& d = voiceDefaults[v - 1];
        const auto id = [v] (VoiceParam which) { return ids::voice (v, ids::voiceSuffixes[(size_t) which]); };
        const auto name = [v] (VoiceParam which) {
            return "Voice " + juce::String (v) + " " + ids::voiceCaptions[(size_t) which];
        };
        layout.add (std::make_unique<SwitchParameter> (juce::ParameterID { id (vpOn), 1 }, name (vpOn), d.on));
        layout.add (std::make_unique<SteppedInt> (juce::ParameterID { id (vpInterval), 1 }, name (vpInterval), -14, 14,
                                                  d.interval));
        layout.add (labelled (id (vpLevel), name (vpLevel), -60.0f, 6.0f, 0.0f, "dB"));
        layout.add (labelled (id (vpPan), name (vpPan), -1.0f, 1.0f, d.pan, ""));
        layout.add (labelled (id (vpThroat), name (vpThroat), -100.0f, 100.0f, 0.0f, "%"));
        layout.add (labelled (id (vpDetune), name (vpDetune), -50.0f, 50.0f, d.detune, "ct"));
    }

    layout.add (std::make_unique<ChoiceParameter> (juce::ParameterID { ids::harmVoicing, 2 }, "Harmony Voicing",
                                                   voicingNames, 1));
    return layout;
}
} // namespace wender
