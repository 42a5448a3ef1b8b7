// The engine's MIDI: notes held for Chord and MIDI modes, queued at their sample positions
// and applied as the block reaches them.
#include "Engine.h"

#include "ParamSnapshot.h"

#include <algorithm>

namespace wender
{

void Engine::noteOn (int note, std::uint32_t millis) noexcept { apply (NoteAction::on, note, millis); }
void Engine::noteOff (int note, std::uint32_t millis) noexcept { apply (NoteAction::off, note, millis); }
void Engine::allNotesOff (std::uint32_t millis) noexcept { apply (NoteAction::allOff, 0, millis); }

void Engine::apply (NoteAction action, int note, std::uint32_t millis) noexcept
{
    const bool valid = note >= 0 && note < 128;
    switch (action)
    {
        case NoteAction::on:
            if (valid)
            {
                keyDown[note] = true;
                display.heldNotes[note].store (true);
            }
            break;
        case NoteAction::off:
            if (valid)
            {
                keyDown[note] = false;
                if (! pedalDown)
                    display.heldNotes[note].store (false);
            }
            break;
        case NoteAction::allOff:
            for (int n = 0; n < 128; ++n)
            {
                keyDown[n] = false;
                display.heldNotes[n].store (false);
            }
            break;
        case NoteAction::pedalDown:
            pedalDown = true;
            return; // the pedal alone changes no note, so the MIDI lamp stays as it is
        case NoteAction::pedalUp:
            pedalDown = false;
            for (int n = 0; n < 128; ++n)
                if (! keyDown[n] && display.heldNotes[n].load())
                    display.heldNotes[n].store (false);
            break;
    }
    display.lastMidiMillis.store ((int) millis);
}

void Engine::queueMidi (int samplePosition, NoteAction action, int note, std::uint32_t millis) noexcept
{
    if (numQueued == maxQueuedMidi)
    {
        // A flood of events: keep their order and give up their timing.
        for (int i = 0; i < numQueued; ++i)
            apply (midiQueue[i].action, midiQueue[i].note, midiQueue[i].millis);
        numQueued = 0;
        apply (action, note, millis);
        return;
    }
    midiQueue[numQueued++] = { std::max (samplePosition, 0), action, note, millis };
}

std::int64_t Engine::queuedBlockStart (int index, std::int64_t origin) const noexcept
{
    // An event belongs to the control block that holds its sample, so it applies where that block starts.
    return ((origin + midiQueue[index].sample) & ~std::int64_t (controlBlockSize - 1)) - origin;
}

void Engine::applyQueuedMidi (std::int64_t origin, int until) noexcept
{
    bool changed = false;
    for (; nextQueued < numQueued && queuedBlockStart (nextQueued, origin) <= until; ++nextQueued)
    {
        apply (midiQueue[nextQueued].action, midiQueue[nextQueued].note, midiQueue[nextQueued].millis);
        changed = true;
    }
    if (changed)
        fillHeldNotes (params, display.heldNotes);
}

void Engine::applyAllQueuedMidi() noexcept
{
    for (int i = 0; i < numQueued; ++i)
        apply (midiQueue[i].action, midiQueue[i].note, midiQueue[i].millis);
    numQueued = nextQueued = 0;
}

} // namespace wender
