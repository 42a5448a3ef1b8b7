/*
 * Collects a font's family, style, height and kerning as a value and builds a juce::Font from them
 * at the end. Each with... call returns a changed copy and leaves its source alone, so calls can
 * be chained and a partly filled set reused, but a result that is dropped has no effect.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace wender
{

/** A small builder for fonts by family, style, height and kerning, standing in for
    the font options class that newer JUCE versions have. */
class FontOptions
{
public:
    FontOptions() = default;

    FontOptions withName (const juce::String& newName) const
    {
        auto o = *this;
        o.name = newName;
        return o;
    }
    FontOptions withStyle (const juce::String& newStyle) const
    {
        auto o = *this;
        o.style = newStyle;
        return o;
    }
    FontOptions withHeight (float newHeight) const
    {
        auto o = *this;
        o.height = newHeight;
        return o;
    }
    FontOptions withKerningFactor (float newKerning) const
    {
        auto o = *this;
        o.kerning = newKerning;
        return o;
    }

    const juce::String& getName() const noexcept { return name; }
    const juce::String& getStyle() const noexcept { return style; }
    float getHeight() const noexcept { return height; }
    float getKerningFactor() const noexcept { return kerning; }

    juce::Font makeFont() const
    {
        // An empty family or style falls back to the default sans-serif or "Regular", so a
        // default-constructed object still makes a font, 12 high.
        juce::Font font (name.isNotEmpty() ? name : juce::Font::getDefaultSansSerifFontName(),
                         style.isNotEmpty() ? style : juce::String ("Regular"), height);
        font.setExtraKerningFactor (kerning);
        return font;
    }

private:
    juce::String name, style;
    float height = 12.0f;
    float kerning = 0.0f;
};

} // namespace wender
