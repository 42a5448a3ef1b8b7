/*
 * Checks how a font set picks its faces, without depending on what the machine has installed. A
 * fake lookup is handed to the set, answers from a table and records each request, so a test can
 * control both sides of the exchange. The set does its asking while it is constructed, so a test
 * must fill the table first. The last test alone goes through the free functions and the real
 * system fonts.
 */
#include "ui/look/Fonts.h"

#include <gtest/gtest.h>

#include <map>

using wender::FontOptions;
using wender::FontSet;

namespace
{
/** A stand-in typeface that reports whatever family it is given. */
juce::Typeface::Ptr namedTypeface (const juce::String& family, const juce::String& style)
{
    // The raw pointer is reference counted, and the returned Ptr takes ownership of it.
    auto* typeface = new juce::CustomTypeface();
    typeface->setCharacteristics (family, style, 0.8f, L' ');
    return typeface;
}

/** Answers each "family/style" request from a table, remembering what was asked. */
struct FakeLookup
{
    juce::Typeface::Ptr operator() (const FontOptions& options)
    {
        const auto key = options.getName() + "/" + options.getStyle();
        asked.push_back ({ key, options.getHeight() });
        const auto found = answers.find (key);
        // A key that is not in the table gives null, which the set must treat as a missing face.
        return found != answers.end() ? found->second : nullptr;
    }

    std::map<juce::String, juce::Typeface::Ptr> answers;
    std::vector<std::pair<juce::String, float>> asked;
};

// The expected fallbacks, compared as whole fonts: bold default sans at 13, plain default
// monospace at 10.5.
const juce::Font sansBold13 (13.0f, juce::Font::bold);
const juce::Font mono10 (juce::Font::getDefaultMonospacedFontName(), 10.5f, juce::Font::plain);
} // namespace

TEST (Fonts, AsksForEachFaceOnceAtHeight12)
{
    FakeLookup lookup;
    // Passed by reference so that the requests are recorded in this object; a copy would leave
    // asked empty here.
    FontSet set (std::ref (lookup));

    using Asked = std::vector<std::pair<juce::String, float>>;
    // No font has been requested from the set yet, so all three lookups come from its constructor.
    // The comparison also fixes their order.
    EXPECT_EQ (lookup.asked,
               (Asked { { "Segoe UI/Semibold", 12.0f }, { "Segoe UI/Bold", 12.0f }, { "Consolas/Regular", 12.0f } }));
}

TEST (Fonts, MissingTypefacesFallBackToDefaults)
{
    FakeLookup lookup;
    FontSet set (std::ref (lookup));

    EXPECT_FALSE (set.hasSemibold() || set.hasBold() || set.hasMono());
    EXPECT_EQ (set.label (13.0f), sansBold13);
    EXPECT_EQ (set.bold (13.0f), sansBold13);
    EXPECT_EQ (set.mono (10.5f), mono10);

    auto caption = set.caption (13.0f);
    EXPECT_FLOAT_EQ (caption.getExtraKerningFactor(), 0.08f);
    // Font equality includes kerning, so it has to be cleared before the rest can be compared.
    caption.setExtraKerningFactor (0.0f);
    EXPECT_EQ (caption, sansBold13);
}

TEST (Fonts, SubstitutedFamiliesCountAsMissing)
{
    FakeLookup lookup;
    // These answers are not null, but their family differs from the one asked for. The Bold entry
    // even matches in style, and must still be rejected.
    lookup.answers["Segoe UI/Semibold"] = namedTypeface ("DejaVu Sans", "Bold");
    lookup.answers["Segoe UI/Bold"] = namedTypeface ("DejaVu Sans", "Bold");
    lookup.answers["Consolas/Regular"] = namedTypeface ("DejaVu Sans Mono", "Book");
    FontSet set (std::ref (lookup));

    EXPECT_FALSE (set.hasSemibold() || set.hasBold() || set.hasMono());
    EXPECT_EQ (set.label (13.0f), sansBold13);
    EXPECT_EQ (set.mono (10.5f), mono10);
}

TEST (Fonts, PresentTypefacesAreUsedAtTheAskedHeight)
{
    FakeLookup lookup;
    const auto semibold = namedTypeface ("Segoe UI", "Semibold");
    const auto consolas = namedTypeface ("Consolas", "Regular");
    lookup.answers["Segoe UI/Semibold"] = semibold;
    lookup.answers["Consolas/Regular"] = consolas;
    FontSet set (std::ref (lookup));

    // Each style stands alone: Semibold present does not make Bold present.
    EXPECT_TRUE (set.hasSemibold());
    EXPECT_FALSE (set.hasBold());
    EXPECT_EQ (set.bold (13.0f), sansBold13);

    const auto label = set.label (13.0f);
    // Compares pointers, so the set must hand back the very typeface it was given, not a
    // lookalike.
    EXPECT_EQ (label.getTypefacePtr(), semibold);
    EXPECT_FLOAT_EQ (label.getHeight(), 13.0f);

    const auto caption = set.caption (9.0f);
    EXPECT_EQ (caption.getTypefacePtr(), semibold);
    EXPECT_FLOAT_EQ (caption.getHeight(), 9.0f);
    EXPECT_FLOAT_EQ (caption.getExtraKerningFactor(), 0.08f);

    const auto mono = set.mono (10.5f);
    EXPECT_EQ (mono.getTypefacePtr(), consolas);
    EXPECT_FLOAT_EQ (mono.getHeight(), 10.5f);
}

TEST (Fonts, SystemMakersFallBackWhereTheFacesAreNotInstalled)
{
    const auto families = juce::Font::findAllTypefaceNames();

    // With the family installed the maker may return the real face, so the fallback is expected
    // only where it is absent.
    if (! families.contains ("Segoe UI"))
    {
        EXPECT_EQ (wender::labelFont (13.0f), sansBold13);
    }

    if (! families.contains ("Consolas"))
    {
        EXPECT_EQ (wender::monoFont (10.5f), mono10);
    }
}
