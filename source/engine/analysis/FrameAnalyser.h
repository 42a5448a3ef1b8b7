#pragma once

#include "dsp/AntiAliasFilter.h"
#include "dsp/Fft.h"
#include "analysis/FormantTracker.h"
#include "dsp/LinearPrediction.h"

#include <vector>

namespace wender
{
/** Decimates the lead to about 12 kHz and, every 120 analysis samples, measures one
    384-sample frame: level, pitch and periodicity, consonant strength, and formants from
    an all-pole model of the spectrum. */
class FrameAnalyser
{
public:
    static constexpr int frameSize = 384;
    static constexpr int hopSize = 120;
    static constexpr int fftOrder = 10;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int numBins = fftSize / 2 + 1;
    static constexpr int maxLag = 368;
    static constexpr int maxCandidates = LinearPrediction::maxOrder / 2;
    static constexpr int warmSweeps = 30; // then a cold start

    FrameAnalyser();

    /** Rate constants and tables; the only place that allocates. */
    void prepare (double sampleRate);
    void reset() noexcept;

    /** Feeds one input-rate sample. Returns true when an analysis frame ran. */
    bool push (float sample) noexcept
    {
        const double filtered = antiAlias.process ((double) sample);
        if (++decimationCounter < decimation)
            return false;

        decimationCounter = 0;
        ring[writeIndex] = (float) filtered;
        writeIndex = (writeIndex + 1) % frameSize;
        if (++hopCounter < hopSize)
            return false;

        hopCounter = 0;
        analyseFrame();
        return true;
    }

    int getDecimation() const noexcept { return decimation; }
    double getAnalysisRate() const noexcept { return analysisRate; }

    // Results of the last frame.
    double f0 = 0.0;          // Hz, 0 when unvoiced
    double periodicity = 0.0; // 0..1
    bool voiced = false;
    double rms = 0.0; // after mean removal
    double consonantStrength = 0.0;
    int unvoicedFrames = 0;

    const FormantTracker& getTracker() const noexcept { return tracker; }

private:
    void analyseFrame() noexcept;
    void findPitch() noexcept;
    bool harmonicAutocorrelation (double fmax) noexcept;
    bool smoothedAutocorrelation (double fmax) noexcept;
    void trackFormants() noexcept;
    double nacAt (int lag) const noexcept;

    double sampleRate = 48000.0;
    int decimation = 4;
    double analysisRate = 12000.0;
    double binWidth = 12000.0 / fftSize;
    int lagMin = 24, lagMax = 171;

    AntiAliasFilter antiAlias;
    int decimationCounter = 0;
    float ring[frameSize] {};
    int writeIndex = 0;
    int hopCounter = 0;

    // Tables built by prepare.
    double hann[frameSize] {};
    double preEmphasis[numBins] {};
    double lagWindow[LinearPrediction::maxOrder + 1] {};
    double lagCosine[LinearPrediction::maxOrder + 1][numBins] {};
    int lifterCut = 31;
    std::vector<double> lifter;
    std::vector<double> cepstralCosine; // (lifterCut + 1) rows of numBins

    // Frame work space.
    Fft fft { fftOrder };
    float spectrum[2 * fftSize] {};
    double x[frameSize] {};
    double energy[frameSize + 1] {}; // prefix sums of x^2
    double nac[maxLag + 1] {};
    double power[numBins] {};
    double cepstrum[numBins] {};
    double r[LinearPrediction::maxOrder + 1] {};
    double a[LinearPrediction::maxOrder + 1] {};
    int order = LinearPrediction::maxOrder;

    // The last modelled frame's roots, where the next frame's root search starts (0: none).
    std::complex<double> lastRoots[LinearPrediction::maxOrder] {};
    int lastRootCount = 0;
    int zeroCrossings = 0;

    FormantTracker tracker;
};
} // namespace wender
