// Threads as hosts use them: one plays a sung phrase in real time while others set parameters,
// change programs, save and load state, and the message thread opens, paints and closes the editor.
// WENDER_STRESS_SECONDS sets how long it plays (default 4).

#include "Signals.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <thread>

namespace
{
/** A short sung tune with vibrato and breaths, two bars long. */
std::vector<float> sungPhrase (double rate)
{
    const double notes[] = { 220.0, 246.94, 277.18, 293.66, 329.63, 293.66, 246.94, 220.0 };
    const int noteLength = (int) (rate * 0.45);
    return wender::test::sungVowel (
        rate, noteLength * 8,
        [&] (int i) {
            const int k = i / noteLength, within = i % noteLength;
            if (within > noteLength - (int) (rate * 0.04))
                return 0.0; // a breath between notes
            return wender::test::withVibrato (notes[k], 0.3, 5.5, i, rate);
        },
        0.5);
}

double stressSeconds()
{
    if (const char* s = std::getenv ("WENDER_STRESS_SECONDS"))
        return std::max (0.5, std::atof (s));
    return 4.0;
}
} // namespace

TEST (Threads, HostsCallingFromEveryThreadAtOnce)
{
    constexpr double rate = 48000.0;
    constexpr int maxBlock = 512;
    const auto phrase = sungPhrase (rate);
    const double seconds = stressSeconds();
    constexpr int minEditorCycles = 100;

    WenderProcessor p;
    p.setCurrentProgram (1);
    p.setRateAndBufferSizeDetails (rate, maxBlock);
    p.prepareToPlay (rate, maxBlock);

    std::vector<juce::MemoryBlock> states;
    for (int program : { 0, 6, 12, 18 })
    {
        WenderProcessor other;
        other.setCurrentProgram (program);
        states.emplace_back();
        other.getStateInformation (states.back());
    }

    std::atomic<bool> stop { false };
    std::atomic<long> blocks { 0 }, midiMessages { 0 }, nonFinite { 0 }, parameterChanges { 0 }, programChanges { 0 },
        stateLoads { 0 };
    std::atomic<float> peak { 0.0f };

    // JUCE's generic editor adds a processor listener per parameter when it opens and removes them
    // when it closes, and JUCE walks that listener array without its lock whenever a parameter
    // changes: a parameter set on another thread while it exists can read a freed array. So if
    // that is the editor, its whole life waits for the setters. The plug-in's own editor adds no
    // processor listener and lives alongside them; the audio thread runs alongside either.
    std::mutex editorListeners;

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, maxBlock);
        juce::MidiBuffer midi;
        midi.ensureSize (1024);
        juce::Random random (1);
        const int chord[] = { 57, 61, 64, 66, 69 };
        const auto start = std::chrono::steady_clock::now();
        long played = 0;
        size_t at = 0;
        float localPeak = 0.0f;
        while (played < (long) (seconds * rate))
        {
            const int n = random.nextInt ({ 1, maxBlock + 1 });
            buffer.setSize (2, n, false, false, true);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (ch, i, phrase[(at + (size_t) i) % phrase.size()]);
            midi.clear();
            if (random.nextInt (8) == 0)
            {
                const int note = chord[random.nextInt (5)];
                midi.addEvent (random.nextBool() ? juce::MidiMessage::noteOn (1, note, (juce::uint8) 90)
                                                 : juce::MidiMessage::noteOff (1, note),
                               random.nextInt (n));
                ++midiMessages;
            }
            p.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                {
                    const float y = buffer.getSample (ch, i);
                    if (! std::isfinite (y))
                        ++nonFinite;
                    else
                        localPeak = std::max (localPeak, std::abs (y));
                }
            at += (size_t) n;
            played += n;
            ++blocks;
            std::this_thread::sleep_until (start + std::chrono::duration<double> ((double) played / rate));
        }
        peak = localPeak;
        stop = true;
    });

    std::thread parameters ([&] {
        juce::Random random (2);
        auto& params = p.getParameters();
        while (! stop)
        {
            {
                const std::lock_guard<std::mutex> lock (editorListeners);
                params[random.nextInt (params.size())]->setValueNotifyingHost (random.nextFloat());
            }
            ++parameterChanges;
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    std::thread programs ([&] {
        juce::Random random (3);
        while (! stop)
        {
            {
                const std::lock_guard<std::mutex> lock (editorListeners);
                p.setCurrentProgram (random.nextInt (p.getNumPrograms()));
            }
            ++programChanges;
            std::this_thread::sleep_for (std::chrono::milliseconds (3));
        }
    });

    std::thread stateThread ([&] {
        juce::Random random (4);
        while (! stop)
        {
            juce::MemoryBlock saved;
            p.getStateInformation (saved);
            const auto& next = random.nextBool() ? saved : states[(size_t) random.nextInt ((int) states.size())];
            {
                const std::lock_guard<std::mutex> lock (editorListeners);
                p.setStateInformation (next.getData(), (int) next.getSize());
            }
            ++stateLoads;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    // This thread is the message thread: the editor lives here, as in a host.
    int editorCycles = 0;
    while (! stop || editorCycles < minEditorCycles)
    {
        std::unique_lock<std::mutex> lock (editorListeners);
        std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
        if (editor == nullptr)
        {
            ADD_FAILURE() << "no editor";
            break;
        }
        if (dynamic_cast<juce::GenericAudioProcessorEditor*> (editor.get()) == nullptr)
            lock.unlock();
        editor->setSize (800 + 40 * (editorCycles % 5), 460 + 23 * (editorCycles % 5));
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        EXPECT_TRUE (image.isValid());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        editor.reset();
        if (lock.owns_lock())
            lock.unlock();
        ++editorCycles;
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    audio.join();
    parameters.join();
    programs.join();
    stateThread.join();

    std::cout << "threads: " << blocks << " blocks (" << seconds << " s at " << rate << " Hz), " << midiMessages
              << " MIDI messages, " << parameterChanges << " parameter changes, " << programChanges
              << " program changes, " << stateLoads << " state save and loads, " << editorCycles
              << " editor cycles; peak " << peak.load() << "\n";

    EXPECT_EQ (nonFinite.load(), 0);
    EXPECT_LE (peak.load(), 1.0f);
    EXPECT_GT (peak.load(), 0.01f) << "the phrase should be heard";
    EXPECT_GT (parameterChanges.load(), 0);
    EXPECT_GT (programChanges.load(), 0);
    EXPECT_GT (stateLoads.load(), 0);
    EXPECT_GE (editorCycles, minEditorCycles);

    // Still a working instance afterwards: a state round trip is exact.
    juce::MemoryBlock a, b;
    p.getStateInformation (a);
    p.setStateInformation (a.getData(), (int) a.getSize());
    p.getStateInformation (b);
    EXPECT_EQ (a, b);
}
