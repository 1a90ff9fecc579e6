// The per-instance STK context and the plain building blocks: host, errors, frames, Iir, effect mix,
// sine oscillator, noise and its shared generator, one-pole filters.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include "dsp/stk/DSPHost.h"
#include "dsp/stk/DSPClient.h"
#include "dsp/stk/StkError.h"
#include "dsp/stk/StkFrames.h"
#include "dsp/stk/Iir.h"
#include "dsp/stk/Effect.h"
#include "dsp/stk/SineWave.h"
#include "dsp/stk/Noise.h"
#include "dsp/stk/Random15.h"
#include "dsp/stk/OnePole.h"

namespace
{

// Each notification appends the client's id to a log that several clients can share, so the log's
// contents show both how often and in which order the host called them. The last pair of rates is
// kept for checks on the arguments.
struct RecordingClient : stk::DSPClient
{
    RecordingClient (stk::DSPHost* h, std::vector<int>& logToUse, int idToUse)
        : stk::DSPClient (h), log (logToUse), id (idToUse) {}

    void sampleRateChanged (double newRate, double oldRate) override
    {
        log.push_back (id);
        lastNew = newRate;
        lastOld = oldRate;
    }

    // Held by reference, so the vector must outlive the client; the tests declare the log before
    // the clients that write to it.
    std::vector<int>& log;
    int id;
    double lastNew = 0.0, lastOld = 0.0;
};

// The empty clear() makes the effect constructible with no signal path, which is enough to
// exercise the mix setting it inherits.
struct MixOnlyEffect : stk::Effect
{
    using stk::Effect::Effect;
    void clear() override {}
};

/** Throws the kind-5 error that a call is expected to raise and returns its message. */
template <typename Fn>
std::string errorMessageOf (Fn&& fn)
{
    try
    {
        fn();
    }
    catch (const stk::StkError& e)
    {
        // A non-fatal check: a StkError of another kind fails the test here, yet its message is
        // still returned for the caller to compare.
        EXPECT_EQ (e.getType(), stk::StkError::FUNCTION_ARGUMENT);
        return e.getMessage();
    }

    // Reached only when fn returned normally. The empty string returned next makes the caller's
    // comparison with an expected message fail as well.
    ADD_FAILURE() << "no StkError thrown";
    return {};
}

} // namespace

//==============================================================================
TEST (DSPHostTest, RejectsInvalidOrUnchangedRatesWithoutNotifying)
{
    stk::DSPHost host;
    std::vector<int> log;
    RecordingClient client (&host, log, 1);
    host.addSampleRateAlert (&client);

    // One value for each ground of refusal: zero, negative, the rate the host already has,
    // not-a-number and infinity. The log is checked once after the loop, so a notification from
    // any of them would show.
    for (double rate : { 0.0, -48000.0, 44100.0, std::nan (""), (double) INFINITY })
        host.setSampleRate (rate);

    EXPECT_EQ (host.getSampleRate(), 44100.0);
    EXPECT_TRUE (log.empty());

    host.setSampleRate (96000.0);
    EXPECT_EQ (host.getSampleRate(), 96000.0);
    // Fatal on purpose: the two rates read below still hold their initial 0.0 unless exactly one
    // notification arrived.
    ASSERT_EQ (log.size(), 1u);
    EXPECT_EQ (client.lastNew, 96000.0);
    EXPECT_EQ (client.lastOld, 44100.0);
}

TEST (DSPHostTest, AlertsKeepRegistrationOrderWithoutDuplicates)
{
    stk::DSPHost host;
    std::vector<int> log;
    RecordingClient c1 (&host, log, 1), c2 (&host, log, 2), c3 (&host, log, 3);

    host.addSampleRateAlert (&c1);
    host.addSampleRateAlert (&c2);
    // The repeated registration comes between c2 and c3, so the order 1, 2, 3 below shows that c1
    // was neither added twice nor moved behind c2.
    host.addSampleRateAlert (&c1);
    host.addSampleRateAlert (&c3);
    ASSERT_EQ (host.getSampleRateAlerts().size(), 3u);

    host.setSampleRate (48000.0);
    EXPECT_EQ (log, (std::vector<int> { 1, 2, 3 }));

    host.removeSampleRateAlert (&c2);
    // Removing a client that is no longer registered must leave the others alone; the next rate
    // change still reaches c1 and c3 in order.
    host.removeSampleRateAlert (&c2);
    log.clear();
    host.setSampleRate (88200.0);
    EXPECT_EQ (log, (std::vector<int> { 1, 3 }));
}

TEST (DSPHostTest, WarningsPrintButNeverThrowErrorsThrow)
{
    stk::DSPHost host;

    testing::internal::CaptureStderr();
    EXPECT_NO_THROW (host.handleError ("a warning", stk::StkError::WARNING));
    EXPECT_NO_THROW (host.handleError ("a status", stk::StkError::STATUS));
    EXPECT_NO_THROW (host.handleError ("a debug print", stk::StkError::DEBUG_PRINT));
    // The debug print is missing from the expected text: it neither throws nor reaches stderr,
    // while the warning and the status each take one line.
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "a warning\na status\n");

    // From here on warnings are silent. The flag covers warnings only: the argument error further
    // down is still printed and thrown with it off.
    host.showWarnings = false;
    testing::internal::CaptureStderr();
    host.handleError (std::string ("quiet"), stk::StkError::WARNING);
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "");

    testing::internal::CaptureStderr();
    EXPECT_EQ (errorMessageOf ([&] { host.handleError ("bad argument", 5); }), "bad argument");
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "bad argument\n");

    host.printErrors = false;
    testing::internal::CaptureStderr();
    // Caught by hand because errorMessageOf accepts only FUNCTION_ARGUMENT and this error is of
    // kind 3. With printErrors off the error is still thrown, just not printed.
    try { host.handleError ("memory", 3); FAIL() << "kind 3 must throw"; }
    catch (const stk::StkError& e) { EXPECT_EQ (e.getType(), 3); EXPECT_STREQ (e.getMessageCString(), "memory"); }
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "");
}

TEST (StkErrorTest, PrintMessageFramesTheMessage)
{
    stk::StkError error ("framed", stk::StkError::WARNING);
    // The copy must carry both the message and the type, since everything below is read from it
    // rather than from the original.
    stk::StkError copy = error;
    testing::internal::CaptureStderr();
    copy.printMessage();
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "\nframed\n\n");
    EXPECT_EQ (copy.getType(), 1);
}

//==============================================================================
TEST (StkFramesTest, ReallocatesOnlyWhenGrowingAndFills)
{
    stk::StkFrames frames;
    EXPECT_TRUE (frames.empty());

    frames.resize (8, 2, 0.25);
    EXPECT_EQ (frames.size(), 16u);
    EXPECT_EQ (frames.frames(), 8u);
    EXPECT_EQ (frames.channels(), 2u);
    EXPECT_EQ (frames (7, 1), 0.25);
    const double* before = frames.data();

    // Shrinks to 3 values, then asks for 4 x 4 = 16, exactly the capacity left by the first 8 x 2
    // allocation. The storage must therefore stay where it is, and the fill value must reach its
    // last element.
    frames.resize (3, 1);
    frames.resize (4, 4, -1.0);
    EXPECT_EQ (frames.data(), before);
    EXPECT_EQ (frames.capacity(), 16u);
    EXPECT_EQ (frames[15], -1.0);

    // Growing keeps the contents and reserves exactly the new size (a vector left to grow by
    // itself would take up to twice as much: 32 here).
    frames.resize (5, 4);
    EXPECT_EQ (frames.size(), 20u);
    EXPECT_EQ (frames.capacity(), 20u);
    EXPECT_EQ (frames[15], -1.0);

    // One value more than the 20 reserved, so this reallocates, again to exactly the requested
    // size.
    frames.resize (21, 1, 2.0);
    EXPECT_EQ (frames.capacity(), 21u);
    EXPECT_EQ (frames[20], 2.0);
    frames.resize (5, 4, -1.0);

    stk::StkFrames copy (frames);
    EXPECT_EQ (copy.size(), 20u);
    EXPECT_EQ (copy[3], -1.0);
    // The copy owns its storage; sharing it would let a write to one set of frames change the
    // other.
    EXPECT_NE (copy.data(), frames.data());
}

//==============================================================================
TEST (IirTest, ImpulseResponsesOfRecursiveFilters)
{
    struct Case { std::vector<double> b, a; double gain; std::vector<double> expected; };

    // Worked by hand from y[n] = sum b[i] g x[n-i] - sum a[i] y[n-i], i >= 1 for a.
    const Case cases[] = {
        { { 1.0 }, { 1.0, -0.5 }, 1.0, { 1.0, 0.5, 0.25, 0.125, 0.0625, 0.03125 } },
        { { 0.5, 0.25, 0.125 }, { 1.0, -0.9, 0.2 }, 1.0, { 0.5, 0.7, 0.655, 0.4495, 0.27355, 0.156295 } },
        // a[0] = 2 normalises b to {0.5, 0.25} and a[1] to -0.4.
        { { 1.0, 0.5 }, { 2.0, -0.8 }, 1.0, { 0.5, 0.45, 0.18, 0.072, 0.0288, 0.01152 } },
        // The gain scales the input: FIR {1, 2, 3} times 0.5.
        { { 1.0, 2.0, 3.0 }, { 1.0 }, 0.5, { 0.5, 1.0, 1.5, 0.0, 0.0, 0.0 } },
    };

    stk::DSPHost host;

    for (const auto& c : cases)
    {
        // A new filter for each case, so no past inputs or outputs leak from one impulse response
        // into the next.
        stk::Iir iir (&host);
        iir.setCoefficients (c.b, c.a);
        iir.setGain (c.gain);

        for (size_t n = 0; n < c.expected.size(); ++n)
        {
            // The input is a single 1.0 followed by zeros. In the second case the outputs start
            // 0.5, then 0.25 + 0.9 * 0.5 = 0.7, then 0.125 + 0.9 * 0.7 - 0.2 * 0.5 = 0.655.
            const double y = iir.tick (n == 0 ? 1.0 : 0.0);
            EXPECT_NEAR (y, c.expected[n], 1e-15) << "sample " << n;
            EXPECT_EQ (iir.lastOut(), y);
        }
    }
}

TEST (IirTest, DenominatorNormalisesByLeadingCoefficient)
{
    stk::DSPHost host;
    stk::Iir iir (&host);
    iir.setNumerator ({ 1.0, 1.0 });
    // The numerator has to be set first here: dividing by a[0] = 2 also rescales the stored b from
    // {1, 1} to {0.5, 0.5}. In the denominator a[1] is halved while a[0] itself stays 2.0, as the
    // checks below show.
    iir.setDenominator ({ 2.0, 1.0 });
    EXPECT_EQ (iir.getNumerator(), (std::vector<double> { 0.5, 0.5 }));
    EXPECT_EQ (iir.getDenominator(), (std::vector<double> { 2.0, 0.5 }));
}

TEST (IirTest, SameLengthKeepsMemoryNewLengthStartsFromSilence)
{
    stk::DSPHost host;
    stk::Iir iir (&host);
    iir.setCoefficients ({ 1.0, 1.0 }, { 1.0, -0.5 });
    iir.tick (1.0);                                 // y0 = 1

    iir.setNumerator ({ 2.0, 2.0 });                // same length: x[n-1] = 1 and y[n-1] = 1 stay
    EXPECT_DOUBLE_EQ (iir.tick (0.0), 2.0 + 0.5);

    iir.setNumerator ({ 1.0, 0.0, 0.0 });           // new length: past inputs cleared, outputs kept
    EXPECT_DOUBLE_EQ (iir.tick (0.0), 0.5 * 2.5);

    iir.setDenominator ({ 1.0, -0.5, 0.0 });        // new length: past outputs cleared too
    // The previous output was 1.25, so a kept output memory would give 0.5 * 1.25 = 0.625 here
    // instead of silence.
    EXPECT_EQ (iir.tick (0.0), 0.0);
}

TEST (IirTest, InvalidCoefficientsRaiseArgumentErrors)
{
    stk::DSPHost host;
    // Keeps the expected messages off stderr; the errors are thrown all the same.
    host.printErrors = false;
    stk::Iir iir (&host);

    EXPECT_EQ (errorMessageOf ([&] { iir.setNumerator ({}); }),
               "Iir::setNumerator: coefficient vector must have size > 0!");
    EXPECT_EQ (errorMessageOf ([&] { iir.setDenominator ({}); }),
               "Iir::setDenominator: coefficient vector must have size > 0!");
    // A zero a[0] is refused because the other coefficients are divided by it.
    EXPECT_EQ (errorMessageOf ([&] { iir.setDenominator ({ 0.0, 1.0 }); }),
               "Iir::setDenominator: a[0] coefficient cannot == 0!");
}

TEST (IirTest, FrameTickFiltersOneChannelInPlaceAndClearZeroes)
{
    stk::DSPHost host;
    stk::Iir iir (&host);
    iir.setCoefficients ({ 1.0 }, { 1.0, -0.5 });

    stk::StkFrames frames (4, 2);
    frames (0, 1) = 1.0;
    // Channel 0 holds a marker value that must survive, which shows that filtering channel 1
    // touches no other channel.
    for (unsigned i = 0; i < 4; ++i)
        frames (i, 0) = 7.0;

    iir.tick (frames, 1);
    EXPECT_EQ (frames (0, 1), 1.0);
    // The impulse has halved three times by the last frame: 1, 0.5, 0.25, 0.125.
    EXPECT_EQ (frames (3, 1), 0.125);
    EXPECT_EQ (frames (3, 0), 7.0);
    EXPECT_EQ (iir.lastOut(), 0.125);

    iir.clear();
    EXPECT_EQ (iir.lastOut(), 0.0);
    // Had clear() reset only the last output and not the filter's memory, this tick would return
    // 0.5 * 0.125 = 0.0625.
    EXPECT_EQ (iir.tick (0.0), 0.0);
}

//==============================================================================
TEST (EffectTest, MixIsClampedWithWarnings)
{
    stk::DSPHost host;
    MixOnlyEffect effect (&host);

    struct Case { double mix, stored; const char* warning; };
    const Case cases[] = {
        { 1.5, 1.0, "Effect::setEffectMix: mix parameter is greater than 1.0 ... setting to one!\n" },
        { -0.1, 0.0, "Effect::setEffectMix: mix parameter is less than zero ... setting to zero!\n" },
        { 0.3, 0.3, "" },
        { 1.0, 1.0, "" },
    };

    // The limits are inclusive: 1.0 is stored without a warning, while 1.5 is stored as 1.0 with
    // one. The warning text is compared in full, including its line end.
    for (const auto& c : cases)
    {
        testing::internal::CaptureStderr();
        effect.setEffectMix (c.mix);
        EXPECT_EQ (testing::internal::GetCapturedStderr(), c.warning);
        EXPECT_EQ (effect.getEffectMix(), c.stored);
    }
}

//==============================================================================
TEST (SineWaveTest, TableIsOneSharedPeriodWithGuardEntry)
{
    // Fetched before any oscillator exists, and compared again after two have been built: creating
    // instances must not move or replace the table.
    const double* table = stk::SineWave::getTable();
    EXPECT_EQ (table[0], 0.0);
    EXPECT_EQ (table[512], 1.0);
    EXPECT_EQ (table[1536], -1.0);
    // The guard entry lets interpolation above entry 2047 read one entry further. It is the
    // computed sine of a full turn, a tiny non-zero number in double precision, hence the exact
    // comparison with std::sin and the tolerance against 0.
    EXPECT_EQ (table[2048], std::sin (2.0 * 3.141592653589793 * 2048.0 / 2048.0));
    EXPECT_NEAR (table[2048], 0.0, 1e-15);

    stk::DSPHost host;
    stk::SineWave a (&host), b (&host);
    EXPECT_EQ (stk::SineWave::getTable(), table);
}

TEST (SineWaveTest, InterpolatedOutputAt440Hz)
{
    // rate = 2048 * 440 / 44100; outputs from an independent table lookup.
    const double expected[] = { 0.0, 0.0626482516146949, 0.12505045628854727,
                                0.1869612554178486, 0.24813762049845647, 0.3083391999970851 };
    stk::DSPHost host;
    stk::SineWave sine (&host);
    sine.setFrequency (440.0);
    EXPECT_DOUBLE_EQ (sine.getRate(), 20.433560090702947);

    // The first output is the one at time 0, so a tick looks up the table before it advances the
    // position.
    for (double e : expected)
        EXPECT_NEAR (sine.tick(), e, 1e-15);

    // Six samples are already taken; these 94 bring the position to 100 * 20.43356 = 2043.356,
    // about 4.64 entries before the end of the first period, where the sine is slightly negative.
    // The tolerance is wider because the position is a running sum.
    for (int n = 6; n < 100; ++n)
        sine.tick();
    EXPECT_NEAR (sine.tick(), -0.014247088652597502, 1e-12);       // sample 100
    EXPECT_EQ (sine.lastOut(), sine.getLastFrame()[0]);
}

TEST (SineWaveTest, TimeWrapsIntoTheTable)
{
    stk::DSPHost host;
    stk::SineWave sine (&host);
    const double* table = stk::SineWave::getTable();

    // A negative rate runs the table backwards: -1.5 wraps to 2046.5, halfway between entries 2046
    // and 2047. The wrapped position is what advances next, giving 2045.
    sine.setRate (-1.5);
    EXPECT_EQ (sine.tick(), 0.0);                   // time 0, then -1.5
    EXPECT_NEAR (sine.tick(), -0.00460192070606051, 1e-15);    // looked up at 2046.5
    EXPECT_EQ (sine.getTime(), 2046.5 - 1.5);

    sine.reset();
    EXPECT_EQ (sine.lastOut(), 0.0);
    sine.setRate (1024.0);
    sine.tick();                                    // 0
    EXPECT_EQ (sine.tick(), table[1024]);           // 1024
    // Exact equality tells entry 0 from the guard entry at 2048, so the position has to wrap when
    // it equals the table length, not only when it exceeds it.
    EXPECT_EQ (sine.tick(), table[0]);              // 2048 wraps to 0
    EXPECT_EQ (sine.getTime(), 1024.0);

    // A far-off position wraps like repeated whole-table steps, without looping for ever.
    sine.reset();
    // A million whole tables drop out and leave 3.25, a quarter of the way from entry 3 to entry
    // 4. The sum is exact in double precision, so the result can be compared exactly.
    sine.setRate (2048.0 * 1.0e6 + 3.25);
    sine.tick();
    EXPECT_EQ (sine.tick(), table[3] + 0.25 * (table[4] - table[3]));
}

TEST (SineWaveTest, FrequencySurvivesHostRateChange)
{
    stk::DSPHost host;
    stk::SineWave sine (&host);
    sine.setFrequency (1.0);
    EXPECT_DOUBLE_EQ (sine.getRate(), 2048.0 / 44100.0);

    host.setSampleRate (96000.0);
    // The step is rescaled by old rate over new rate, which keeps the oscillator at 1 Hz.
    EXPECT_DOUBLE_EQ (sine.getRate(), 2048.0 / 96000.0);

    // With this flag set the host's rate may change but the oscillator keeps its step, so at 48000
    // Hz the same step now yields 0.5 Hz.
    host.ignoreSampleRateChange = true;
    host.setSampleRate (48000.0);
    EXPECT_DOUBLE_EQ (sine.getRate(), 2048.0 / 96000.0);
}

TEST (SineWaveTest, NonFiniteFrequencyIsIgnored)
{
    stk::DSPHost host;
    stk::SineWave sine (&host);
    sine.setFrequency (100.0);
    const double rate = sine.getRate();

    for (double bad : { std::nan (""), (double) INFINITY, (double) -INFINITY })
    {
        // Both setters are tried with each bad value, and the earlier step must remain. A
        // non-finite step would spoil the position, and with it every later output, which the last
        // check guards against.
        sine.setFrequency (bad);
        sine.setRate (bad);
        EXPECT_EQ (sine.getRate(), rate);
    }

    EXPECT_TRUE (std::isfinite (sine.tick()));
}

TEST (SineWaveTest, RegistersForTheLifetimeOfEachCopy)
{
    stk::DSPHost host;
    {
        stk::SineWave sine (&host);
        // The copy registers itself with the host, and each destructor takes its own entry out
        // again. Without that the host would be left with a pointer to a destroyed oscillator to
        // notify.
        stk::SineWave copy (sine);
        EXPECT_EQ (host.getSampleRateAlerts().size(), 2u);
    }
    EXPECT_TRUE (host.getSampleRateAlerts().empty());
}

TEST (SineWaveTest, FrameTickWritesOneChannel)
{
    stk::DSPHost host;
    stk::SineWave sine (&host);
    // A quarter of the 2048-entry table per sample, so the three frames land on entries 0, 512 and
    // 1024.
    sine.setRate (512.0);
    // In this constructor the fill value comes first, then frames and channels. The 9.0 left in
    // channel 1 shows that only channel 0 is written.
    stk::StkFrames frames (9.0, 3, 2);
    sine.tick (frames, 0);
    EXPECT_EQ (frames (0, 0), 0.0);
    EXPECT_EQ (frames (1, 0), 1.0);
    EXPECT_NEAR (frames (2, 0), 0.0, 1e-15);
    EXPECT_EQ (frames (2, 1), 9.0);
    EXPECT_EQ (sine.lastOut(), frames (2, 0));
}

//==============================================================================
TEST (Random15Test, SeededSequenceAndBipolarScale)
{
    // state = state * 1103515245 + 12345 (mod 2^32), result = bits 16..30.
    const int expected[] = { 21468, 9988, 22117, 3498, 16927, 16045, 19741, 12122 };

    stk::seedRandom15 (12345);
    for (int e : expected)
        EXPECT_EQ (stk::random15(), e);

    stk::seedRandom15 (12345);
    // The scale is value / 16384 - 1: 21468 gives 0.310302734375 and 9988 gives -0.390380859375.
    EXPECT_EQ (stk::randomBipolar(), 0.310302734375);
    EXPECT_EQ (stk::randomBipolar(), -0.390380859375);
}

TEST (Random15Test, ValuesTakenInOneStepAreTheNextValuesOfTheSequence)
{
    // The same sequence as above: three values taken at once, then the fourth from the generator.
    const int expected[] = { 21468, 9988, 22117, 3498, 16927, 16045, 19741, 12122 };

    stk::seedRandom15 (12345);
    // Reserves three values in one call: the shared generator moves past them, and the returned
    // state is the one before the first. The caller therefore steps the state before reading each
    // value, and the generator continues with the fourth.
    uint32_t state = stk::takeRandom15 (3);
    for (int i = 0; i < 3; ++i)
    {
        state = stk::nextRandom15State (state);
        EXPECT_EQ (stk::random15Of (state), expected[i]);
    }
    EXPECT_EQ (stk::random15(), expected[3]);

    // Skipping ahead lands where as many single steps land, for counts with every bit pattern.
    EXPECT_EQ (stk::random15Of (stk::advanceRandom15State (12345u, 6)), expected[5]);
    EXPECT_EQ (stk::advanceRandom15State (777u, 0), 777u);

    for (const uint32_t steps : { 1u, 2u, 37u, 512u, 1024u, 65535u, 1000003u })
    {
        // Unsigned 32-bit arithmetic wraps modulo 2^32, so plain single steps serve as the
        // reference for the jump.
        uint32_t stepped = 777u;
        for (uint32_t i = 0; i < steps; ++i)
            stepped = stk::nextRandom15State (stepped);
        EXPECT_EQ (stk::advanceRandom15State (777u, steps), stepped) << steps << " steps";
    }
}

TEST (NoiseTest, UsesTheSharedSeededGeneratorAndStaysBelowOne)
{
    stk::DSPHost host;
    stk::seedRandom15 (12345);
    stk::Noise noise (&host);                       // an explicit seed is not overwritten
    EXPECT_EQ (noise.tick(), 0.310302734375);
    EXPECT_EQ (noise.lastOut(), 0.310302734375);
    EXPECT_EQ (stk::randomBipolar(), -0.390380859375);  // same stream as the noise
    // The third value of the sequence, 22117 / 16384 - 1, because the direct randomBipolar() call
    // consumed the second. Code that draws from the shared generator in between shifts what the
    // noise produces.
    EXPECT_EQ (noise.tick(), 0.34991455078125);

    // The whole 15-bit cycle of results: every value in [-1, 1 - 2/32768] and both ends reached.
    double lo = 1.0, hi = -1.0;
    for (int i = 0; i < 1 << 18; ++i)
    {
        const double v = noise.tick();
        lo = std::min (lo, v);
        hi = std::max (hi, v);
    }
    EXPECT_EQ (lo, -1.0);
    // The largest 15-bit result, 32767, maps to 32767 / 16384 - 1, so +1.0 itself cannot occur; 0
    // maps to exactly -1.0.
    EXPECT_EQ (hi, 1.0 - 2.0 / 32768.0);

    noise.setLastOut (0.125);
    EXPECT_EQ (noise.lastOut(), 0.125);
}

//==============================================================================
TEST (OnePoleTest, LowPassAndSinglePrecisionHighPass)
{
    stk::DSPHost host;
    OnePoleLP lp (&host);
    OnePoleHP hp (&host);
    // The high-pass pole is the float nearest 0.9, so 1 - pole is about 0.10000002 rather than
    // 0.1. That is why its first state differs from the low-pass output in the eighth decimal.
    lp.pole = 0.9;
    hp.pole = 0.9f;

    const double input[] = { 1.0, 0.5, -1.0, 0.3 };
    // LP: state = 0.1 x + 0.9 state. HP: the same step in double, stored as float; out = x - state.
    const double lpOut[] = { 0.09999999999999998, 0.13999999999999996, 0.025999999999999995, 0.05339999999999999 };
    const float hpOut[] = { 0.8999999761581421f, 0.35999995470046997f, -1.0260000228881836f, 0.24660000205039978f };
    const float hpState[] = { 0.10000002384185791f, 0.14000003039836884f, 0.026000000536441803f, 0.053400009870529175f };

    for (int i = 0; i < 4; ++i)
    {
        // Compared exactly, so a change of precision or rounding in either filter fails. For the
        // second input the low-pass gives 0.1 * 0.5 + 0.9 * 0.1 = 0.14, and the high-pass 0.5 -
        // 0.14 = 0.36.
        EXPECT_EQ (lp.tick (input[i]), lpOut[i]);
        EXPECT_EQ (hp.tick ((float) input[i]), hpOut[i]);
        // The state is checked after each tick because it feeds the next one; a rounding
        // difference there would carry on into later outputs.
        EXPECT_EQ (hp.state, hpState[i]);
    }
}
