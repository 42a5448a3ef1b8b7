#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace wender::snapshot
{

/** Gate meters in the states a user meets: silence, open with a peak held, shut under
    the threshold, bypassed, and the threshold being dragged. */
class GateMeterSheet : public juce::Component
{
public:
    static constexpr int width = 804;
    static constexpr int height = 424;

    GateMeterSheet();
    ~GateMeterSheet() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    struct Station;
    std::vector<std::unique_ptr<Station>> stations;
};

} // namespace wender::snapshot
