/*
 * Runs the chord engine for each control block: it settles on a chord, held or inferred from the
 * melody, and gives the enabled voices notes in it. The lead passes through the tracker, whose
 * events drive the chooser and then the voice placement; a held chord bypasses the chooser.
 * Parameters are compared with a stored copy, so candidates are rebuilt only when something
 * relevant changes. The slots carry the voices' notes from block to block, and a pending search
 * survives until there is both a chord and a melody to place.
 */
#include "chords/ChordFollower.h"

#include "chords/ChordTables.h"
#include "chords/HeldChordIdentifier.h"
#include "ScaleTable.h"
#include "chords/VoiceLeader.h"

#include <algorithm>

namespace wender
{
void ChordFollower::prepare (double rate) noexcept
{
    sampleRate = rate;
    timing = FollowerTiming (rate);
    tracker.prepare (timing);
    chooser.prepare (timing);
    reset();
}

void ChordFollower::reset() noexcept
{
    active = false;
    // Counts as a long silence, so the first note after a reset is treated as a new attack.
    unpitchedRun = 1 << 30;
    resetFollowing();
}

void ChordFollower::resetFollowing() noexcept
{
    tracker.reset();
    chooser.reset();
    block = 0;
    // The -1 defaults match no real settings, so the next active block rebuilds the candidates.
    built = BuiltFrom {};
    numCandidates = 0;
    pendingMask = pendingRoot = appliedMask = appliedRoot = 0;
    pendingSince = 0;
    heldChord = Chord {};
    for (auto& s : slots)
        s = VoiceSlot {};
    lastAttempt = 0;
    searchPending = false;
}

bool ChordFollower::wantsChords (const EngineParams& p) noexcept
{
    if (p.voicing == voicingParallel || (p.mode != scaleMode && p.mode != chordMode))
        return false;
    // Without a scale there is nothing to infer a chord from.
    return std::clamp (p.scale, 0, numScales - 1) != scaleChromatic || (p.mode == chordMode && p.heldCount > 0);
}

// The pointer refers to this object's own storage, and a later processBlock may rewrite the chord
// behind it. A held chord takes precedence over an inferred one.
const Chord* ChordFollower::appliedChord() const noexcept
{
    if (! active)
        return nullptr;
    if (appliedMask != 0)
        return &heldChord;
    const int q = chooser.current();
    return q >= 0 && q < numCandidates ? &candidateChords[q] : nullptr;
}

bool ChordFollower::contextParamsChanged (const EngineParams& p) const noexcept
{
    if (p.mode != built.mode || p.key != built.key || p.scale != built.scale || p.voicing != built.voicing)
        return true;
    for (int k = 0; k < numVoices; ++k)
        if (p.voiceOn[k] != built.voiceOn[k] || p.interval[k] != built.interval[k])
            return true;
    return false;
}

void ChordFollower::rebuildCandidates (const EngineParams& p) noexcept
{
    // Read before the candidates are overwritten, because the chooser's index means nothing in the
    // new list.
    const int oldRoot = chooser.current() >= 0 ? candidates[chooser.current()].root : -1;

    built.mode = p.mode;
    built.key = p.key;
    built.scale = p.scale;
    built.voicing = p.voicing;
    for (int k = 0; k < numVoices; ++k)
    {
        built.voiceOn[k] = p.voiceOn[k];
        built.interval[k] = p.interval[k];
    }

    const int scale = std::clamp (p.scale, 0, numScales - 1);
    numCandidates = buildChordCandidates (p.key, scale, candidates);
    for (int q = 0; q < numCandidates; ++q)
        candidateChords[q] = chordFromCandidate (candidates[q], p.voicing, p.key, scale);

    // Keep following the same chord when the key still offers it; otherwise choose afresh.
    int kept = -1;
    // Matched by root, since the index can move: in major, root 7 is candidate 4 in key 0 but
    // candidate 0 in key 7.
    for (int q = 0; q < numCandidates && oldRoot >= 0; ++q)
        if (candidates[q].root == oldRoot)
            kept = q;
    if (kept >= 0)
        chooser.setCurrent (kept);
    else
        chooser.clear();

    // A held chord also depends on the key, scale and voicing, so it is built again from the same
    // notes.
    if (appliedMask != 0)
        heldChord = HeldChordIdentifier::build (appliedMask, appliedRoot, p.key, scale, p.voicing);
}

bool ChordFollower::updateHeldChord (const EngineParams& p) noexcept
{
    int mask = 0, root = 0;
    if (p.mode == chordMode && p.heldCount > 0)
    {
        const int count = std::min (p.heldCount, 16);
        for (int i = 0; i < count; ++i)
            mask |= 1 << mod12 (p.heldNotes[i]);
        // The first held note is compared as well as the mask, so the same pitch classes with a
        // different first note count as a new chord.
        root = mod12 (p.heldNotes[0]);
    }
    if (mask != pendingMask || root != pendingRoot)
    {
        pendingMask = mask;
        pendingRoot = root;
        // Each change restarts the wait, so notes of a chord pressed or released one after another
        // take effect together once they have been steady for the debounce time.
        pendingSince = block;
    }

    const bool differs = pendingMask != appliedMask || pendingRoot != appliedRoot;
    const bool settled = block - pendingSince >= timing.heldDebounce;
    // Leaving chord mode drops the held chord at once, without the debounce.
    const bool outsideChordMode = p.mode != chordMode && appliedMask != 0;
    if (! outsideChordMode && ! (differs && settled))
        return false;

    appliedMask = outsideChordMode ? 0 : pendingMask;
    appliedRoot = outsideChordMode ? 0 : pendingRoot;
    if (appliedMask != 0)
        heldChord = HeldChordIdentifier::build (appliedMask, appliedRoot, p.key, std::clamp (p.scale, 0, numScales - 1),
                                                p.voicing);
    else
        chooser.clear(); // back to inferring, from the melody as it is now
    return true;
}

void ChordFollower::placeVoices (const EngineParams& p, const Chord& chord, const MelodyTracker::Events& events,
                                 bool onset) noexcept
{
    const int m = tracker.melodyNote();
    plan.build (chord, m, p.voiceOn, p.interval);

    const bool noteChanged = events.tookFromArmed || events.changed;
    // A new chord or onset needs a full search, and so does a note change once a search has been
    // run. Otherwise the existing voices are repaired if possible.
    bool full = onset || searchPending || (noteChanged && lastAttempt > 0);
    // The order matters: repair is tried only if no search is needed, and a search follows only if
    // repair fails.
    if (! full && noteChanged)
        full = VoiceLeader::needsSearch (plan, chord, m, slots) || ! VoiceLeader::repair (plan, chord, m, slots);
    searchPending = false;
    if (! full)
        return;

    VoicingSearch::Request request;
    request.chord = &chord;
    request.plan = &plan;
    request.m = m;
    // A note taken from the armed state starts a fresh phrase, so the search gets no previous
    // melody note.
    request.pm = events.tookFromArmed ? -1 : tracker.previousMelodyNote();
    request.ninths = p.voicing == voicingNinths;
    request.noPrevious = events.tookFromArmed;
    lastAttempt = search.run (request, slots);
}

void ChordFollower::processBlock (const EngineParams& p, const LeadObservation& lead,
                                  ChordFollowerResult& result) noexcept
{
    result = ChordFollowerResult {};
    // Saved before this block's pitch resets the count, because activation asks whether the lead
    // was singing just before.
    const int unpitchedBefore = unpitchedRun;
    // Capped so that endless silence cannot overflow the counter.
    unpitchedRun = lead.freq > 0.0 ? 0 : std::min (unpitchedRun + 1, 1 << 30);

    if (! wantsChords (p))
    {
        active = false;
        return;
    }
    if (! active)
    {
        resetFollowing();
        active = true;
        // At 48 kHz, a lead that had pitch within the last 375 blocks counts as already singing,
        // so switching chords on does not re-articulate its note.
        quietFirstNote = unpitchedBefore < timing.melodyRelease;
    }
    // After a full release the next note is a real attack again.
    if (unpitchedRun >= timing.melodyRelease)
        quietFirstNote = false;
    ++block;

    bool contextChanged = false;
    if (contextParamsChanged (p))
    {
        rebuildCandidates (p);
        contextChanged = true;
    }
    if (updateHeldChord (p))
        contextChanged = true;

    // The slots still hold the previous block's notes here, because placement comes after
    // tracking.
    MelodyTracker::VoiceNotes voices;
    for (int k = 0; k < numVoices; ++k)
    {
        voices.note[k] = p.voiceOn[k] ? slots[k].note : -1;
        voices.side[k] = p.interval[k] > 0 ? 1 : (p.interval[k] < 0 ? -1 : 0);
    }
    const auto events = tracker.process (lead, block, voices);
    if (events.tookFromArmed)
    {
        result.rearticulate = ! quietFirstNote;
        quietFirstNote = false;
    }

    const bool inferred = appliedMask == 0 && numCandidates > 0;
    // A plain note change also counts as an onset while the melody is settling, or when inference
    // has no chord yet.
    const bool onset =
        events.tookFromArmed
        || (events.changed && (block < tracker.settlingDeadline() || (inferred && chooser.current() < 0)));
    if (inferred)
    {
        ChordChooser::Candidates c { candidates, candidateChords, numCandidates,
                                     std::clamp (p.scale, 0, numScales - 1) == scaleBlues };
        if (chooser.update (c, tracker, events, onset, block))
            contextChanged = true;
    }
    else if (onset)
    {
        tracker.addToBin (mod12 (tracker.melodyNote()), 0.05); // the chooser does this itself while inferring
    }
    // Stored rather than acted on, because there may be no chord or melody yet; placeVoices clears
    // it.
    if (contextChanged)
        searchPending = true;

    const Chord* chord = appliedChord();
    result.active = true;
    // A minor triad on root 2 gives 2 * 4096 + 1 + 8 + 128 = 8329. The code is reported even
    // before there is a melody to harmonise.
    result.chordCode = chord != nullptr ? chord->code() : -1;
    if (chord == nullptr || ! tracker.hasMelody())
        return;

    placeVoices (p, *chord, events, onset);
    // Voices that are off or have no note keep -1.
    for (int k = 0; k < numVoices; ++k)
        if (p.voiceOn[k] && slots[k].note >= 0)
            result.voiceNote[k] = slots[k].note;
}
} // namespace wender
