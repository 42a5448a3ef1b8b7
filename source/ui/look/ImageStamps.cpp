/*
 * Keeps a bounded list of drawn images and looks them up by a 64-bit key with a linear scan.
 * Callers build the key by chaining mix from emptyKey, ask find, and on a null image draw the
 * picture and hand it to add. Both calls mark the entry with a rising counter that later decides
 * what is replaced, and one spin lock guards the list and the counter together.
 */
#include "ImageStamps.h"
#include "SharedInstance.h"

#include <algorithm>
#include <cstring>

namespace wender
{
namespace
{
SharedInstance<ImageStamps>& instance()
{
    static SharedInstance<ImageStamps> shared;
    return shared;
}
} // namespace

// There is at least one slot, since add picks the oldest entry once the list is full and needs one
// to exist.
ImageStamps::ImageStamps (size_t capacityToUse) : capacity (juce::jmax ((size_t) 1, capacityToUse))
{
    stamps.reserve (capacity);
}

std::shared_ptr<ImageStamps> ImageStamps::shared()
{
    // Shadows of an editor's rows and knobs, and the wood resampled for each knob size.
    return instance().get ([] { return new ImageStamps (64); });
}

juce::Image ImageStamps::find (juce::uint64 key)
{
    const juce::SpinLock::ScopedLockType sl (lock);
    for (auto& s : stamps)
        if (s.key == key)
        {
            s.lastUse = ++clock;
            return s.image;
        }
    return {};
}

void ImageStamps::add (juce::uint64 key, const juce::Image& image)
{
    const juce::SpinLock::ScopedLockType sl (lock);
    // Two threads can both miss and draw the same key; the later add then replaces the entry
    // instead of storing it twice.
    for (auto& s : stamps)
        if (s.key == key)
        {
            s = { key, image, ++clock };
            return;
        }

    if (stamps.size() < capacity)
    {
        stamps.push_back ({ key, image, ++clock });
        return;
    }
    auto& oldest = *std::min_element (stamps.begin(), stamps.end(),
                                      [] (const Stamp& a, const Stamp& b) { return a.lastUse < b.lastUse; });
    oldest = { key, image, ++clock };
}

size_t ImageStamps::size() const
{
    const juce::SpinLock::ScopedLockType sl (lock);
    return stamps.size();
}

juce::uint64 ImageStamps::mix (juce::uint64 key, juce::uint32 value) noexcept
{
    key ^= value;
    return key * 1099511628211ull;
}

// Hashes the bit pattern, so 0.0f and -0.0f give different keys although they compare equal.
juce::uint64 ImageStamps::mix (juce::uint64 key, float value) noexcept
{
    juce::uint32 bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return mix (key, bits);
}

} // namespace wender
