/*
 * Designs the filter kernel in one pass: tap count and padding, windowed sinc, then scaling to
 * unity gain at DC.
 */
#include "dsp/Decimator.h"
#include <cmath>

void Decimator::initialize (double fs, double fc, int R, int K)
{
    if (! (fs > 0.0) || R < 1 || K < 0)
        return;

    constexpr double twoPi = 2.0 * 3.14159265358979323846;

    const int N = K + (K % 2) + 1;          // odd tap count
    const int M = N - 1;
    const int centre = M / 2;
    // Pads the length to a multiple of R: R = 4 and N = 65 give 3 zeros, 68 in all. If N is
    // already a multiple, R zeros are added.
    const int P = R - (N % R);              // leading zeros

    sampleRate = fs;
    ratio = R;
    oversampledRate = R * fs;

    kernel.assign ((size_t) (P + N), 0.0);
    history.assign ((size_t) (P + N), 0.0);
    position = 0;

    // Midpoint of fc and the base Nyquist as a fraction of the oversampled rate: 44100, 20000 and
    // R = 2 give 21025 / 88200, about 0.238.
    const double wc = ((fs / 2.0 + fc) / 2.0) / (R * fs);
    double sum = 0.0;

    for (int n = 0; n < N; ++n)
    {
        // Exact Blackman window (7938, 9240, 1430 over 18608).
        const double w = M > 0 ? 0.42659071367153912
                                   - 0.49656061908856405 * std::cos (twoPi * n / M)
                                   + 0.076848667239896815 * std::cos (2.0 * twoPi * n / M)
                               : 1.0;
        const int k = n - centre;
        const double h = k != 0 ? w * std::sin (twoPi * wc * k) / k : twoPi * wc;

        kernel[(size_t) (P + n)] = h;
        sum += h;
    }

    const float inverseSum = static_cast<float> (1.0 / sum);

    for (size_t i = (size_t) P; i < kernel.size(); ++i)
        kernel[i] *= inverseSum;
}
