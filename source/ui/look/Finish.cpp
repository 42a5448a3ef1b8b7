/*
 * Holds one light or dark choice for the whole process, backed by a settings file. The constructor
 * loads the stored values and starts listening for system changes; setMode stores a new choice and
 * broadcasts it, and isDark combines the choice with the system's state whenever it is asked.
 */
#include "Finish.h"
#include "SettingsFile.h"
#include "SharedInstance.h"

namespace wender
{
namespace
{
SharedInstance<Finish>& instance()
{
    static SharedInstance<Finish> shared;
    return shared;
}

std::function<bool()>& darkModeSource()
{
    static std::function<bool()> source;
    return source;
}
} // namespace

std::shared_ptr<Finish> Finish::shared()
{
    return instance().get ([] { return new Finish(); });
}

juce::PropertiesFile::Options Finish::settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "The Wender";
    options.filenameSuffix = "settings";
    options.folderName = "The Wender";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

Finish::Finish()
{
    settings = openSettings (settingsOptions());
    // A non-numeric value reads as 0; anything outside the enumeration is clamped.
    mode = static_cast<FinishMode> (juce::jlimit (0, 2, settings->getIntValue ("finish", 0)));
    meters = settings->getBoolValue ("meters", true);

    // Paired with the removal in the destructor, without which the desktop would keep a dangling
    // pointer.
    juce::Desktop::getInstance().addDarkModeSettingListener (this);
}

Finish::~Finish() { juce::Desktop::getInstance().removeDarkModeSettingListener (this); }

void Finish::setMode (FinishMode newMode)
{
    if (newMode == mode)
        return;

    mode = newMode;

    settings->setValue ("finish", static_cast<int> (mode));
    // Writes now instead of waiting for the 3000 ms save delay set in settingsOptions.
    settings->saveIfNeeded();

    sendChangeMessage();
}

int Finish::getEditorWidth() { return settings->getIntValue ("editorWidth", 1200); }

void Finish::setEditorWidth (int width)
{
    // Zero and negative widths are ignored. With nothing stored, 1200 counts as unchanged and is
    // not written.
    if (width > 0 && settings->getIntValue ("editorWidth", 1200) != width)
    {
        settings->setValue ("editorWidth", width);
        settings->saveIfNeeded();
    }
}

bool Finish::isDark() const { return mode == FinishMode::dark || (mode == FinishMode::followSystem && systemIsDark()); }

bool Finish::systemIsDark()
{
    if (auto& source = darkModeSource())
        return source();

    return juce::Desktop::getInstance().isDarkModeActive();
}

// Swapping the source broadcasts nothing by itself; isDark picks it up on its next call.
void Finish::setSystemDarkModeSource (std::function<bool()> source) { darkModeSource() = std::move (source); }

void Finish::darkModeSettingChanged()
{
    // A fixed light or dark mode does not depend on the system, so there is nothing to announce.
    if (mode == FinishMode::followSystem)
        sendChangeMessage();
}

} // namespace wender
