#include "Logos.h"

#include <BinaryData.h>

namespace wender
{
namespace
{
juce::CriticalSection& sharedLock()
{
    static juce::CriticalSection lock;
    return lock;
}

std::weak_ptr<Logos>& lastMade()
{
    static std::weak_ptr<Logos> instance;
    return instance;
}

juce::Image decode (const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}
} // namespace

std::shared_ptr<Logos> Logos::shared()
{
    const juce::ScopedLock sl (sharedLock());

    if (auto existing = lastMade().lock())
        return existing;

    std::shared_ptr<Logos> made (new Logos());
    lastMade() = made;
    return made;
}

Logos::Logos()
    : logoLight (decode (BinaryData::BrandLogo_png, BinaryData::BrandLogo_pngSize)),
      logoDark (decode (BinaryData::BrandLogoDark_png, BinaryData::BrandLogoDark_pngSize)),
      markLight (decode (BinaryData::BrandMark_png, BinaryData::BrandMark_pngSize)),
      markDark (decode (BinaryData::BrandMarkDark_png, BinaryData::BrandMarkDark_pngSize))
{
}

} // namespace wender
