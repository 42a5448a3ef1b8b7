/*
 * Turns engine values into the short texts shown beside the controls and holds the fixed voice
 * colours. The functions keep no state. Those that round to a whole number choose sign and wording
 * from the rounded result, so a tiny offset reads as the neutral text.
 */
#include "ValueTexts.h"

#include "ParameterIds.h"

#include <cmath>
#include <cstdlib>

namespace wender
{

const std::array<juce::Colour, 4> voiceColours { juce::Colour (0xffc98500u), juce::Colour (0xffd55181u),
                                                 juce::Colour (0xff008300u), juce::Colour (0xff9085e9u) };

namespace
{
const char* const semitoneNames[] = { "unison", "min 2nd", "maj 2nd", "min 3rd", "maj 3rd", "4th",   "tritone",
                                      "5th",    "min 6th", "maj 6th", "min 7th", "maj 7th", "octave" };
const char* const stepNames[] = { "unison", "2nd", "3rd", "4th", "5th", "6th", "7th", "octave" };

juce::String withDirection (const juce::String& name, int n)
{
    if (n == 0)
        return name;

    return name + (n > 0 ? " up" : " down");
}

int nearest (double v) { return (int) std::lround (v); }
} // namespace

juce::String intervalText (int n, int mode)
{
    // The magnitude picks the words and the sign of n picks the direction.
    const auto size = std::abs (n);

    switch (mode)
    {
        case midiMode:
            return "MIDI";

        case chordMode:
            if (n == 0)
                return "on the chord";
            return juce::String (size) + (size == 1 ? " tone " : " tones ") + (n > 0 ? "up" : "down");

        case fixedMode:
            // The table ends at index 12, so wider intervals fall back to a plain count: -3 gives
            // "min 3rd down", 14 gives "14 st up".
            return withDirection (size <= 12 ? juce::String (semitoneNames[size]) : juce::String (size) + " st", n);

        default:
            // Steps count from zero but interval names from one, so 8 steps read "9th up".
            return withDirection (size <= 7 ? juce::String (stepNames[size]) : juce::String (size + 1) + "th", n);
    }
}

juce::String levelText (double v)
{
    if (v <= -59.5)
        return "off";

    // Without this case 0.04 would print as "+0.0 dB".
    if (std::abs (v) < 0.05)
        return "0.0 dB";

    return juce::String (v > 0.0 ? "+" : "") + juce::String (v, 1) + " dB";
}

juce::String panText (double v)
{
    const auto p = nearest (v * 100.0);

    if (p == 0)
        return "C";

    return juce::String (std::abs (p)) + (p < 0 ? " L" : " R");
}

juce::String throatText (double v)
{
    const auto t = nearest (v);

    if (t == 0)
        return "natural";

    return juce::String (t > 0 ? "+" : "") + juce::String (t) + (t > 0 ? " small" : " big");
}

juce::String detuneText (double v)
{
    const auto c = nearest (v);
    return juce::String (c > 0 ? "+" : "") + juce::String (c) + " ct";
}

juce::String noteName (double m)
{
    const auto k = nearest (m);
    // Floor division keeps negative notes on the right key and octave.
    const auto octave = (int) std::floor (k / 12.0);
    // The key lands in 0 to 11: for k = -1 the octave is -1 and the key 11; for 60 they are 5 and
    // 0, shown as octave 4.
    const auto key = k - 12 * octave;
    return keyNames[key] + juce::String (octave - 1);
}

} // namespace wender
