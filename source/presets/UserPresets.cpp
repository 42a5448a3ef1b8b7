/*
 * Keeps the user's presets as XML files in one folder and looks them up by name. The folder is the
 * sole state: list() reads it afresh through load(), and find() searches that listing, so the
 * methods that start from a name see what is on disk at that moment. save() checks the name, lets
 * fileFor() choose the target, writes the text of toXmlText() to a temporary file and renames it
 * into place. rename() is a save under the new name followed by deletion of the old file.
 */
#include "UserPresets.h"

#include "engine/ParamTable.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace wender
{
namespace
{
// Scans the parameter table from the start; the comparison is exact, including case.
bool isKnownParameter (const juce::String& id)
{
    for (const auto& row : paramTable)
        if (id == row.id)
            return true;
    return false;
}

/** A finite number written in full, or nothing: "1e999", "nan" and "2x" are not values. */
std::optional<float> parseValue (const juce::String& text)
{
    const auto utf8 = text.trim().toStdString();
    // An empty text needs its own test: strtod would return 0 and leave end at the terminator,
    // which looks like a complete number.
    if (utf8.empty())
        return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod (utf8.c_str(), &end);
    // "2x" stops at the x and "1e999" becomes infinite, so both are refused. The bound of 3.0e38
    // lies just below the largest float, which keeps the cast below in range.
    if (*end != '\0' || ! std::isfinite (v) || std::abs (v) > 3.0e38)
        return std::nullopt;
    return (float) v;
}

/** The shortest text that reads back as exactly this float (nine digits always do). */
juce::String valueText (float value)
{
    char text[32];
    // 0.1f is done at six digits. 16777216 needs eight, as six digits give 16777200 and seven give
    // 16777220. A NaN never compares equal and leaves the loop as text that parseValue() refuses.
    for (int digits = 6; digits <= 9; ++digits)
    {
        std::snprintf (text, sizeof (text), "%.*g", digits, (double) value);
        if (std::strtof (text, nullptr) == value)
            break;
    }
    return text;
}

// The search pattern in list() also matches names that start with a dot, so hidden files are
// dropped here.
bool isPresetFile (const juce::File& file)
{
    return file.hasFileExtension (UserPresets::extension) && ! file.getFileName().startsWithChar ('.');
}
} // namespace

juce::File UserPresets::defaultFolder()
{
    const auto* xdg = std::getenv ("XDG_DATA_HOME");
    const juce::String dataHome = xdg != nullptr ? juce::String::fromUTF8 (xdg) : juce::String();
    // The variable is tested before a juce::File is made from it, because that constructor expects
    // an absolute path.
    const auto base =
        juce::File::isAbsolutePath (dataHome)
            ? juce::File (dataHome)
            : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
    return base.getChildFile ("The Wender").getChildFile ("Presets");
}

UserPresets::UserPresets (juce::File folderToUse) : folder (std::move (folderToUse)) {}

UserPresets::Listing UserPresets::list() const
{
    Listing listing;
    if (! folder.isDirectory())
        return listing;

    // The search does not descend into subfolders.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + extension))
    {
        if (! isPresetFile (file))
            continue;
        if (auto preset = load (file))
            listing.presets.push_back (std::move (*preset));
        else
            listing.unreadable.add (file.getFileName());
    }

    // Natural order puts "Lead 2" before "Lead 10". Names that compare equal are ordered by file
    // name, which also decides which of them find() returns.
    std::sort (listing.presets.begin(), listing.presets.end(), [] (const UserPreset& a, const UserPreset& b) {
        const auto order = a.name.compareNatural (b.name);
        return order != 0 ? order < 0 : a.file.getFileName() < b.file.getFileName();
    });
    listing.unreadable.sortNatural();
    return listing;
}

std::optional<UserPreset> UserPresets::load (const juce::File& file)
{
    // The size is tested before reading so that a huge file never reaches memory, and again on the
    // bytes read, since the file can change in between. A file of exactly 262144 bytes still
    // passes.
    const auto size = file.getSize();
    if (! file.existsAsFile() || size <= 0 || size > maxFileBytes)
        return std::nullopt;

    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes) || bytes.getSize() == 0 || (juce::int64) bytes.getSize() > maxFileBytes)
        return std::nullopt;

    // JUCE's XML parser can read past the end of text that is not valid UTF-8.
    const auto* text = static_cast<const char*> (bytes.getData());
    if (! juce::CharPointer_UTF8::isValidString (text, (int) bytes.getSize()))
        return std::nullopt;

    const auto xml = juce::XmlDocument::parse (juce::String::fromUTF8 (text, (int) bytes.getSize()));
    // A missing version reads as 0 and is refused. Higher versions than formatVersion are
    // accepted.
    if (xml == nullptr || ! xml->hasTagName (rootTag) || xml->getIntAttribute ("version", 0) < 1)
        return std::nullopt;

    UserPreset preset;
    preset.file = file;
    preset.name = xml->getStringAttribute ("name").trim();
    // A blank name falls back to the file's own, so a loaded preset has a name to be listed under.
    if (preset.name.isEmpty())
        preset.name = file.getFileNameWithoutExtension();

    // A newer format may name parameters this build does not have: those are left out.
    for (const auto* child : xml->getChildWithTagNameIterator ("PARAM"))
    {
        const auto id = child->getStringAttribute ("id");
        if (! isKnownParameter (id))
            continue;
        // Pairs keep the order of the file, duplicates included; applied in order, the last one
        // wins.
        if (const auto value = parseValue (child->getStringAttribute ("value")))
            preset.values.push_back ({ id, *value });
    }
    return preset;
}

std::optional<UserPreset> UserPresets::find (const juce::String& name) const
{
    const auto wanted = name.trim();
    // The loop keeps the temporary listing alive until it ends, so the match can be moved out of
    // it instead of copied.
    for (auto& preset : list().presets)
        if (preset.name.equalsIgnoreCase (wanted))
            return std::move (preset);
    return std::nullopt;
}

// Reports the first problem found. A name of 64 characters passes and one of 65 does not. A name
// already used by a user preset is no problem here, as saving under it replaces that preset.
PresetNameProblem UserPresets::checkName (const juce::String& name)
{
    const auto trimmed = name.trim();
    if (trimmed.isEmpty())
        return PresetNameProblem::empty;
    if (trimmed.length() > maxNameLength)
        return PresetNameProblem::tooLong;
    for (const auto& factory : factoryPresets)
        if (trimmed.equalsIgnoreCase (factory.name))
            return PresetNameProblem::factoryName;
    return PresetNameProblem::none;
}

juce::String UserPresets::reasonFor (PresetNameProblem problem)
{
    switch (problem)
    {
        case PresetNameProblem::empty:
            return "Give the preset a name.";
        case PresetNameProblem::tooLong:
            return "Names are at most " + juce::String (maxNameLength) + " characters.";
        case PresetNameProblem::factoryName:
            return "A factory preset has that name.";
        case PresetNameProblem::none:
            break;
    }
    return {};
}

juce::String UserPresets::safeFileStem (const juce::String& name)
{
    juce::String stem;
    for (auto c : name.trim())
    {
        const bool unsafe = c < 0x20 || c == 0x7f || juce::String ("/\\:*?\"<>|").containsChar (c);
        stem += unsafe ? juce::juce_wchar ('_') : c;
    }
    // A leading dot would hide the file, and isPresetFile() would then skip it. For example,
    // "../a:b." becomes ".._a_b." after the replacement and "_a_b" after both ends are trimmed.
    while (stem.startsWithChar ('.') || stem.startsWithChar (' '))
        stem = stem.substring (1);
    stem = stem.trimCharactersAtEnd (". ");
    return stem.isEmpty() ? juce::String ("Preset") : stem;
}

juce::File UserPresets::fileFor (const juce::String& name) const
{
    if (const auto existing = find (name))
        return existing->file;

    // Two names can make the same stem ("a/b" and "a:b"): the later one gets a number.
    const auto stem = safeFileStem (name);
    auto file = folder.getChildFile (stem + extension);
    // An unreadable file is not found by name but still exists, so it too pushes the new preset to
    // a numbered file instead of being overwritten.
    for (int n = 2; file.exists(); ++n)
        file = folder.getChildFile (stem + " (" + juce::String (n) + ")" + extension);
    return file;
}

juce::String UserPresets::toXmlText (const juce::String& name, const std::vector<PresetValue>& values)
{
    juce::XmlElement root (rootTag);
    root.setAttribute ("version", formatVersion);
    root.setAttribute ("name", name.trim());
    for (const auto& pair : values)
    {
        auto* child = root.createNewChildElement ("PARAM");
        child->setAttribute ("id", pair.id);
        child->setAttribute ("value", valueText (pair.value));
    }
    return root.toString();
}

bool UserPresets::save (const juce::String& name, const std::vector<PresetValue>& values, juce::String& error) const
{
    if (const auto problem = checkName (name); problem != PresetNameProblem::none)
    {
        error = reasonFor (problem);
        return false;
    }

    const auto cantWrite = "Cannot write to " + folder.getFullPathName() + ".";
    if (! folder.createDirectory())
    {
        error = cantWrite;
        return false;
    }

    const auto target = fileFor (name);
    // The temporary file sits in the same folder because a rename cannot cross file systems. The
    // random suffix keeps two saves of one preset from sharing it.
    const auto temp = folder.getChildFile ("." + target.getFileNameWithoutExtension() + ".tmp"
                                           + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()));
    // rename() replaces the target in one step: readers see the old file or the new one.
    if (! temp.replaceWithText (toXmlText (name, values), false, false, "\n")
        || std::rename (temp.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
    {
        temp.deleteFile();
        error = cantWrite;
        return false;
    }
    return true;
}

bool UserPresets::rename (const juce::String& from, const juce::String& to, juce::String& error) const
{
    const auto preset = find (from);
    if (! preset)
    {
        error = "No user preset is called \"" + from.trim() + "\".";
        return false;
    }
    // A match on the same file is allowed, which lets a user change just the case of a name, as in
    // "lead" to "Lead".
    if (const auto other = find (to); other && other->file != preset->file)
    {
        error = "Another preset is called \"" + to.trim() + "\".";
        return false;
    }

    // The new file first: a failure leaves the old one as it was.
    if (! save (to, preset->values, error))
        return false;
    const auto saved = find (to);
    // After a change of case the new text went into the same file, and deleting that would lose
    // the preset. The old file also stays if the new one cannot be read back.
    if (saved && saved->file != preset->file)
        preset->file.deleteFile();
    return true;
}

// Works through find(), so the preset's file must be readable for its name to be known.
bool UserPresets::remove (const juce::String& name, juce::String& error) const
{
    const auto preset = find (name);
    if (! preset)
    {
        error = "No user preset is called \"" + name.trim() + "\".";
        return false;
    }
    if (! preset->file.deleteFile())
    {
        error = "Cannot delete " + preset->file.getFullPathName() + ".";
        return false;
    }
    return true;
}
} // namespace wender
