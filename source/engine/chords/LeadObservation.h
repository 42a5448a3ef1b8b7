#pragma once

namespace wender
{
/** What the lead's pitch lookup reports for one control block (at the delayed position). */
struct LeadObservation
{
    double freq = 0.0;       // Hz, 0 when the lookup finds no pitch
    double confidence = 0.0; // 0..1
    double rms = 0.0;        // linear
};
} // namespace wender
