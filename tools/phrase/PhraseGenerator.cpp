// Writes the demo phrase that wender-render uses when no input file is given: a short sung
// line made by our own synthesis (glottal pulses through formant resonators, with vibrato,
// glides between notes, vowel changes and a little breath). 48 kHz, mono, 16-bit.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr double pi = 3.14159265358979323846;

// A rest still has a vowel: the formants go on moving towards it while the sound fades.
struct Note
{
    int midi; // 0 = rest
    double seconds;
    int vowel; // index into vowels
};

// Four formants in parallel arrays: centre frequency and bandwidth in Hz, and the gain each
// resonator's output is mixed with.
struct Vowel
{
    double f[4];
    double bw[4];
    double gain[4];
};

// "ah", "oh", "ee", "eh", "oo"
constexpr Vowel vowels[] {
    { { 730, 1090, 2440, 3400 }, { 90, 110, 160, 250 }, { 1.0, 0.5, 0.25, 0.1 } },
    { { 570, 840, 2410, 3400 }, { 80, 100, 160, 250 }, { 1.0, 0.45, 0.15, 0.08 } },
    { { 300, 2290, 3010, 3700 }, { 60, 120, 170, 250 }, { 1.0, 0.35, 0.3, 0.1 } },
    { { 530, 1840, 2480, 3500 }, { 80, 110, 160, 250 }, { 1.0, 0.45, 0.25, 0.1 } },
    { { 300, 870, 2240, 3300 }, { 60, 90, 150, 250 }, { 1.0, 0.3, 0.08, 0.05 } },
};

// A short line in C major around the middle of a tenor's or alto's range.
constexpr Note phrase[] {
    { 64, 0.45, 0 }, { 67, 0.45, 1 }, { 69, 0.30, 3 }, { 67, 0.60, 0 }, { 0, 0.15, 0 },
    { 64, 0.30, 2 }, { 62, 0.30, 3 }, { 60, 0.95, 0 }, { 0, 0.20, 0 },
};

/** Two-pole resonator with a smoothly moving centre frequency. */
struct Resonator
{
    double y1 = 0.0, y2 = 0.0;
    double process (double x, double f, double bw)
    {
        // The pole radius follows from the bandwidth: 90 Hz gives about 0.994. A narrower band
        // brings it closer to 1 and rings longer, and the factor 1 - r below offsets part of that
        // gain.
        const double r = std::exp (-pi * bw / rate);
        const double y = (1.0 - r) * x + 2.0 * r * std::cos (2.0 * pi * f / rate) * y1 - r * r * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Writes the low byte first, as WAV requires, whatever the byte order of the machine.
void putU32 (std::FILE* f, std::uint32_t v)
{
    const unsigned char b[4] { (unsigned char) v, (unsigned char) (v >> 8), (unsigned char) (v >> 16),
                               (unsigned char) (v >> 24) };
    std::fwrite (b, 1, 4, f);
}

void putU16 (std::FILE* f, std::uint16_t v)
{
    const unsigned char b[2] { (unsigned char) v, (unsigned char) (v >> 8) };
    std::fwrite (b, 1, 2, f);
}
} // namespace

int main (int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : "demo_phrase.wav";

    // Per-sample targets: pitch (MIDI, 0 = silent), vowel, and time since the note began.
    std::vector<double> pitch, noteAge;
    std::vector<int> vowel;
    for (const auto& n : phrase)
    {
        // 0.45 s becomes 21600 samples; the whole phrase is 3.7 s, or 177600 samples.
        const int len = (int) std::lround (n.seconds * rate);
        for (int i = 0; i < len; ++i)
        {
            pitch.push_back (n.midi);
            vowel.push_back (n.vowel);
            noteAge.push_back (i / rate);
        }
    }
    const int total = (int) pitch.size();
    std::vector<double> out ((size_t) total, 0.0);

    Resonator res[4];
    // The pitch starts on the first note, 64, so the phrase opens without a glide.
    double note = 64.0, amp = 0.0, phase = 0.0, prevFlow = 0.0, vibPhase = 0.0;
    double formant[4], bandwidth[4], gains[4];
    for (int k = 0; k < 4; ++k)
    {
        formant[k] = vowels[0].f[k];
        bandwidth[k] = vowels[0].bw[k];
        gains[k] = vowels[0].gain[k];
    }
    std::uint32_t noise = 12345u;
    // A one-pole smoothing step: after 0.05 s, or 2400 samples, about 63 % of the way to the
    // target is covered. The three below work alike with their own times.
    const double glide = 1.0 - std::exp (-1.0 / (0.05 * rate));
    const double vowelMove = 1.0 - std::exp (-1.0 / (0.06 * rate));
    const double attack = 1.0 - std::exp (-1.0 / (0.03 * rate));
    const double release = 1.0 - std::exp (-1.0 / (0.04 * rate));

    for (int i = 0; i < total; ++i)
    {
        const bool sounding = pitch[(size_t) i] > 0.0;
        // During a rest the pitch stays where it was; following the 0 would make the fading tail
        // swoop downwards.
        if (sounding)
            note += (pitch[(size_t) i] - note) * glide;
        amp += ((sounding ? 1.0 : 0.0) - amp) * (sounding ? attack : release);

        const auto& v = vowels[vowel[(size_t) i]];
        for (int k = 0; k < 4; ++k)
        {
            formant[k] += (v.f[k] - formant[k]) * vowelMove;
            bandwidth[k] += (v.bw[k] - bandwidth[k]) * vowelMove;
            gains[k] += (v.gain[k] - gains[k]) * vowelMove;
        }

        // Vibrato grows in after each onset, as a singer's does.
        vibPhase += 2.0 * pi * 5.3 / rate;
        // No vibrato for the first 0.15 s of a note, then a rise to the full 0.35 semitones at
        // 0.45 s.
        const double depth = 0.35 * std::min (1.0, std::max (0.0, (noteAge[(size_t) i] - 0.15) / 0.3));
        const double f0 = 440.0 * std::pow (2.0, (note + depth * std::sin (vibPhase) - 69.0) / 12.0);

        phase += f0 / rate;
        phase -= std::floor (phase);
        // The flow rises from 0 to 1 over the first 60 % of the cycle and falls back to 0 at its
        // end, so the two halves meet without a jump.
        double flow = phase < 0.6 ? 0.5 * (1.0 - std::cos (pi * phase / 0.6)) : std::cos (pi * (phase - 0.6) / 0.8);
        flow = std::max (flow, 0.0);
        // The resonators are fed the change in flow, which is strongest where the pulse closes.
        const double source = flow - prevFlow;
        prevFlow = flow;

        // Relies on unsigned wrap-around. The top 24 bits become a value from 0 to just under 1,
        // then centred and scaled to about +-0.002.
        noise = noise * 1664525u + 1013904223u;
        const double breath = ((double) (noise >> 8) / 16777216.0 - 0.5) * 0.004;

        double y = 0.0;
        for (int k = 0; k < 4; ++k)
            y += gains[k] * res[k].process (amp * source + amp * breath, formant[k], bandwidth[k]);
        out[(size_t) i] = y;
    }

    // Starts just above zero so that the division by the peak is defined even for silent output.
    double peak = 1e-12;
    for (double s : out)
        peak = std::max (peak, std::abs (s));

    std::FILE* f = std::fopen (path, "wb");
    if (f == nullptr)
    {
        std::fprintf (stderr, "cannot write %s\n", path);
        return 1;
    }
    const std::uint32_t dataBytes = (std::uint32_t) total * 2u;
    std::fwrite ("RIFF", 1, 4, f);
    // The RIFF size leaves out its own first 8 bytes: a 44-byte header less 8 is 36, plus the
    // samples.
    putU32 (f, 36u + dataBytes);
    std::fwrite ("WAVEfmt ", 1, 8, f);
    // The format block: 16 bytes long, PCM, one channel, sample rate, bytes per second, 2 bytes
    // per frame, 16 bits per sample.
    putU32 (f, 16);
    putU16 (f, 1);
    putU16 (f, 1);
    putU32 (f, (std::uint32_t) rate);
    putU32 (f, (std::uint32_t) rate * 2u);
    putU16 (f, 2);
    putU16 (f, 16);
    std::fwrite ("data", 1, 4, f);
    putU32 (f, dataBytes);
    for (double s : out)
        putU16 (f, (std::uint16_t) (std::int16_t) std::lround (s / peak * 0.5 * 32767.0));
    std::fclose (f);
    return 0;
}
