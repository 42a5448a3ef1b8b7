#pragma once

namespace wender
{
enum ChordRole : int
{
    roleRoot = 0,
    roleThird,
    roleFifth,
    roleSeventh, // or the sixth standing in for it
    roleNinth,
    roleOther
};

/** A chord the key and scale offer, before it is prepared for a voicing. */
struct ChordCandidate
{
    int root = 0;
    int function = 0; // degree 0..6 = I..vii
    float weight = 0.0f;
    int third = 4, fifth = 7, seventh = 10, sixth = 9, ninth = 2; // semitones above the root
};

/** A chord with roles, ready for the voicing search: candidate or held chord. */
struct Chord
{
    struct Tone
    {
        int pc;
        int role;
    };

    int root = 0;
    Tone tones[12] {};
    int numTones = 0;
    int intervalMask = 0; // bit i: a tone i semitones above the root; bit 0 always set
    int pcMask = 0;
    int fifthPc = -1;
    bool rootless = false;
    bool hasSeventh = false;
    bool hasNinth = false;
    int scaleToneMask = 0; // pitch classes a passing voice may use
    int targetSet[12] {};  // ascending pitch classes the voices' intervals count in
    int targetSize = 0;

    int code() const noexcept { return root * 4096 + intervalMask; }
    bool hasTone (int pc) const noexcept { return (pcMask >> pc) & 1; }
    bool isToneOrRoot (int pc) const noexcept { return hasTone (pc) || pc == root; }
    bool isScaleTone (int pc) const noexcept { return (scaleToneMask >> pc) & 1; }

    /** Role of a pitch class; the root counts as root even in a rootless chord; -1 for none. */
    int roleOf (int pc) const noexcept;

    /** Adds a tone unless its pitch class is already present. */
    void addTone (int pc, int role) noexcept;

    /** Derives the masks, the fifth and the flags from the tone list. */
    void finish() noexcept;

    /** Target set from a pitch-class mask, ascending. */
    void setTargets (int mask) noexcept;
};

/** Pitch classes of the key's scale as a 12-bit mask. */
int scalePitchClassMask (int key, int scale) noexcept;

/** The chords the key and scale offer (at most 7); returns how many. */
int buildChordCandidates (int key, int scale, ChordCandidate out[7]) noexcept;

/** A candidate prepared for the voicing (Triads, Sevenths or Ninths). */
Chord chordFromCandidate (const ChordCandidate& candidate, int voicing, int key, int scale) noexcept;
} // namespace wender
