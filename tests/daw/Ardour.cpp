#include "Ardour.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdlib>

namespace
{
// Ardour's own configuration: its dummy backend (no sound card) is hidden unless asked for.
constexpr const char* ardourConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
  </Config>
</Ardour>
)";

// Ardour's own 32-bit float WAV format (Debian's ardour ships it), as an export preset of ours.
constexpr const char* exportPresetId = "6c7f5d0e-2b1a-4c8e-9f3d-7a5e2b9c1d40";
constexpr const char* exportPreset = R"(<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="6c7f5d0e-2b1a-4c8e-9f3d-7a5e2b9c1d40" name="Wender test float WAV">
  <ExportFormat id="20b4ab09-6452-4cb3-bd66-b921cdbd2942"/>
</ExportPreset>
)";

/** A bounce as Ardour wrote it, if complete and sound. The plug-in's soft clipper bounds its output
    to ±1 and Ardour adds no gain here, while Ardour 7's exporter now and then writes a stray value
    (4e24 seen, at every 2048th sample of one channel): such a file is no bounce of ours. */
std::optional<juce::AudioBuffer<float>> readWav (const juce::File& file, int expectedLength)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr || reader->lengthInSamples != expectedLength || reader->numChannels < 1)
        return std::nullopt;
    juce::AudioBuffer<float> buffer ((int) reader->numChannels, expectedLength);
    if (! reader->read (&buffer, 0, expectedLength, 0, true, true))
        return std::nullopt;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < expectedLength; ++i)
            if (! (std::abs (buffer.getSample (ch, i)) <= 1.0f))
                return std::nullopt;
    return buffer;
}

void setEnvironment (const char* name, const juce::File& f) { setenv (name, f.getFullPathName().toRawUTF8(), 1); }

// Ardour trusts a VST3 scan only when its cache file is newer than the module, in whole seconds:
// a bundle copied within the second of its scan would count as changed and not load.
void backdate (const juce::File& folder)
{
    const auto past = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        entry.getFile().setLastModificationTime (past);
    folder.setLastModificationTime (past);
}

bool finished (const juce::String& output) { return output.contains ("wender: done"); }
} // namespace

Ardour::Ardour (const juce::File& folder) : root (folder)
{
    const auto home = root.getChildFile ("home");
    const auto vst3 = root.getChildFile ("plug-ins/vst3"), lv2 = root.getChildFile ("plug-ins/lv2");
    if (! home.getChildFile (".config/ardour7").createDirectory() || ! vst3.createDirectory()
        || ! lv2.createDirectory())
    {
        problem = "cannot make " + root.getFullPathName();
        return;
    }
    home.getChildFile (".config/ardour7/config").replaceWithText (ardourConfig);
    home.getChildFile (".config/ardour7/export/wender-float.preset").create();
    home.getChildFile (".config/ardour7/export/wender-float.preset").replaceWithText (exportPreset);

    const juce::File vst3Bundle (WENDER_VST3_BUNDLE), lv2Bundle (WENDER_LV2_BUNDLE);
    const auto vst3Copy = vst3.getChildFile (vst3Bundle.getFileName());
    if (! vst3Bundle.copyDirectoryTo (vst3Copy)
        || ! lv2Bundle.copyDirectoryTo (lv2.getChildFile (lv2Bundle.getFileName())))
    {
        problem = "cannot copy the built bundles";
        return;
    }
    backdate (vst3Copy);

    setEnvironment ("HOME", home);
    setEnvironment ("XDG_CONFIG_HOME", home.getChildFile (".config"));
    setEnvironment ("XDG_CACHE_HOME", home.getChildFile (".cache"));
    setEnvironment ("XDG_DATA_HOME", home.getChildFile (".local/share"));
    setEnvironment ("VST3_PATH", vst3);
    setEnvironment ("LV2_PATH", lv2);

    // Ardour's GUI runs its scanner on start; the headless tools read only what it left.
    const auto scan = runChild ({ "env", "LD_LIBRARY_PATH=/usr/lib/ardour7", "/usr/lib/ardour7/ardour-vst3-scanner",
                                  "-q", "-f", vst3Copy.getFullPathName() },
                                60);
    const auto caches = home.getChildFile (".cache/ardour7/vst").findChildFiles (juce::File::findFiles, false, "*.v3i");
    if (! scan.ok || caches.isEmpty())
        problem = "the VST3 scan failed: " + scan.output;
}

Ardour::Run Ardour::runChild (const juce::StringArray& command, int timeoutSeconds)
{
    juce::StringArray args { "timeout", "-k", "10", juce::String (timeoutSeconds) };
    args.addArray (command);
    juce::ChildProcess child;
    Run run;
    if (! child.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        run.output = "cannot start " + command[0];
        return run;
    }
    run.output = child.readAllProcessOutput();
    child.waitForProcessToFinish (timeoutSeconds * 1000);
    run.ok = child.getExitCode() == 0;
    return run;
}

Ardour::Run Ardour::lua (const juce::String& script, const juce::StringArray& args) const
{
    juce::StringArray command { WENDER_ARDOUR_LUA,
                                juce::File (WENDER_ARDOUR_SCRIPTS).getChildFile (script).getFullPathName() };
    command.addArray (args);
    Run run;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        run = runChild (command, 60);
        // A script that got to its end did its work, even if the tool crashed on the way out.
        run.ok = finished (run.output);
        if (run.ok || run.output.contains ("Error:"))
            break;
    }
    return run;
}

std::optional<juce::AudioBuffer<float>> Ardour::exportSession (const juce::File& sessionFolder,
                                                               const juce::String& name, int expectedLength,
                                                               juce::String& log) const
{
    std::optional<juce::AudioBuffer<float>> fallback;
    // Ardour 7's exporter now and then hangs as it starts, more often on a loaded machine.
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        // Each in a file of its own, kept for a look when a case fails.
        const auto file = sessionFolder.getParentDirectory().getNonexistentChildFile (name + "-bounce", ".wav", false);
        const auto run = runChild ({ WENDER_ARDOUR_EXPORT, "-b", "float", "-o", file.getFullPathName(),
                                     sessionFolder.getFullPathName(), name },
                                   40);
        log << run.output << (run.ok ? "" : "(the exporter crashed or hung)\n");
        // A complete file from a tool that crashed on its way out counts only when no run ends cleanly.
        if (auto bounce = readWav (file, expectedLength))
        {
            if (run.ok)
                return bounce;
            fallback = std::move (bounce);
        }
    }
    return fallback;
}

std::optional<std::pair<juce::AudioBuffer<float>, juce::AudioBuffer<float>>>
Ardour::exportTwice (const juce::File& sessionFolder, const juce::String& name, int expectedLength,
                     juce::String& log) const
{
    const auto folder = sessionFolder.getSiblingFile (name + "-takes");
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        folder.deleteRecursively();
        const auto run = runChild (
            { WENDER_ARDOUR_LUA, juce::File (WENDER_ARDOUR_SCRIPTS).getChildFile ("bounce-twice.lua").getFullPathName(),
              sessionFolder.getFullPathName(), name, folder.getFullPathName(), exportPresetId },
            90);
        log << run.output << (run.ok ? "" : "(the session tool crashed or hung)\n");
        const auto takeOf = [&] (int take) -> std::optional<juce::AudioBuffer<float>> {
            const auto files = folder.getChildFile ("take" + juce::String (take))
                                   .findChildFiles (juce::File::findFiles, false, "*.wav");
            return files.size() == 1 ? readWav (files[0], expectedLength) : std::nullopt;
        };
        auto first = takeOf (1), second = takeOf (2);
        if (first && second && (run.ok || attempt == 2))
            return std::make_pair (std::move (*first), std::move (*second));
    }
    return std::nullopt;
}
