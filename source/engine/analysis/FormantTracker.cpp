/*
 * Chooses the formants of a voiced frame by pricing each ascending pair or triple of candidates
 * and keeping the cheapest. The price joins range, bandwidth and neutral-distance penalties with,
 * unless a long unvoiced gap came before, the log distance from the previous choice. That raw
 * choice becomes the reference for the next frame, while a three-slot history per formant feeds a
 * median and then a one-pole smoother. Candidates must arrive in ascending frequency, because the
 * search assigns F1, F2 and F3 by index order.
 */
#include "analysis/FormantTracker.h"

#include <algorithm>
#include <cmath>

namespace wender
{
namespace
{
constexpr double neutral[FormantTracker::numFormants] = { 500.0, 1500.0, 2500.0 };
constexpr double neutralBandwidth[FormantTracker::numFormants] = { 80.0, 100.0, 140.0 };

/** Penalty for leaving [low, high], the frequency's bandwidth and distance from neutral. */
double placement (const FormantCandidate& c, double low, double high, double centre)
{
    double cost = 0.0;
    // Leaving the range costs 6 per octave: an F1 at 1200 Hz against the limit of 1100 adds 6 *
    // log2 (1.09), about 0.75.
    if (c.frequency < low)
        cost += 6.0 * std::log2 (low / c.frequency);
    if (c.frequency > high)
        cost += 6.0 * std::log2 (c.frequency / high);
    return cost + c.bandwidth / 350.0 + 0.25 * std::abs (std::log (c.frequency / centre));
}

double median3 (const double* v) { return std::max (std::min (v[0], v[1]), std::min (std::max (v[0], v[1]), v[2])); }
} // namespace

void FormantTracker::reset() noexcept
{
    for (int i = 0; i < numFormants; ++i)
    {
        last[i] = smooth[i] = neutral[i];
        lastB[i] = neutralBandwidth[i];
        std::fill (history[i], history[i] + 3, neutral[i]);
    }
    historyIndex = 0;
}

double FormantTracker::cost (const FormantCandidate& f1, const FormantCandidate& f2, const FormantCandidate* f3,
                             bool continuity) const noexcept
{
    double c = placement (f1, 180.0, 1100.0, 500.0) + placement (f2, 550.0, 3000.0, 1500.0);
    if (f2.frequency < 1.12 * f1.frequency)
        c += 4.0;

    if (f3 != nullptr)
    {
        c += placement (*f3, 1500.0, 4200.0, 2500.0);
        if (f3->frequency < 1.08 * f2.frequency)
            c += 4.0;
    }
    else
    {
        // A flat price for having no F3: the pair wins when its best third candidate would add
        // more than 1.2.
        c += 1.2;
    }

    if (continuity)
    {
        c += 1.6 * std::abs (std::log (f1.frequency / last[0])) + 1.6 * std::abs (std::log (f2.frequency / last[1]));
        if (f3 != nullptr)
            c += 1.6 * std::abs (std::log (f3->frequency / last[2]));
    }
    return c;
}

void FormantTracker::choose (const FormantCandidate* candidates, int count, int unvoicedFrames) noexcept
{
    // With fewer than two candidates the previous choice, history and smoothed values stay as they
    // were.
    if (count < 2)
        return;

    const bool continuity = unvoicedFrames < 12;
    double best = 0.0;
    int b1 = -1, b2 = -1, b3 = -1;

    for (int i = 0; i < count; ++i)
    {
        for (int j = i + 1; j < count; ++j)
        {
            for (int m = j + 1; m <= count; ++m) // m == count: no third formant
            {
                const auto* f3 = m < count ? candidates + m : nullptr;
                const double c = cost (candidates[i], candidates[j], f3, continuity);
                if (b1 < 0 || c < best)
                {
                    best = c;
                    b1 = i;
                    b2 = j;
                    b3 = m < count ? m : -1;
                }
            }
        }
    }

    const double chosen[numFormants] = { candidates[b1].frequency, candidates[b2].frequency,
                                         b3 >= 0 ? candidates[b3].frequency : last[2] };
    const double chosenB[numFormants] = { candidates[b1].bandwidth, candidates[b2].bandwidth,
                                          b3 >= 0 ? candidates[b3].bandwidth : lastB[2] };

    for (int i = 0; i < numFormants; ++i)
    {
        history[i][historyIndex] = chosen[i];
        if (! continuity)
        {
            std::fill (history[i], history[i] + 3, chosen[i]);
            smooth[i] = chosen[i];
        }
        else
        {
            // The median drops a one-frame jump: 500, 500, 900 gives 500 and smooth stays put. A
            // second 900 makes the median 900 and moves smooth from 500 to 740.
            smooth[i] += 0.6 * (median3 (history[i]) - smooth[i]);
        }
        last[i] = chosen[i];
        lastB[i] = chosenB[i];
    }
    historyIndex = (historyIndex + 1) % 3;
}
} // namespace wender
