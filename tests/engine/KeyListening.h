#pragma once

// Plays a signal through the engine with LISTEN pressed at its start, as the editor and the
// command line do, and reads back what the key listener published.

#include "EngineDriver.h"
#include "chords/KeyEstimator.h"

#include <memory>
#include <vector>

namespace wender::test
{
struct Listened
{
    KeyListenState state = KeyListenState::idle;
    KeyChoice found; // the decision, or the best guess when there is none
    KeyChoice runnerUp;
    double confidence = 0.0;
    int notes = 0;
    double seconds = 0.0; // listening time at the decision
};

inline Listened readListened (const EngineDisplay& d)
{
    Listened r;
    r.state = (KeyListenState) d.keyState.load();
    r.found = KeyChoice::fromCode (d.keyFound.load());
    r.runnerUp = KeyChoice::fromCode (d.keyRunnerUp.load());
    r.confidence = d.keyConfidence.load();
    r.notes = d.keyNotes.load();
    r.seconds = d.keySeconds.load();
    return r;
}

/** Presses LISTEN, then plays the signal (and a second of silence after it, as a singer stops)
    until the listener decides or the signal ends. */
inline Listened listenTo (Engine& engine, const std::vector<float>& signal, const RawParams& raw,
                          double tailSeconds = 1.0, int blockSize = 512)
{
    engine.requests.keyListen.store ((int) KeyListenCommand::start);
    std::vector<float> left (signal), right;
    left.resize (signal.size() + (size_t) (tailSeconds * 48000.0), 0.0f);
    right = left;
    for (size_t start = 0; start < left.size(); start += (size_t) blockSize)
    {
        const int n = (int) std::min (left.size() - start, (size_t) blockSize);
        float* out[2] { left.data() + start, right.data() + start };
        AudioIO io { out, 2, out, 2, nullptr, 0, n };
        engine.process (io, raw);
        if (engine.display.keyState.load() != (int) KeyListenState::listening)
            break;
    }
    return readListened (engine.display);
}

inline Listened listenTo (const std::vector<float>& signal, double tailSeconds = 1.0)
{
    auto engine = std::make_unique<Engine>();
    engine->prepare (48000.0, 2);
    return listenTo (*engine, signal, defaultRaw (true, true, true), tailSeconds);
}
} // namespace wender::test
