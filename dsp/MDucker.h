#pragma once

#include <atomic>

#include <cstdint>
#include "dsp/MLevelDetector.h"

/** Per-sample gain computer keyed by the dry input: DUCK lowers the wet signal while the key
    is above the threshold, KCUD while it is below, GATE like KCUD five times as steeply. */
class MDucker
{
public:
    enum Mode { duck = 0, kcud = 1, gate = 2 };

    MDucker();

    /** Hands attack and release to the detector and recomputes its coefficients. */
    void updateParameters();

    /** New sample rate: coefficients recomputed, envelope cleared. */
    void prepare (double sampleRate);

    /** Returns the wet sample x processed according to the key's level. Audio thread only. */
    double processSample (double key, double x) noexcept;

    /** Clears the envelope. */
    void reset() noexcept;

    // Settings: written from any thread, read per sample as relaxed atomics.
    std::atomic<double> threshold { 0.0 };   // dB
    std::atomic<double> ratio { 1.0 };       // at least 1
    std::atomic<double> attackMs { 1.0 };
    std::atomic<double> releaseMs { 100.0 };
    std::atomic<double> knee { 0.0 };        // dB, 0 = hard knee
    std::atomic<int> mode { kcud };
    MLevelDetector detector;

private:
    // Pure functions of the envelope and of ratio and knee, kept between samples.
    bool levelCacheValid = false, shapeCacheValid = false;
    uint32_t cachedEnvelopeBits = 0;
    double cachedDb = -100.0;
    double cachedRatio = 1.0, cachedKnee = 0.0;
    float cachedSlope = 0.0f, cachedHalfKnee = 0.0f;
};
