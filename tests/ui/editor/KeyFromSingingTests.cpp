/*
 * Follows a LISTEN request from the button to the engine and back to the key and scale parameters,
 * with the test playing the engine. A press leaves a command in the engine's requests,
 * engineStarts() takes it and opens a new session, and engineDecides() publishes a result. The
 * editor notices what the engine published at the next tick(), so a tick follows each engine step
 * that should have an effect. The clock is a plain member, moved by hand.
 */
#include "ControlFixture.h"

#include "ParameterIds.h"
#include "engine/chords/KeyEstimator.h"
#include "ui/editor/WenderEditor.h"

namespace
{
/** The editor with LISTEN, and the engine's side played by hand: it takes the request and
    publishes what it hears, as the key listener does. */
class KeyFromSingingTest : public ControlFixture
{
protected:
    KeyFromSingingTest()
    {
        editor = std::make_unique<WenderEditor> (processor);
        // With the real timer stopped, the editor's timer callback runs just when a test calls
        // tick().
        editor->stopTimer();
        editor->getCanvas().clock = [this] { return now; };
        host.clear();
    }

    void press() { editor->getListenButton().onClick(); }
    void tick() { editor->timerCallback(); }

    /** What the engine was last asked, taken as the engine takes it. */
    wender::KeyListenCommand takeRequest()
    {
        // The exchange reads the command and resets it to none in one step, so one request cannot
        // be taken twice.
        return (wender::KeyListenCommand) processor.engine.requests.keyListen.exchange (
            (int) wender::KeyListenCommand::none);
    }

    void engineStarts()
    {
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_EQ (takeRequest(), wender::KeyListenCommand::start);
        // The higher session number is how the editor can tell this session's results from older
        // ones.
        display().keySession.store (display().keySession.load() + 1);
        display().keyNotes.store (0);
        display().keyState.store ((int) wender::KeyListenState::listening);
    }

    void engineDecides (int key, int scale)
    {
        display().keyFound.store (wender::KeyChoice { key, scale }.code());
        display().keyConfidence.store (0.9f);
        // The state is stored last, so whoever sees "decided" finds the key and confidence already
        // in place.
        display().keyState.store ((int) wender::KeyListenState::decided);
    }

    wender::EngineDisplay& display() { return processor.engine.display; }
    juce::String status() { return editor->getCanvas().statusText(); }

    // Declared before the editor, and so destroyed after it, because the canvas's clock reads this
    // member.
    juce::uint32 now = 50000;
    std::unique_ptr<WenderEditor> editor;
};
} // namespace

TEST_F (KeyFromSingingTest, PressingAsksTheEngineAndShowsTheNotesHeard)
{
    press();
    // The button lights on the press itself, before the engine has taken the request.
    EXPECT_TRUE (editor->getListenButton().isLit());
    EXPECT_EQ (status(), "Listening... 0 notes");

    engineStarts();
    display().keyNotes.store (5);
    tick();
    EXPECT_EQ (status(), "Listening... 5 notes");
    EXPECT_TRUE (host.events.empty()) << host; // nothing changes while it only listens

    press();
    EXPECT_EQ (takeRequest(), wender::KeyListenCommand::stop);
    EXPECT_FALSE (editor->getListenButton().isLit());
    EXPECT_EQ (status(), "");
}

TEST_F (KeyFromSingingTest, ADecisionSetsKeyAndScaleAsOneGestureEach)
{
    hostSets (wender::ids::harmKey, 0.0f);
    press();
    engineStarts();
    // This tick lets the editor see the new session listening before the decision arrives.
    tick();
    engineDecides (2, 1); // D natural minor
    tick();

    EXPECT_FLOAT_EQ (valueOf (wender::ids::harmKey), 2.0f);
    EXPECT_FLOAT_EQ (valueOf (wender::ids::harmScale), 1.0f);
    EXPECT_EQ (host.touched(), juce::StringArray ({ "harm_key", "harm_scale" })) << host;
    EXPECT_TRUE (host.isOneGesture ("harm_key")) << host;
    EXPECT_TRUE (host.isOneGesture ("harm_scale")) << host;
    EXPECT_FALSE (editor->getListenButton().isLit());
    EXPECT_EQ (status(), "Key: D natural minor (from your singing)");

    // Shown for four seconds, then the status line is its own again; the decision is not applied twice.
    now += 3900;
    tick();
    EXPECT_EQ (status(), "Key: D natural minor (from your singing)");
    now += 200;
    tick();
    EXPECT_EQ (status(), "");
    EXPECT_EQ (host.begins ("harm_key"), 1);
}

TEST_F (KeyFromSingingTest, ChangingKeyOrScaleByHandStopsListening)
{
    for (const auto* id : { wender::ids::harmKey, wender::ids::harmScale })
    {
        // The previous round leaves a parameter at 4, so both go back to 0 before listening starts
        // again.
        hostSets (wender::ids::harmKey, 0.0f);
        hostSets (wender::ids::harmScale, 0.0f);
        press();
        engineStarts();
        tick();

        auto& p = param (id);
        p.beginChangeGesture();
        // The host interface takes normalised values, so the plain value 4 is converted first.
        p.setValueNotifyingHost (p.convertTo0to1 (4.0f));
        p.endChangeGesture();
        tick();
        EXPECT_EQ (takeRequest(), wender::KeyListenCommand::stop) << id;
        EXPECT_FALSE (editor->getListenButton().isLit()) << id;

        // A decision that arrives afterwards changes nothing.
        host.clear();
        // If this were applied, the key would become 7 and the scale 0, so a value still at 4
        // shows that it was ignored.
        engineDecides (7, 0);
        tick();
        EXPECT_FLOAT_EQ (valueOf (id), 4.0f) << id;
        EXPECT_TRUE (host.events.empty()) << host;
    }
}

TEST_F (KeyFromSingingTest, GivingUpSaysSoAndChangesNothing)
{
    press();
    engineStarts();
    tick();
    // No key is published here; the state alone has to end the listening.
    display().keyState.store ((int) wender::KeyListenState::gaveUp);
    tick();
    EXPECT_EQ (status(), "Could not tell the key");
    EXPECT_FALSE (editor->getListenButton().isLit());
    EXPECT_TRUE (host.events.empty()) << host;
}

TEST_F (KeyFromSingingTest, AnOldSessionsDecisionIsNotTakenForANewOne)
{
    // The engine decided once before; a new press must wait for its own session.
    display().keySession.store (3);
    engineDecides (9, 0);
    press();
    // The engine has not taken the request, so the session is still 3 and its decided state
    // belongs to the past.
    tick();
    EXPECT_EQ (status(), "Listening... 0 notes");
    EXPECT_TRUE (host.events.empty()) << host;
}

TEST_F (KeyFromSingingTest, KeyNamesAsTheStatusLineWritesThem)
{
    EXPECT_EQ (wender::ui::KeyFromSinging::keyName (2, 0), "D major");
    EXPECT_EQ (wender::ui::KeyFromSinging::keyName (9, 2), "A harmonic minor");
    // Key 10 is written with a flat, Bb, and not as A#.
    EXPECT_EQ (wender::ui::KeyFromSinging::keyName (10, 3), "Bb dorian");
}
