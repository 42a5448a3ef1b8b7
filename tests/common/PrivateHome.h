#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

/** Points HOME and the XDG folders at a fresh folder for the life of the object, so the settings
    and user data a test or benchmark program writes never touch a real user's. */
class PrivateHome
{
public:
    explicit PrivateHome (const char* name)
    {
        std::string pattern = std::string ("/tmp/") + name + "-XXXXXX";
        if (mkdtemp (pattern.data()) != nullptr)
        {
            folder = pattern;
            setenv ("HOME", folder.c_str(), 1);
            setenv ("XDG_CONFIG_HOME", (folder + "/.config").c_str(), 1);
            setenv ("XDG_DATA_HOME", (folder + "/.local/share").c_str(), 1);
            setenv ("XDG_CACHE_HOME", (folder + "/.cache").c_str(), 1);
        }
    }

    ~PrivateHome()
    {
        if (isValid())
            juce::File (folder).deleteRecursively();
    }

    PrivateHome (const PrivateHome&) = delete;
    PrivateHome& operator= (const PrivateHome&) = delete;

    bool isValid() const { return ! folder.empty(); }
    juce::File getFolder() const { return juce::File (folder); }

private:
    std::string folder;
};
