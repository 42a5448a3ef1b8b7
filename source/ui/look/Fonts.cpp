/*
 * Supplies the editor's fonts from three typefaces looked up once. The FontSet constructor
 * resolves each face and keeps null for one that is absent; label, bold and mono test for that
 * null on every call and choose the fallback, while caption builds on label. The free functions
 * pass through the shared system set.
 */
#include "Fonts.h"

namespace wender
{
namespace
{
const juce::String sansFamily ("Segoe UI");
const juce::String monoFamily ("Consolas");

juce::Font onTypeface (const juce::Typeface::Ptr& typeface, float height)
{
    // The typeface was looked up at height 12 but carries no size of its own, so the wanted height
    // is set here.
    return juce::Font (typeface).withHeight (height);
}

juce::Font sansBold (float height) { return juce::Font (height, juce::Font::bold); }
} // namespace

FontSet::FontSet (const Lookup& lookup)
    : semiboldFace (resolve (lookup, sansFamily, "Semibold")), boldFace (resolve (lookup, sansFamily, "Bold")),
      monoFace (resolve (lookup, monoFamily, "Regular"))
{}

const FontSet& FontSet::system()
{
    // Built on the first call and kept until the process ends, so fonts installed later are not
    // noticed.
    static const FontSet set (systemLookup);
    return set;
}

juce::Typeface::Ptr FontSet::systemLookup (const FontOptions& options) { return options.makeFont().getTypefacePtr(); }

juce::Typeface::Ptr FontSet::resolve (const Lookup& lookup, const juce::String& family, const juce::String& style)
{
    // Only the family is compared below, so another style of the same family is accepted.
    auto typeface = lookup (FontOptions().withName (family).withStyle (style).withHeight (12.0f));

    // A different family means the system substituted its own face for the one asked for.
    if (typeface == nullptr || typeface->getName() != family)
        return nullptr;

    return typeface;
}

juce::Font FontSet::label (float height) const
{
    return semiboldFace != nullptr ? onTypeface (semiboldFace, height) : sansBold (height);
}

juce::Font FontSet::caption (float height) const
{
    auto font = label (height);
    // The factor is a proportion of the height: at height 8 it adds 0.64 px per character, also to
    // the fallback font.
    font.setExtraKerningFactor (0.08f);
    return font;
}

juce::Font FontSet::bold (float height) const
{
    return boldFace != nullptr ? onTypeface (boldFace, height) : sansBold (height);
}

juce::Font FontSet::mono (float height) const
{
    if (monoFace != nullptr)
        return onTypeface (monoFace, height);

    return juce::Font (juce::Font::getDefaultMonospacedFontName(), height, juce::Font::plain);
}

float textWidth (const juce::Font& font, const juce::String& text) { return font.getStringWidthFloat (text); }

juce::Font labelFont (float height) { return FontSet::system().label (height); }
juce::Font captionFont (float height) { return FontSet::system().caption (height); }
juce::Font boldFont (float height) { return FontSet::system().bold (height); }
juce::Font monoFont (float height) { return FontSet::system().mono (height); }

} // namespace wender
