#pragma once

#include "ScaleTable.h"
#include "chords/VoicePlan.h"

namespace wender
{
/** The cost of a voicing around melody note m: motion, distance from the targets, clashes with the melody
    and between voices, doublings, chord coverage and spacing. Split in terms so a search can table them. */
class VoicingScore
{
public:
    void prepare (const Chord& chord, const VoicePlan& plan, int m, int pm, bool ninths, const int* previous) noexcept;

    /** Terms of one searched voice (chord-tone voice or bass) on note x. */
    double voiceTerm (int k, int x) const noexcept;

    /** Terms of two voices that are not copies, on notes na and nb. */
    double pairTerm (int a, int na, int b, int nb) const noexcept;

    /** Bit (1 << role) of the chord role of a note's pitch class; 0 outside the chord. */
    int roleBit (int note) const noexcept { return toneRoles[mod12 (note)]; }

    /** Missing third, seventh, ninth, root or fifth, given the roles m and the voices cover. */
    double coverageTerm (int rolesPresent) const noexcept;

    /** Voices too close for their register; sorts the notes. */
    static double spacingTerm (int* notes, int count) noexcept;

    /** The whole cost of a set of notes (per voice index; copies are ignored). */
    double total (const int* notes) const noexcept;

private:
    const Chord* chord = nullptr;
    const VoicePlan* plan = nullptr;
    int m = 60;
    int pm = -1;
    bool ninths = false;
    int previous[numVoices] {};
    int toneRoles[12] {};
};
} // namespace wender
