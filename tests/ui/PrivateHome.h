#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

/** Points HOME at a fresh folder for the life of the object, so settings files written by the
    editor code never touch a real user's. */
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
        }
    }

    ~PrivateHome()
    {
        if (isValid())
            juce::File (folder).deleteRecursively();
    }

    bool isValid() const { return ! folder.empty(); }

private:
    std::string folder;
};
