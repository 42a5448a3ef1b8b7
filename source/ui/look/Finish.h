#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace wender
{

/** The user's choice of finish, stored as-is in the settings file. */
enum class FinishMode : int
{
    followSystem = 0,
    light = 1,
    dark = 2
};

/** The light or dark finish of every editor in the process, kept in the per-user
    settings file and following the system's dark mode when asked to. Broadcasts a
    change whenever the finish on screen may have changed. */
class Finish : public juce::DarkModeSettingListener, public juce::ChangeBroadcaster
{
public:
    ~Finish() override;

    /** The process-wide instance, made on first demand and destroyed when its last
        holder lets go; a new one reads the settings file again. */
    static std::shared_ptr<Finish> shared();

    /** Where the settings are kept: JUCE's default place for these options. */
    static juce::PropertiesFile::Options settingsOptions();

    FinishMode getMode() const noexcept { return mode; }

    /** Changes the mode, writes it to the settings file at once and notifies.
        Setting the current mode does nothing. */
    void setMode (FinishMode newMode);

    /** True when the dark finish is on screen. */
    bool isDark() const;

    /** The "meters" setting, read from the file and never written. */
    bool showsMeters() const noexcept { return meters; }

    /** The editor width the user last gave, for the next editor to open at; 1200 when
        none is stored. Kept in the same settings file. */
    int getEditorWidth();
    void setEditorWidth (int width);

    /** The system's dark-mode setting. Tests replace the source to play a dark or
        light desktop; an empty function restores the desktop's own. */
    static bool systemIsDark();
    static void setSystemDarkModeSource (std::function<bool()> source);

    void darkModeSettingChanged() override;

private:
    Finish();

    FinishMode mode = FinishMode::followSystem;
    bool meters = true;
    std::unique_ptr<juce::PropertiesFile> settings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Finish)
};

} // namespace wender
