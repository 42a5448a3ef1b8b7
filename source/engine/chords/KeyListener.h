#pragma once

#include "EngineDisplay.h"
#include "chords/KeyEstimator.h"

#include <cstdint>

namespace wender
{
/** One LISTEN session: feeds the estimator while it runs, publishes the notes heard and the best
    guess, and ends with a decision once the estimate passes the threshold, or gives up after a
    minute. The editor and the command line both read the outcome from the display. */
class KeyListener
{
public:
    static constexpr double maxSeconds = 60.0;

    explicit KeyListener (KeyDisplay& display) noexcept : shown (display) {}

    void prepare (double sampleRate) noexcept;

    void start() noexcept;
    void stop() noexcept;
    bool isListening() const noexcept { return listening; }

    /** One control block of the lead. */
    void process (const LeadObservation& lead) noexcept;

    const KeyEstimator& getEstimator() const noexcept { return estimator; }

private:
    void publish() noexcept;

    KeyDisplay& shown;
    KeyEstimator estimator;
    double sampleRate = 48000.0;
    std::int64_t maxBlocks = 90000;
    std::int64_t blocks = 0;
    bool listening = false;
    int session = 0;
};
} // namespace wender
