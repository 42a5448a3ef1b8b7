// The main of the editor benchmarks: JUCE's GUI side running, settings kept out of the user's home.

#include "PrivateHome.h"
#include "ui/look/Finish.h"

#include <benchmark/benchmark.h>

int main (int argc, char** argv)
{
    const PrivateHome home ("wender-editor-bench");
    if (! home.isValid())
        return 1;

    benchmark::Initialize (&argc, argv);
    const juce::ScopedJuceInitialiser_GUI gui;
    // Held as an open editor holds it, so paints do not make the finish afresh.
    const auto finish = wender::Finish::shared();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
