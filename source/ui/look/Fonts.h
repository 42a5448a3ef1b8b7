#pragma once

#include "FontOptions.h"

#include <functional>

namespace wender
{

/** Labels, values and menu items: "Segoe UI" Semibold, else the default sans-serif bold. */
juce::Font labelFont (float height);
/** Engraved captions: like labelFont, with extra kerning. */
juce::Font captionFont (float height);
/** Headings: "Segoe UI" Bold, else the default sans-serif bold. */
juce::Font boldFont (float height);
/** Numbers and readouts: "Consolas", else the default monospaced font. */
juce::Font monoFont (float height);

/** The width of the text in the font, in unrounded pixels, kerning included. Every
    text width the editor measures goes through here. */
float textWidth (const juce::Font& font, const juce::String& text);

/** The three typefaces behind the font makers, each resolved once. A typeface that is
    missing, or that the system substitutes with another family, counts as absent and
    the maker falls back to JUCE's default font of the same kind. */
class FontSet
{
public:
    /** Asks for the typeface that the given options resolve to. */
    using Lookup = std::function<juce::Typeface::Ptr (const FontOptions&)>;

    explicit FontSet (const Lookup& lookup);

    /** The process-wide set, resolved through JUCE on first use. */
    static const FontSet& system();

    /** JUCE's own answer: the typeface a font made from the options uses. */
    static juce::Typeface::Ptr systemLookup (const FontOptions& options);

    juce::Font label (float height) const;
    juce::Font caption (float height) const;
    juce::Font bold (float height) const;
    juce::Font mono (float height) const;

    bool hasSemibold() const noexcept { return semiboldFace != nullptr; }
    bool hasBold() const noexcept { return boldFace != nullptr; }
    bool hasMono() const noexcept { return monoFace != nullptr; }

private:
    static juce::Typeface::Ptr resolve (const Lookup&, const juce::String& family, const juce::String& style);

    juce::Typeface::Ptr semiboldFace, boldFace, monoFace;
};

} // namespace wender
