/*
 * Turns held notes, a chord code and the harmony mode into one line of text that tries to fit a
 * given width. chordName splits the code into root and interval mask, and suffixFor picks the
 * chord's ending from the mask. statusLine puts prefix, main text and tail together, then shortens
 * them by measuring each attempt.
 */
#include "StatusLine.h"

#include "ParameterIds.h"
#include "ui/look/ValueTexts.h"

namespace wender::ui
{
namespace
{
const juce::String separator = juce::String ("  ") + juce::String::charToString (0x00b7) + "  ";

bool has (int mask, int interval) noexcept { return (mask >> interval) & 1; }

// Needs a third in the chord. A ninth picks the second group of names, and within a group the
// major seventh or minor seventh goes before the sixth.
juce::String thirdFamily (int mask, bool minor)
{
    const auto pick = [minor] (const char* m, const char* major) { return juce::String (minor ? m : major); };

    if (! has (mask, 2))
    {
        if (has (mask, 10))
            return pick ("m7", "7");
        if (has (mask, 11))
            return pick ("m(maj7)", "maj7");
        if (has (mask, 9))
            return pick ("m6", "6");
        return pick ("m", "");
    }

    if (has (mask, 11))
        return pick ("m(maj9)", "maj9");
    if (has (mask, 10))
        return pick ("m9", "9");
    if (has (mask, 9))
        return pick ("m6/9", "6/9");
    return pick ("m(add9)", "add9");
}

juce::String suffixFor (int mask)
{
    const bool minorThird = has (mask, 3), majorThird = has (mask, 4), fifth = has (mask, 7);
    const bool ninth = has (mask, 2), fourth = has (mask, 5);
    const bool minorSeventh = has (mask, 10), majorSeventh = has (mask, 11), sixth = has (mask, 9);

    if (minorThird)
    {
        // A flat fifth makes the chord diminished only when no major third or perfect fifth is
        // present.
        if (has (mask, 6) && ! majorThird && ! fifth)
        {
            if (minorSeventh)
                return ninth ? "m9b5" : "m7b5";
            if (sixth)
                return "dim7";
            if (majorSeventh)
                return "dim(maj7)";
            return "dim";
        }
        // With both thirds present the major one names the chord, and the minor one goes
        // unmentioned.
        return thirdFamily (mask, ! majorThird);
    }

    if (! majorThird)
    {
        // A fourth goes before a ninth. "(no3)" is seen only behind a seventh or sixth, as in
        // "7(no3)"; without those, the chord is called "5".
        const juce::String base = fourth ? "sus4" : (ninth ? "sus2" : "(no3)");
        const bool both = ninth && fourth;

        if (minorSeventh)
            return (both ? "9" : "7") + base;
        if (majorSeventh)
            return (both ? "maj9" : "maj7") + base;
        if (sixth)
            return (both ? "6/9" : "6") + base;
        if (both)
            return "sus4(add9)";
        if (ninth || fourth)
            return base;
        return "5";
    }

    // With a perfect fifth present, interval 8 does not make the chord augmented and the name
    // leaves it out.
    if (has (mask, 8) && ! fifth)
    {
        if (minorSeventh)
            return ninth ? "9#5" : "7#5";
        if (majorSeventh)
            return "maj7#5";
        return ninth ? "aug(add9)" : "aug";
    }

    return thirdFamily (mask, false);
}
} // namespace

juce::String chordName (int chordCode)
{
    if (chordCode < 0)
        return {};

    // 38025 is 9 x 4096 + 1161: root 9, and a mask with bits 0, 3, 7 and 10, which gives "m7".
    const auto root = (chordCode / 4096) % 12;
    return keyNames[root] + suffixFor (chordCode & 0xfff);
}

juce::String heldText (const std::vector<int>& notes, int total, int count)
{
    juce::String names;

    for (int i = 0; i < count && i < (int) notes.size(); ++i)
        names << noteName (notes[(size_t) i]) << " ";

    if (count < total)
        names << juce::String::charToString (0x2026);

    // Trimming removes the space after the last name when no ellipsis follows.
    return "Held  " + names.trim();
}

juce::String statusLine (const StatusInputs& in, float width, const std::function<float (const juce::String&)>& measure)
{
    const auto n = (int) in.held.size();
    juce::String main, tail;

    switch (in.mode)
    {
        case scaleMode:
            if (in.chord.isNotEmpty())
                main = "Chord  " + in.chord;
            break;
        case chordMode:
            if (n == 0)
            {
                main = in.chord.isNotEmpty() ? "Following the key" : "no chord held: following the key";
                if (in.chord.isNotEmpty())
                    tail = separator + in.chord;
            }
            else
            {
                main = heldText (in.held, n, n);
                if (in.chord.isNotEmpty())
                    tail = separator + in.chord;
            }
            break;
        case midiMode:
            main = n == 0 ? juce::String ("no notes held") : heldText (in.held, n, n);
            break;
        default:
            break;
    }

    juce::String prefix;
    if (in.sidechain)
        prefix = main.isNotEmpty() ? "Side-chain in   " : "Side-chain in";

    // A prefix standing alone is never shortened, as there is nothing else to make room for.
    if (in.sidechain && main.isNotEmpty() && measure (prefix + main + tail) > width)
        prefix = "SC  ";

    // Drops one note from the end per pass and measures again. Five notes are tried as 5, 4, 3, 2
    // and 1; text that is not a held list is returned on the first pass.
    for (auto count = n;;)
    {
        const auto text = prefix + main + tail;

        if (measure (text) <= width || ! main.startsWith ("Held") || count < 2)
            return text;

        main = heldText (in.held, n, --count);
    }
}

} // namespace wender::ui
