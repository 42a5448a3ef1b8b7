#pragma once

namespace wender
{
/** One formant candidate: a pole's frequency and bandwidth in Hz. */
struct FormantCandidate
{
    double frequency = 0.0;
    double bandwidth = 0.0;
};

/** Picks F1, F2 and F3 among a voiced frame's candidates by a cost that favours plausible
    ranges, narrow poles and continuity, and smooths each formant through a 3-frame median. */
class FormantTracker
{
public:
    static constexpr int numFormants = 3;

    FormantTracker() noexcept { reset(); }

    void reset() noexcept;

    /** candidates sorted by ascending frequency; unvoicedFrames counts the unvoiced frames
        just before this one (12 or more: jump instead of smoothing). */
    void choose (const FormantCandidate* candidates, int count, int unvoicedFrames) noexcept;

    double smoothed (int i) const noexcept { return smooth[i]; }
    double lastFrequency (int i) const noexcept { return last[i]; }
    double lastBandwidth (int i) const noexcept { return lastB[i]; }

private:
    double cost (const FormantCandidate& f1, const FormantCandidate& f2, const FormantCandidate* f3,
                 bool continuity) const noexcept;

    double last[numFormants] {};
    double lastB[numFormants] {};
    double smooth[numFormants] {};
    double history[numFormants][3] {};
    int historyIndex = 0;
};
} // namespace wender
