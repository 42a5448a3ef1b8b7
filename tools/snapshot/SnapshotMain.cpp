/*
 * Renders the subjects to PNG files from the command line. main parses the options, points HOME at
 * a temporary folder, starts JUCE and calls render, which goes through subjects, finishes and
 * scales in nested loops and writes one picture for each combination. The exit code is 2 for bad
 * arguments, 1 when the temporary folder or a picture cannot be made, and otherwise 0.
 */
#include "Subject.h"

#include "ui/look/Finish.h"
#include "ui/look/LookAndFeel.h"

#include <cstdlib>
#include <iostream>

namespace
{
void usage()
{
    std::cerr << "usage: wender-snapshot [--out <folder>] [--only <name>] [--finish light|dark]\n"
                 "                       [--scale <factor>] [--area x,y,w,h] [--list]\n"
                 "Renders each subject in the light and dark finish at display scales 1 and 2 into\n"
                 "<folder>/<name>-<finish>@<scale>x.png (default folder: snapshots). --area renders\n"
                 "only that part of the subject, in its logical units, for a close look.\n";
}

// An empty name in only selects every subject, and an empty area stands for the whole component.
struct Options
{
    juce::String outFolder { "snapshots" }, only;
    juce::Array<wender::FinishMode> finishes { wender::FinishMode::light, wender::FinishMode::dark };
    juce::Array<float> scales { 1.0f, 2.0f };
    juce::Rectangle<int> area;
    bool listOnly = false;
};

// Apart from --list, each option takes the next argument through ++i. The hasValue test comes
// before those branches, so none of them reads past the end of argv.
bool parse (int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        const auto hasValue = i + 1 < argc;

        if (arg == "--list")
            o.listOnly = true;
        else if (! hasValue)
            return false;
        else if (arg == "--out")
            o.outFolder = argv[++i];
        else if (arg == "--only")
            o.only = argv[++i];
        else if (arg == "--finish")
        {
            const juce::String finish (argv[++i]);
            if (finish != "light" && finish != "dark")
                return false;
            o.finishes = { finish == "dark" ? wender::FinishMode::dark : wender::FinishMode::light };
        }
        else if (arg == "--scale")
        {
            // Text that is not a number reads as 0 and is turned away by the lower bound.
            const auto scale = juce::String (argv[++i]).getFloatValue();
            if (scale <= 0.0f || scale > 8.0f)
                return false;
            o.scales = { scale };
        }
        else if (arg == "--area")
        {
            const auto parts = juce::StringArray::fromTokens (argv[++i], ",", {});
            if (parts.size() != 4)
                return false;
            // Here too a part that is not a number becomes 0. An area such as 10,20,0,50 has four
            // parts but no width, so the isEmpty test rejects it.
            o.area = { parts[0].getIntValue(), parts[1].getIntValue(), parts[2].getIntValue(), parts[3].getIntValue() };
            if (o.area.isEmpty())
                return false;
        }
        else
            return false;
    }

    return true;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // A FileOutputStream on an existing file writes at its end, so an old picture has to go first
    // or the new one would be appended to it.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

int render (const Options& o)
{
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (o.outFolder);
    folder.createDirectory();

    const auto finish = wender::Finish::shared();
    wender::ui::LookAndFeel lookAndFeel;
    int result = 0;

    for (const auto& subject : wender::snapshot::allSubjects())
    {
        if (o.listOnly)
        {
            std::cout << subject.name << " " << subject.width << "x" << subject.height << "\n";
            continue;
        }

        if (o.only.isNotEmpty() && subject.name != o.only)
            continue;

        for (auto mode : o.finishes)
        {
            // The mode and then the palette are set before any component is made, so that each one
            // is built and drawn under the right finish.
            finish->setMode (mode);
            lookAndFeel.applyPalette();

            for (auto scale : o.scales)
            {
                // A fresh component per picture, so no cache carries over between finishes or scales.
                auto component = subject.make();
                component->setLookAndFeel (&lookAndFeel);
                component->setSize (subject.width, subject.height);

                const auto area = o.area.isEmpty() ? component->getLocalBounds() : o.area;
                // The area is in logical units and the scale multiplies it: 100 x 50 at scale 2
                // gives 200 x 100 pixels. The true argument clips the area to the component.
                const auto image = component->createComponentSnapshot (area, true, scale);
                component->setLookAndFeel (nullptr);

                const auto file =
                    folder.getChildFile (subject.name + "-" + (mode == wender::FinishMode::dark ? "dark" : "light")
                                         + "@" + juce::String (scale) + "x.png");

                if (! writePng (image, file))
                {
                    std::cerr << "cannot write " << file.getFullPathName() << "\n";
                    // A failed file is remembered in the exit code, but the remaining pictures are
                    // still rendered.
                    result = 1;
                    continue;
                }

                std::cout << file.getFullPathName() << "\n";
            }
        }
    }

    return result;
}
} // namespace

int main (int argc, char** argv)
{
    Options options;

    if (! parse (argc, argv, options))
    {
        usage();
        return 2;
    }

    // Switching finishes writes the settings file: keep it away from the user's own.
    char pattern[] = "/tmp/wender-snapshot-XXXXXX";
    // mkdtemp fills in the X's in place, so pattern has to be a writable array, and home points
    // into it.
    const char* home = mkdtemp (pattern);

    if (home == nullptr)
        return 1;

    // This has to come before JUCE starts and before render asks for the shared finish.
    setenv ("HOME", home, 1);

    int result = 0;
    {
        // The inner scope shuts JUCE down before the temporary folder is deleted.
        const juce::ScopedJuceInitialiser_GUI gui;
        result = render (options);
    }

    juce::File (home).deleteRecursively();
    return result;
}
