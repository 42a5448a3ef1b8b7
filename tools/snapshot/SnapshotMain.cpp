#include "Subject.h"

#include "ui/look/Finish.h"
#include "ui/look/LookAndFeel.h"

#include <cstdlib>
#include <iostream>

namespace
{
void usage()
{
    std::cerr << "usage: wender-snapshot [--out <folder>] [--only <name>] [--list]\n"
                 "Renders each subject in the light and dark finish at display scales 1 and 2\n"
                 "into <folder>/<name>-<finish>@<scale>x.png (default folder: snapshots).\n";
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}
} // namespace

int main (int argc, char** argv)
{
    juce::String outFolder ("snapshots"), only;
    bool listOnly = false;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);

        if (arg == "--out" && i + 1 < argc)        outFolder = argv[++i];
        else if (arg == "--only" && i + 1 < argc)  only = argv[++i];
        else if (arg == "--list")                  listOnly = true;
        else { usage(); return 2; }
    }

    // Switching finishes writes the settings file: keep it away from the user's own.
    char pattern[] = "/tmp/wender-snapshot-XXXXXX";
    const char* home = mkdtemp (pattern);

    if (home == nullptr)
        return 1;

    setenv ("HOME", home, 1);

    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (outFolder);
        folder.createDirectory();

        const auto finish = wender::Finish::shared();
        wender::ui::LookAndFeel lookAndFeel;

        for (const auto& subject : wender::snapshot::allSubjects())
        {
            if (listOnly)
            {
                std::cout << subject.name << " " << subject.width << "x" << subject.height << "\n";
                continue;
            }

            if (only.isNotEmpty() && subject.name != only)
                continue;

            for (auto mode : { wender::FinishMode::light, wender::FinishMode::dark })
            {
                finish->setMode (mode);
                lookAndFeel.applyPalette();

                for (auto scale : { 1.0f, 2.0f })
                {
                    auto component = subject.make();
                    component->setLookAndFeel (&lookAndFeel);
                    component->setSize (subject.width, subject.height);

                    const auto image = component->createComponentSnapshot (component->getLocalBounds(), true, scale);
                    component->setLookAndFeel (nullptr);

                    const auto file = folder.getChildFile (subject.name + "-" + (mode == wender::FinishMode::dark ? "dark" : "light")
                                                           + "@" + juce::String ((int) scale) + "x.png");

                    if (! writePng (image, file))
                    {
                        std::cerr << "cannot write " << file.getFullPathName() << "\n";
                        result = 1;
                    }
                    else
                    {
                        std::cout << file.getFullPathName() << "\n";
                    }
                }
            }
        }
    }

    juce::File (home).deleteRecursively();
    return result;
}
