/*
 * Turns the parameter table into the layout the host sees, and formats the values shown to the
 * user. Each row's kind selects a switch, a choice, a stepped integer or a float. Float rows get
 * their text from sectionText when they are mapped and from labelledText otherwise. The same
 * mapped rows are also gathered by identifier prefix into paramSections, so one table row feeds
 * both the host's parameter and the section's entry.
 */
#include "ParameterLayout.h"

#include "ChoiceParameter.h"
#include "SwitchParameter.h"

#include <cmath>

namespace wender
{
namespace
{
// Halves away from zero, as the shown texts require.
long long roundHalfAway (double x) { return (long long) std::llround (x); }

juce::String signedDecimal (double v, int decimals) { return (v >= 0.0 ? "+" : "") + juce::String (v, decimals); }

/** An integer parameter hosts step through: JUCE 7 reports integers to VST3 hosts as continuous. */
class SteppedInt : public juce::AudioParameterInt
{
public:
    using juce::AudioParameterInt::AudioParameterInt;
    bool isDiscrete() const override { return true; }
};

/** A section's mapped controls as the editor lists them: rows named section id + "_" + control id
    and section name + " " + control name. */
constexpr ParamSection sectionOf (const char* id, const char* name)
{
    ParamSection section { id, name, 0, {} };
    // The lengths serve to cut the prefixes off: "gate_thresh" with "gate" leaves "thresh". The
    // test for '_' keeps a section from claiming a longer word that merely starts with its id. The
    // name's prefix is not tested, so a row's name must begin with the section name and one space.
    const auto idLength = literals::length (id);
    const auto nameLength = literals::length (name);
    for (const auto& row : paramTable)
        if (row.text == ParamText::mapped && literals::startsWith (row.id, id) && row.id[idLength] == '_')
            section.specs[section.count++] = { row.id + idLength + 1, row.name + nameLength + 1, row.mapped,
                                               row.defaultValue };
    return section;
}

std::unique_ptr<juce::AudioParameterFloat> createFloat (const ParamRow& row)
{
    juce::NormalisableRange<float> range (row.min, row.max, row.step, 1.0f);
    // The skew puts centre at the middle of the control's travel: for 0..10 with centre 2.5, log
    // 0.5 / log 0.25 is 0.5, and 0.25 to that power is 0.5. A centre of 0 means linear; any other
    // must lie strictly between min and max.
    if (row.centre != 0.0f)
        range.skew = (float) (std::log (0.5) / std::log ((row.centre - row.min) / (row.max - row.min)));

    auto attributes = juce::AudioParameterFloatAttributes();
    if (row.text == ParamText::mapped)
    {
        // The mapping is captured by value, so the function stays valid on its own for as long as
        // the parameter keeps it.
        attributes = attributes.withStringFromValueFunction (
            [mapped = row.mapped] (float v, int) { return sectionText (mapped, v); });
    }
    else
    {
        const juce::String label (row.label);
        attributes = attributes.withLabel (label).withStringFromValueFunction (
            [label] (float v, int) { return labelledText (v, label); });
    }
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { row.id, row.version }, row.name, range,
                                                        row.defaultValue, attributes);
}

std::unique_ptr<juce::RangedAudioParameter> createParameter (const ParamRow& row)
{
    const juce::ParameterID id { row.id, row.version };
    switch (row.kind)
    {
        case ParamKind::toggle:
            return std::make_unique<SwitchParameter> (id, row.name, row.defaultValue >= 0.5f);
        case ParamKind::choice:
            return std::make_unique<ChoiceParameter> (id, row.name,
                                                      juce::StringArray (row.choices.items, row.choices.count),
                                                      (int) row.defaultValue, row.automatable);
        case ParamKind::integer:
            return std::make_unique<SteppedInt> (id, row.name, (int) row.min, (int) row.max, (int) row.defaultValue);
        // Leaves the switch so that the float case shares the function's final return.
        case ParamKind::real:
            break;
    }
    return createFloat (row);
}
} // namespace

const std::array<ParamSection, 2> paramSections { sectionOf ("gate", "Gate"), sectionOf ("enhance", "Enhance") };

juce::String sectionText (const Range& range, float v)
{
    // Only the mapped value e uses the clamped position; both percent cases and the default read v
    // as given.
    const double c = juce::jlimit (0.0, 1.0, (double) v);
    const double e = range.at (c);
    switch (range.unit)
    {
        case percent:
            return juce::String (roundHalfAway ((double) v * 100.0)) + "%";
        case bipolarPercent:
        {
            // The middle position is zero and carries no sign: 0.5 shows 0%, 0.75 shows +50% and
            // 0.25 shows -50%.
            const auto r = roundHalfAway (((double) v - 0.5) * 200.0);
            return (r > 0 ? "+" : "") + juce::String (r) + "%";
        }
        case decibels:
            return signedDecimal (e, 1) + " dB";
        case hertz:
            return e >= 1000.0 ? juce::String (e / 1000.0, 1) + " kHz" : juce::String (roundHalfAway (e)) + " Hz";
        // Precision follows size: 4.2 shows as 4.2 ms, 250 as 250 ms and 1500 as 1.50 s.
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
    // Values that would round to zero at one decimal become plain zero first, so -0.03 shows as
    // 0.0 without a minus sign.
    if (std::abs (v) < 0.05)
        v = 0.0;
    // juce::String (v, 0) would print every decimal, not none.
    const auto number = std::abs (v) < 10.0 ? juce::String (v, 1) : juce::String (roundHalfAway (v));
    return number + " " + label;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Parameters are added in table order, so moving a row changes the order in which the host
    // lists them.
    for (const auto& row : paramTable)
        layout.add (createParameter (row));
    return layout;
}
} // namespace wender
