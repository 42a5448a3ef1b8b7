// wender-render: runs The Wender over a WAV file offline, for batch work and quality checks.

#include "OfflineRenderer.h"
#include "RenderOptions.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char* argv[])
{
    // Lives to the end of main, so it outlasts the processors that the renderer creates below.
    juce::ScopedJuceInitialiser_GUI juce; // the processor's parameter machinery expects a message manager

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // Help wins wherever it stands among the arguments, because this runs before parse. Calling
    // with no arguments prints the same text but counts as a failure, status 1.
    if (args.isEmpty() || args.contains ("--help") || args.contains ("-h"))
    {
        std::cout << wender::RenderOptions::usage() << std::endl;
        return args.isEmpty() ? 1 : 0;
    }

    juce::String error;
    const auto options = wender::RenderOptions::parse (args, error);
    if (! options)
    {
        std::cerr << "wender-render: " << error << std::endl;
        return 1;
    }

    if (options->listPresets)
        wender::OfflineRenderer::listPresets();
    if (options->listParams)
        wender::OfflineRenderer::listParameters();
    // parse returns early for the lists without asking for an output file, so the program has to
    // end here rather than go on to render.
    if (options->listPresets || options->listParams)
        return 0;

    wender::OfflineRenderer renderer (*options);
    if (options->detectKey != juce::File())
    {
        juce::String line;
        const int status = renderer.detectKey (line, error);
        // Status 2, no decision, still has a line for stdout; both 0 and 2 become the exit status.
        if (status == 1)
        {
            std::cerr << "wender-render: " << error << std::endl;
            return 1;
        }
        std::cout << line << std::endl;
        return status;
    }

    if (options->savePreset.isNotEmpty() ? ! renderer.savePreset (error) : ! renderer.run (error))
    {
        std::cerr << "wender-render: " << error << std::endl;
        return 1;
    }
    return 0;
}
