/*
 * Edits a session's XML directly and writes the audio beside it. placeAudio parses the session
 * file, writes one WAV per channel, then adds nodes that refer to each other by numeric id:
 * sources first, then the regions that name them, then the range. The ids continue from the
 * session's own counter, which is stored back at the end. The session file is untouched until the
 * last write, so an earlier error return leaves it as it was, though WAV files already written
 * stay on disk.
 */
#include "ArdourSession.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
// Ardour 7 keeps positions in "superclock" ticks, written with an "a" for audio time.
juce::String audioTime (int samples, double sampleRate)
{
    // At 48000 Hz one sample is 5880 ticks, so 144000 samples give "a846720000". The product is
    // taken in double and rounded to 64 bits, as a 32-bit tick count would overflow after about
    // 7.6 seconds.
    return "a" + juce::String ((juce::int64) std::llround (samples * 282240000.0 / sampleRate));
}

// Reuses the section if there is one, so the session never gets a second of the same tag from
// here; the parent owns the element either way.
juce::XmlElement& child (juce::XmlElement& parent, const juce::String& tag)
{
    if (auto* existing = parent.getChildByName (tag))
        return *existing;
    return *parent.createNewChildElement (tag);
}

bool writeMono (const juce::File& file, const juce::AudioBuffer<float>& audio, int channel, double sampleRate)
{
    // JUCE opens an existing file for appending, so an old one must go first or the new WAV would
    // follow its data.
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
    if (stream == nullptr)
        return false;
    juce::WavAudioFormat wav;
    // At 32 bits JUCE writes float samples, so nothing is rounded on the way in.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 1, 32, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    const float* samples[] = { audio.getReadPointer (channel), nullptr };
    return writer->writeFromFloatArrays (samples, 1, audio.getNumSamples());
}

// The caller must hand the returned element to a parent, which then owns it.
juce::XmlElement* region (const juce::String& name, bool wholeFile, const juce::String& length, juce::int64 id,
                          const juce::Array<juce::int64>& sources)
{
    auto* r = new juce::XmlElement ("Region");
    r->setAttribute ("name", name);
    for (const auto* flag : { "muted", "locked", "video-locked", "automatic", "import", "external", "sync-marked",
                              "left-of-split", "right-of-split", "hidden", "position-locked", "valid-transients" })
        r->setAttribute (flag, 0);
    r->setAttribute ("opaque", 1);
    r->setAttribute ("whole-file", wholeFile ? 1 : 0);
    r->setAttribute ("start", "a0");
    // A length carries the position it is measured from: "a846720000@a0" is three seconds from the
    // start.
    r->setAttribute ("length", length + "@a0");
    r->setAttribute ("sync-position", "a0");
    r->setAttribute ("ancestral-start", "a0");
    r->setAttribute ("ancestral-length", "a0@a0");
    r->setAttribute ("stretch", 1);
    r->setAttribute ("shift", 1);
    r->setAttribute ("layering-index", 0);
    r->setAttribute ("envelope-active", 0);
    // No fades: the bounce must hold the file's first and last samples as they are.
    r->setAttribute ("default-fade-in", 0);
    r->setAttribute ("default-fade-out", 0);
    r->setAttribute ("fade-in-active", 0);
    r->setAttribute ("fade-out-active", 0);
    r->setAttribute ("scale-amplitude", 1);
    r->setAttribute ("id", juce::String (id));
    r->setAttribute ("type", "audio");
    r->setAttribute ("first-edit", "nothing");
    for (int ch = 0; ch < sources.size(); ++ch)
    {
        r->setAttribute ("source-" + juce::String (ch), juce::String (sources[ch]));
        r->setAttribute ("master-source-" + juce::String (ch), juce::String (sources[ch]));
    }
    r->setAttribute ("channels", sources.size());
    return r;
}
} // namespace

juce::String placeAudio (const juce::File& sessionFolder, const juce::String& name,
                         const juce::AudioBuffer<float>& audio, double sampleRate)
{
    const auto sessionFile = sessionFolder.getChildFile (name + ".ardour");
    auto session = juce::XmlDocument::parse (sessionFile);
    if (session == nullptr || ! session->hasTagName ("Session"))
        return "cannot read " + sessionFile.getFullPathName();

    auto* playlists = session->getChildByName ("Playlists");
    auto* playlist = playlists != nullptr ? playlists->getChildByName ("Playlist") : nullptr;
    if (playlist == nullptr)
        return "the session has no playlist";

    // Read as text to keep 64 bits. With a counter of 100 and stereo audio, the sources get 101
    // and 102, the regions 103 and 104 and the range 105.
    juce::int64 nextId = session->getStringAttribute ("id-counter").getLargeIntValue() + 1;
    const auto length = audioTime (audio.getNumSamples(), sampleRate);
    // The session folder's name occurs twice in this path: wender/interchange/wender/audiofiles.
    const auto audioFolder = sessionFolder.getChildFile ("interchange")
                                 .getChildFile (sessionFolder.getFileName())
                                 .getChildFile ("audiofiles");

    juce::Array<juce::int64> sources;
    auto& sourceList = child (*session, "Sources");
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
    {
        const auto fileName = "lead-" + juce::String (ch + 1) + ".wav";
        if (! writeMono (audioFolder.getChildFile (fileName), audio, ch, sampleRate))
            return "cannot write " + fileName;
        auto* source = sourceList.createNewChildElement ("Source");
        source->setAttribute ("name", fileName);
        source->setAttribute ("type", "audio");
        source->setAttribute ("flags", "");
        source->setAttribute ("id", juce::String (nextId));
        source->setAttribute ("natural-position", "a0");
        source->setAttribute ("captured-for", "");
        // Each file is mono, so its only channel is 0 whichever channel of the audio it holds.
        source->setAttribute ("channel", 0);
        source->setAttribute ("origin", "");
        source->setAttribute ("gain", 1);
        sources.add (nextId++);
    }

    child (*session, "Regions").addChildElement (region ("lead", true, length, nextId++, sources));
    // Same sources and length as the whole-file region, but an id of its own; this is the one on
    // the track.
    playlist->addChildElement (region ("lead.1", false, length, nextId++, sources));

    auto& locations = child (*session, "Locations");
    // Old locations go, so that the range added below is the only one and its end matches the
    // audio's length.
    locations.deleteAllChildElementsWithTagName ("Location");
    auto* range = locations.createNewChildElement ("Location");
    range->setAttribute ("id", juce::String (nextId++));
    range->setAttribute ("name", "session");
    range->setAttribute ("start", "a0");
    range->setAttribute ("end", length);
    range->setAttribute ("flags", "IsSessionRange");
    range->setAttribute ("locked", 0);
    range->setAttribute ("timestamp", 0);
    range->setAttribute ("cue", 0);

    // nextId is already past the last id used; the counter is stored higher still, leaving a gap.
    session->setAttribute ("id-counter", juce::String (nextId + 100));
    return session->writeTo (sessionFile) ? juce::String() : "cannot write " + sessionFile.getFullPathName();
}
