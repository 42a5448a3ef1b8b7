#pragma once

#include "presets/FactoryPresets.h"

#include <optional>
#include <vector>

namespace wender
{
/** A preset the user saved: its name, its file, and the pairs it holds for parameters we know. */
struct UserPreset
{
    juce::String name;
    juce::File file;
    std::vector<PresetValue> values;
};

/** Why a name cannot be used for a new user preset. */
enum class PresetNameProblem
{
    none,
    empty,
    tooLong,
    factoryName
};

/** The user's own presets: one readable XML file each, in a folder of the user's data. Plain
    file work on the message thread or a tool; never from the audio thread. */
class UserPresets
{
public:
    static constexpr int formatVersion = 1;
    static constexpr int maxNameLength = 64;
    static constexpr juce::int64 maxFileBytes = 256 * 1024;
    static constexpr const char* extension = ".wenderpreset";
    static constexpr const char* rootTag = "WenderPreset";

    /** $XDG_DATA_HOME/The Wender/Presets; an unset, empty or relative variable means ~/.local/share. */
    static juce::File defaultFolder();

    explicit UserPresets (juce::File folderToUse = defaultFolder());

    const juce::File& getFolder() const noexcept { return folder; }

    struct Listing
    {
        std::vector<UserPreset> presets; // by name, as people sort
        juce::StringArray unreadable;    // file names of the files that could not be read
    };

    /** Reads every preset file in the folder; a missing folder lists nothing. */
    Listing list() const;

    /** A preset file read whole and checked, or nothing when it is damaged or foreign. Values that
        are not finite numbers and identifiers we do not know are left out, so those parameters
        take their defaults. */
    static std::optional<UserPreset> load (const juce::File& file);

    /** The preset of that name (compared without case), if one can be read. */
    std::optional<UserPreset> find (const juce::String& name) const;

    /** The problem with a name for a new preset, after trimming. */
    static PresetNameProblem checkName (const juce::String& name);

    /** One line saying why a name is refused; empty for none. */
    static juce::String reasonFor (PresetNameProblem);

    /** A file name stem for a preset name: no path separators, control characters or leading dots. */
    static juce::String safeFileStem (const juce::String& name);

    /** Where a preset of that name is saved: its existing file, else a free file whose stem is
        made from the name. */
    juce::File fileFor (const juce::String& name) const;

    /** The file's text for a preset. */
    static juce::String toXmlText (const juce::String& name, const std::vector<PresetValue>& values);

    /** Writes the preset through a temporary file renamed over the target, so a failed write never
        leaves a half file. The name must pass checkName. False with a one-line error on failure. */
    bool save (const juce::String& name, const std::vector<PresetValue>& values, juce::String& error) const;

    /** Gives a preset a new name (which must pass checkName and not belong to another preset). */
    bool rename (const juce::String& from, const juce::String& to, juce::String& error) const;

    bool remove (const juce::String& name, juce::String& error) const;

private:
    juce::File folder;
};
} // namespace wender
