#pragma once

#include "ui/look/Finish.h"
#include "ui/look/SettingsFile.h"

#include <gtest/gtest.h>

/** A clean settings folder, a light desktop and no live finish at the start of each test. */
class SettingsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settingsFile().deleteFile();
        wender::Finish::setSystemDarkModeSource ([this] { return systemDark; });
    }

    void TearDown() override
    {
        wender::Finish::setSystemDarkModeSource ({});
        settingsFile().deleteFile();
    }

    static juce::File settingsFile() { return wender::settingsFile (wender::Finish::settingsOptions()); }

    static void writeSettings (const juce::String& finish)
    {
        settingsFile().getParentDirectory().createDirectory();
        settingsFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                        "  <VALUE name=\"finish\" val=\""
                                        + finish + "\"/>\n</PROPERTIES>\n");
    }

    /** The "finish" value on disk now, or an empty string when there is none. */
    static juce::String storedFinish()
    {
        if (auto xml = juce::parseXML (settingsFile()))
            for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
                if (value->getStringAttribute ("name") == "finish")
                    return value->getStringAttribute ("val");

        return {};
    }

    bool systemDark = false;
};

/** Counts the change messages a broadcaster delivers. */
struct ChangeCounter : juce::ChangeListener
{
    explicit ChangeCounter (juce::ChangeBroadcaster& b) : broadcaster (b) { broadcaster.addChangeListener (this); }
    ~ChangeCounter() override { broadcaster.removeChangeListener (this); }

    /** Delivers what is pending and returns the total count so far. */
    int deliver()
    {
        broadcaster.dispatchPendingMessages();
        return count;
    }

    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

    juce::ChangeBroadcaster& broadcaster;
    int count = 0;
};
