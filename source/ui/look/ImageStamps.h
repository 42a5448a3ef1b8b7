#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <vector>

namespace wender
{

/** Images already drawn, by a key of what their pixels depend on, so that a shape drawn
    again (rows of chips, knobs of one size, every remake of a cached layer) is a copy.
    The least recently used stamp makes way when the cache is full. Safe to use from any
    thread. Kept by its holders, not per thread: a per-thread object would keep the
    plug-in's library loaded for as long as the host's message thread lives. */
class ImageStamps
{
public:
    explicit ImageStamps (size_t capacity);

    /** The process-wide instance, made on first demand and destroyed when its last
        holder lets go. Editors hold it; a paint with no editor alive makes its own. */
    static std::shared_ptr<ImageStamps> shared();

    /** The stamp kept for the key, or a null image. */
    juce::Image find (juce::uint64 key);

    /** Keeps a stamp under the key, in place of the least recently used when full. */
    void add (juce::uint64 key, const juce::Image& image);

    size_t size() const;

    /** Mixes values into an FNV-1a key. */
    static juce::uint64 mix (juce::uint64 key, juce::uint32 value) noexcept;
    static juce::uint64 mix (juce::uint64 key, float value) noexcept;
    static constexpr juce::uint64 emptyKey = 14695981039346656037ull;

private:
    struct Stamp
    {
        juce::uint64 key = 0;
        juce::Image image;
        juce::uint32 lastUse = 0;
    };

    const size_t capacity;
    mutable juce::SpinLock lock;
    std::vector<Stamp> stamps;
    juce::uint32 clock = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageStamps)
};

} // namespace wender
