#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace wender
{

/** The four embedded brand images, decoded once and shared by every editor in the
    process. Index 0 of a pair is for the light finish, index 1 for the dark one. */
class Logos
{
public:
    /** The process-wide instance, made on first demand and destroyed when its last
        holder lets go. */
    static std::shared_ptr<Logos> shared();

    const juce::Image& logo (bool dark) const noexcept { return dark ? logoDark : logoLight; }
    const juce::Image& mark (bool dark) const noexcept { return dark ? markDark : markLight; }

private:
    Logos();

    juce::Image logoLight, logoDark, markLight, markDark;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Logos)
};

} // namespace wender
