#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace wender::snapshot
{

/** Mouth views with no signal, singing each of the five vowels after a glide into it,
    in a consonant burst, and with the eye closed in a blink. */
class MouthSheet : public juce::Component
{
public:
    static constexpr int width = 1280;
    static constexpr int height = 962;

    MouthSheet();
    ~MouthSheet() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    struct Station;
    std::vector<std::unique_ptr<Station>> stations;
};

} // namespace wender::snapshot
