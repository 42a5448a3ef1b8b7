/*
 * Chooses the settings path and opens it; on Linux and BSD it first carries an old file across,
 * and deletes that only after the new one has been saved.
 */
#include "SettingsFile.h"

namespace wender
{
juce::File settingsFile (const juce::PropertiesFile::Options& options)
{
#if JUCE_LINUX || JUCE_BSD
    auto config = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    const auto base =
        juce::File::isAbsolutePath (config) ? juce::File (config) : juce::File ("~").getChildFile (".config");
    return base.getChildFile (options.folderName)
        .getChildFile (options.applicationName)
        .withFileExtension (options.filenameSuffix);
#else
    return options.getDefaultFile();
#endif
}

std::unique_ptr<juce::PropertiesFile> openSettings (const juce::PropertiesFile::Options& options)
{
    const auto file = settingsFile (options);
#if JUCE_LINUX || JUCE_BSD
    const auto old = options.getDefaultFile(); // JUCE's place: a visible folder in the home folder
    if (old != file && ! file.existsAsFile() && old.existsAsFile() && juce::parseXML (old) != nullptr)
    {
        {
            // The enclosing block ends both objects before the deletion, so neither destructor can
            // write to the old path afterwards.
            juce::PropertiesFile previous (old, options);
            juce::PropertiesFile carried (file, options);
            carried.addAllPropertiesFrom (previous);
            // When the values cannot be written to the new place, returning here keeps the old
            // file, which still holds them.
            if (! carried.save())
                return std::make_unique<juce::PropertiesFile> (file, options);
        }
        old.deleteFile();
        const auto folder = old.getParentDirectory();
        if (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0)
            folder.deleteFile();
    }
#endif
    return std::make_unique<juce::PropertiesFile> (file, options);
}
} // namespace wender
