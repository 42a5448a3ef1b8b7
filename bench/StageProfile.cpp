// Plays the benchmark melody through the engine for a profiler (callgrind, perf):
//   wender_stage_profile default|four|off [passes] [output.f32]
// "default" is the default preset (two voices, Scale mode); "four" has all four voices on in Fixed
// mode at the peer benchmark's intervals; "off" switches gate, enhancer and harmony off (the tracker,
// the marks and the frame still run). Prints the passes' thread CPU time and real-time factor.
#include "Engine.h"
#include "SungMelody.h"
#include "Signals.h"
#include "EngineDriver.h"

#include <cstdio>
#include <fstream>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

int main (int argc, char** argv)
{
    using namespace wender;
    const bool four = argc > 1 && std::strcmp (argv[1], "four") == 0;
    const bool off = argc > 1 && std::strcmp (argv[1], "off") == 0;
    const int passes = argc > 2 ? std::max (1, std::atoi (argv[2])) : 1;
    constexpr double rate = 48000.0;
    constexpr int block = 512;

    auto raw = test::defaultRaw (! off, ! off, ! off);
    if (four)
    {
        const int intervals[numVoices] { 4, 7, -5, -12 };
        raw[pHarmMode] = 1.0f;
        for (int v = 0; v < numVoices; ++v)
        {
            raw[voiceParamIndex (v, vpOn)] = 1.0f;
            raw[voiceParamIndex (v, vpInterval)] = (float) intervals[v];
        }
    }

    const auto lead = bench::sungMelody (rate);
    auto engine = std::make_unique<Engine>();
    engine->prepare (rate, 2);
    std::vector<float> left (block), right (block);
    timespec t0 {}, t1 {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t0);
    size_t played = 0;
    std::vector<float> rendered; // the first pass's left channel, written when asked for
    for (int p = 0; p < passes; ++p)
        for (size_t start = 0; start + block <= lead.size(); start += block)
        {
            std::copy (lead.begin() + (long) start, lead.begin() + (long) (start + block), left.begin());
            std::copy (left.begin(), left.end(), right.begin());
            float* channels[2] { left.data(), right.data() };
            AudioIO io { channels, 2, channels, 2, nullptr, 0, block };
            engine->process (io, raw);
            played += block;
            if (p == 0 && argc > 3)
                rendered.insert (rendered.end(), left.begin(), left.end());
        }
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t1);
    const double cpu = (double) (t1.tv_sec - t0.tv_sec) + 1e-9 * (double) (t1.tv_nsec - t0.tv_nsec);
    std::printf ("%s: %zu samples, %.3f s thread CPU, %.1fx real time, last sample %g\n",
                 four  ? "four voices"
                 : off ? "stages off"
                       : "default preset",
                 played, cpu, (double) played / rate / cpu, (double) left[block - 1]);
    if (argc > 3)
        std::ofstream (argv[3], std::ios::binary)
            .write (reinterpret_cast<const char*> (rendered.data()),
                    (std::streamsize) (rendered.size() * sizeof (float)));
    return 0;
}
