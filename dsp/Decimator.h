#pragma once

#include <vector>

/** Windowed-sinc (exact Blackman) low-pass kernel for decimating from an oversampled rate. */
class Decimator
{
public:
    Decimator() = default;

    /** Designs the kernel for base rate fs, cutoff fc (Hz), ratio R and kernel size K.
        Invalid arguments (fs <= 0, R < 1, K < 0) leave the previous design in place. */
    void initialize (double fs, double fc, int R, int K);

    const std::vector<double>& getKernel() const noexcept { return kernel; }
    double getSampleRate() const noexcept     { return sampleRate; }
    double getOversampledRate() const noexcept { return oversampledRate; }
    int getRatio() const noexcept              { return ratio; }

private:
    double sampleRate = 44100.0;
    int ratio = 2;
    double oversampledRate = 88200.0;
    std::vector<double> kernel, history;
    int position = 0;
};
