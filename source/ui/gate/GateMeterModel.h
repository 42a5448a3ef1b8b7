#pragma once

namespace wender::ui
{

/** The gate meter without its component: the needle's ballistics, the held peak and the
    lamp's openness, advanced by the editor's tick from what the gate published. */
class GateMeterModel
{
public:
    /** What one tick moved. */
    struct Step
    {
        bool needleMoved = false, lampChanged = false;
    };

    /** One editor tick from the gate's level and gain; a gate that is off reads as silent
        and open. */
    Step advance (float level, float gain, bool on) noexcept;

    float getNeedle() const noexcept { return needle; }
    float getHoldPeak() const noexcept { return holdPeak; }
    float getOpenness() const noexcept { return openness; }
    bool isOpen() const noexcept { return gateGain > 0.5f; }

private:
    float peak = 0.0f;
    float holdPeak = 0.0f;
    float gateGain = 1.0f;
    float needle = 0.0f;
    float needleVelocity = 0.0f;
    float openness = 0.0f;
};

} // namespace wender::ui
