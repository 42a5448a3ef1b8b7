/*
 * Runs a key-listening session from the message thread. A press sends a start or stop request to
 * the engine, and tick then polls the engine's published session, state and note count, turning
 * them into a message and, on a decision, into parameter changes. It has to be ticked regularly,
 * since messages also expire there.
 */
#include "KeyFromSinging.h"

#include "ParameterIds.h"
#include "engine/chords/KeyEstimator.h"

namespace wender::ui
{

KeyFromSinging::KeyFromSinging (const EditorContext& c) : context (c) {}

// Both indexes are used unchecked, so they must lie within the name lists.
juce::String KeyFromSinging::keyName (int key, int scale)
{
    return keyNames[key] + " " + scaleNames[scale].toLowerCase();
}

int KeyFromSinging::choiceIndex (const juce::String& paramID) const
{
    const auto* value = context.state.getRawParameterValue (paramID);
    return value != nullptr ? (int) value->load() : 0;
}

void KeyFromSinging::press (juce::uint32 now)
{
    if (listening)
    {
        stop();
        return;
    }
    listening = true;
    // Noted before the request goes out; otherwise a quick engine could change the number first,
    // and tick would wait for a change it had missed.
    sessionBefore = context.display.keySession.load();
    keyBefore = choiceIndex (ids::harmKey);
    scaleBefore = choiceIndex (ids::harmScale);
    context.requests.keyListen.store ((int) KeyListenCommand::start);
    shown = "Listening... 0 notes";
    shownUntil = now;
}

void KeyFromSinging::stop()
{
    listening = false;
    context.requests.keyListen.store ((int) KeyListenCommand::stop);
    shown = {};
}

void KeyFromSinging::apply (const juce::String& paramID, int index)
{
    if (auto* p = context.state.getParameter (paramID))
    {
        p->beginChangeGesture();
        p->setValueNotifyingHost (p->convertTo0to1 ((float) index));
        p->endChangeGesture();
    }
}

void KeyFromSinging::tick (juce::uint32 now)
{
    if (! listening)
    {
        // The signed difference survives a clock wrap: a message set 1000 ms before the wrap ends
        // at 3000, and the difference starts at -4000.
        if (shown.isNotEmpty() && (juce::int32) (now - shownUntil) >= 0)
            shown = {};
        return;
    }

    // A key or scale set by hand (or by the host, or a preset) ends listening.
    if (choiceIndex (ids::harmKey) != keyBefore || choiceIndex (ids::harmScale) != scaleBefore)
    {
        // Comes before the engine's state is looked at, so a decision arriving in the same tick
        // cannot overwrite the new choice.
        stop();
        return;
    }

    // The state first: once it reads decided, the values it covers are complete. A session the
    // engine has not started yet still shows no notes.
    const auto state = (KeyListenState) context.display.keyState.load();
    // While the number is unchanged, the state may still be an earlier session's result.
    if (context.display.keySession.load() == sessionBefore)
        return;

    switch (state)
    {
        case KeyListenState::listening:
            shown = "Listening... " + juce::String (context.display.keyNotes.load()) + " notes";
            break;
        case KeyListenState::decided:
        {
            const auto found = KeyChoice::fromCode (context.display.keyFound.load());
            listening = false;
            // The last note count stays up until the next tick, which clears it because shownUntil
            // is still the time of the press.
            if (! found.valid())
                break;
            apply (ids::harmKey, found.key);
            apply (ids::harmScale, found.scale);
            shown = "Key: " + keyName (found.key, found.scale) + " (from your singing)";
            shownUntil = now + messageMillis;
            break;
        }
        case KeyListenState::gaveUp:
            listening = false;
            shown = "Could not tell the key";
            shownUntil = now + messageMillis;
            break;
        case KeyListenState::idle:
            listening = false;
            shown = {};
            break;
    }
}

} // namespace wender::ui
