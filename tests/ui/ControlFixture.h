#pragma once

#include "HostView.h"
#include "SettingsFixture.h"
#include "SyntheticMouse.h"

#include "WenderProcessor.h"

/** A real processor whose parameters the controls attach to, and what its host sees. */
class ControlFixture : public SettingsFixture
{
protected:
    juce::RangedAudioParameter& param (const juce::String& id)
    {
        auto* p = processor.apvts.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    /** Sets a parameter as a host would, outside any gesture, and forgets the events. */
    void hostSets (const juce::String& id, float denormalised)
    {
        auto& p = param (id);
        p.setValueNotifyingHost (p.convertTo0to1 (denormalised));
        host.clear();
    }

    float valueOf (const juce::String& id)
    {
        auto& p = param (id);
        return p.convertFrom0to1 (p.getValue());
    }

    WenderProcessor processor;
    HostView host { processor };
};

/** The colour a component paints at a pixel of its snapshot at scale 1. */
inline juce::Colour pixelAt (const juce::Image& image, float x, float y) { return image.getPixelAt ((int) x, (int) y); }

/** True when two colours differ by at most the tolerance in every channel. */
inline bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

inline std::string describe (juce::Colour c) { return c.toDisplayString (true).toStdString(); }
