/*
 * Renders a logo and a mark for each of two finishes and saves them as PNG files. The finishes
 * differ only in their main ink; yellow and red are shared. It stops at the first file it cannot
 * write.
 */
#include "BrandArt.h"
#include "ui/look/Palette.h"

#include <iostream>

// Draws the four brand images and writes them as PNG files into the given folder.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: wender-brand <resources folder>\n";
        return 2;
    }

    // A relative argument is resolved against the working directory, and an absolute path is taken
    // as it is.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    const wender::Palette colours;
    const struct
    {
        const char* suffix;
        juce::Colour ink;
    } finishes[] = {
        { "", colours.brown },
        { "Dark", colours.cream },
    };

    for (const auto& finish : finishes)
    {
        const wender::brand::Inks inks { finish.ink, colours.yellow, colours.red };
        const std::pair<juce::String, juce::Image> images[] = {
            { juce::String ("BrandLogo") + finish.suffix, wender::brand::drawLogo (inks) },
            { juce::String ("BrandMark") + finish.suffix, wender::brand::drawMark (inks) },
        };

        for (const auto& [name, image] : images)
        {
            const auto file = folder.getChildFile (name + ".png");
            // JUCE opens an existing file for appending, so without this the new image would land
            // behind the old bytes.
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat png;

            if (! out.openedOk() || ! png.writeImageToStream (image, out))
            {
                std::cerr << "cannot write " << file.getFullPathName() << "\n";
                return 1;
            }
        }
    }

    return 0;
}
