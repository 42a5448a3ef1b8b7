/*
 * Decodes the embedded PNG data once into four images that holders share through a
 * reference-counted instance.
 */
#include "Logos.h"
#include "SharedInstance.h"

#include <BinaryData.h>

namespace wender
{
namespace
{
SharedInstance<Logos>& instance()
{
    static SharedInstance<Logos> shared;
    return shared;
}

juce::Image decode (const char* data, int size) { return juce::ImageFileFormat::loadFrom (data, (size_t) size); }
} // namespace

std::shared_ptr<Logos> Logos::shared()
{
    // The constructor is private; the lambda may call it because it sits in a member function.
    return instance().get ([] { return new Logos(); });
}

Logos::Logos()
    : logoLight (decode (BinaryData::BrandLogo_png, BinaryData::BrandLogo_pngSize)),
      logoDark (decode (BinaryData::BrandLogoDark_png, BinaryData::BrandLogoDark_pngSize)),
      markLight (decode (BinaryData::BrandMark_png, BinaryData::BrandMark_pngSize)),
      markDark (decode (BinaryData::BrandMarkDark_png, BinaryData::BrandMarkDark_pngSize))
{}

} // namespace wender
