/*
 * Runs one listening session at a time, passing each lead block to the estimator and copying its
 * results to the display. A session ends by decision, by time limit or by stop, and blocks are
 * ignored until start is called again.
 */
#include "chords/KeyListener.h"

#include "EngineParams.h"

#include <cmath>

namespace wender
{
void KeyListener::prepare (double rate) noexcept
{
    sampleRate = rate;
    maxBlocks = (std::int64_t) std::llround (maxSeconds * rate / controlBlockSize);
    estimator.prepare (rate);
    // Preparing the estimator discards its notes, so a running session must republish; its block
    // count carries on.
    if (listening)
        publish();
}

void KeyListener::start() noexcept
{
    estimator.reset();
    blocks = 0;
    listening = true;
    shown.keySession.store (++session);
    shown.keySeconds.store (0.0f);
    publish();
    // Stored last, so the new session number and cleared results are already in place when the
    // state changes.
    shown.keyState.store ((int) KeyListenState::listening);
}

void KeyListener::stop() noexcept
{
    if (! listening)
        return;
    listening = false;
    shown.keyState.store ((int) KeyListenState::idle);
}

void KeyListener::publish() noexcept
{
    const auto& e = estimator.estimate();
    shown.keyNotes.store (estimator.noteCount());
    shown.keyFound.store (e.best.code());
    shown.keyRunnerUp.store (e.runnerUp.code());
    shown.keyConfidence.store ((float) e.confidence);
}

void KeyListener::process (const LeadObservation& lead) noexcept
{
    if (! listening)
        return;
    ++blocks;
    if (estimator.process (lead))
    {
        publish();
        if (estimator.decided())
        {
            listening = false;
            shown.keySeconds.store ((float) ((double) blocks * controlBlockSize / sampleRate));
            shown.keyState.store ((int) KeyListenState::decided);
            return;
        }
    }
    // Checked after the decision, so a key decided on the final block still wins.
    if (blocks >= maxBlocks)
    {
        listening = false;
        shown.keySeconds.store ((float) ((double) blocks * controlBlockSize / sampleRate));
        shown.keyState.store ((int) KeyListenState::gaveUp);
    }
}
} // namespace wender
