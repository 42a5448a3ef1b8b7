#include "Ardour.h"

#include <juce_audio_formats/juce_audio_formats.h>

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
    if (! home.getChildFile (".config/ardour7").createDirectory() || ! vst3.createDirectory() || ! lv2.createDirectory())
    {
        problem = "cannot make " + root.getFullPathName();
        return;
    }
    home.getChildFile (".config/ardour7/config").replaceWithText (ardourConfig);

    const juce::File vst3Bundle (WENDER_VST3_BUNDLE), lv2Bundle (WENDER_LV2_BUNDLE);
    const auto vst3Copy = vst3.getChildFile (vst3Bundle.getFileName());
    if (! vst3Bundle.copyDirectoryTo (vst3Copy) || ! lv2Bundle.copyDirectoryTo (lv2.getChildFile (lv2Bundle.getFileName())))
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
    const auto scan = runChild ({ "env", "LD_LIBRARY_PATH=/usr/lib/ardour7", "/usr/lib/ardour7/ardour-vst3-scanner", "-q", "-f",
                                  vst3Copy.getFullPathName() },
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
    juce::StringArray command { WENDER_ARDOUR_LUA, juce::File (WENDER_ARDOUR_SCRIPTS).getChildFile (script).getFullPathName() };
    command.addArray (args);
    Run run;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        run = runChild (command, 120);
        // A script that got to its end did its work, even if the tool crashed on the way out.
        run.ok = finished (run.output);
        if (run.ok || run.output.contains ("Error:"))
            break;
    }
    return run;
}

std::optional<juce::AudioBuffer<float>> Ardour::exportSession (const juce::File& sessionFolder, const juce::String& name,
                                                                int expectedLength, juce::String& log) const
{
    const auto file = sessionFolder.getSiblingFile (name + "-bounce.wav");
    juce::WavAudioFormat wav;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        file.deleteFile();
        const auto run = runChild ({ WENDER_ARDOUR_EXPORT, "-b", "float", "-o", file.getFullPathName(),
                                     sessionFolder.getFullPathName(), name },
                                   180);
        log << run.output;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        if (reader == nullptr || reader->lengthInSamples != expectedLength || reader->numChannels < 1)
            continue;
        juce::AudioBuffer<float> buffer ((int) reader->numChannels, expectedLength);
        if (reader->read (&buffer, 0, expectedLength, 0, true, true))
            return buffer;
    }
    return std::nullopt;
}
