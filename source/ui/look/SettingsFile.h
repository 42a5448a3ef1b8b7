#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace wender
{
/** Where the per-user settings file lives. On Linux: $XDG_CONFIG_HOME/The Wender/The Wender.settings
    (~/.config when the variable is unset, empty or not an absolute path; JUCE never reads it).
    Elsewhere: where JUCE puts an application's settings for these options. */
juce::File settingsFile (const juce::PropertiesFile::Options& options);

/** Opens the settings file. On Linux a file left at the old place (~/The Wender/) is read once:
    its values are carried over to the new place and it is removed, with its folder when that is
    left empty. When both exist the new one wins and the old one is left alone; an old file that
    cannot be read as settings is left where it is. A file that cannot be read is treated as
    absent and replaced on the next save. */
std::unique_ptr<juce::PropertiesFile> openSettings (const juce::PropertiesFile::Options& options);
} // namespace wender
