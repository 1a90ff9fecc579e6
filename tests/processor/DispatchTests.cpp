/*
 * Changes parameters on a prepared processor and reads back the settings they produce in the delay
 * section, the reverb section and the output stage, mostly without processing audio. The fixture
 * builds a new processor for each test, but the rows of a case table share one, so a row starts
 * from what the row before left behind. Parameters that work as a group, such as tempo,
 * sub-division and rhythm, are checked through the derived result. Timer callbacks are called by
 * hand, so no test waits for a real timer.
 */
#include "support/ProcessorTestSupport.h"
#include "processor/PluginIds.h"

using namespace k562test;

namespace
{
    constexpr double rate = 48000.0;

    class DispatchTest : public FreshHomeTest
    {
    protected:
        // The base class sets up first, so the processor is created in the environment it
        // provides. The processor is prepared here, so tests start with the parameters already
        // sent once.
        void SetUp() override
        {
            FreshHomeTest::SetUp();
            p = makeProcessor();
            p->prepareToPlay (rate, 512);
        }

        void set (const juce::String& id, float v) { setValue (*p, id, v); }
        K_571& delay()  { return p->getDelaySection(); }
        K_573& reverb() { return p->getReverbSection(); }
        stk::BBDelay& chip (int c) { return delay().getChip (c); }

        std::unique_ptr<PluginProcessor> p;
    };

    // One parameter value and the setting it must lead to. The getter receives the processor
    // because some settings are only marked as pending by the parameter and have to be applied
    // before they can be read.
    struct SettingCase
    {
        const juce::String* id;
        float value;
        std::function<double (PluginProcessor&)> setting;
        double expected;
    };
}

TEST_F (DispatchTest, EveryParameterReachesItsSetting)
{
    using namespace PluginIds;
    auto& d = delay();
    auto& r = reverb();
    // Values are given in the parameter's own units and the expected ones in the setting's. Regen
    // 5 becomes 0.5 * 0.25 = 0.125 in the chip but stays a plain 0 to 1 amount in the section,
    // where 8 reads 0.8. Decay 5 gives 0.5 * 0.995 + 0.05 = 0.5475. An attack of 300 arrives as 70
    // and a knee of 10 as 2. Ducker modes are stored one lower than the parameter, since parameter
    // value 0 means off.
    const SettingCase cases[] = {
        { &regen, 5.0f, [&] (PluginProcessor&) { return chip (0).getRegen(); }, 0.5 * 0.25 },
        { &regen, 8.0f, [&] (PluginProcessor&) { return chip (1).getRegen(); }, 0.8 * 0.25 },
        { &regen, 8.0f, [&] (PluginProcessor&) { return (double) d.getRegenRaw(); }, 0.8 },
        { &modDepth, 5.0f, [&] (PluginProcessor&) { return chip (0).getModDepth(); }, 0.5 },
        { &modDepth, 10.0f, [&] (PluginProcessor&) { return chip (1).getModDepth(); }, 1.0 },
        { &modRate, 2.5f, [&] (PluginProcessor&) { return chip (0).getModRate(); }, 2.5 },
        { &modRate, 2.5f, [&] (PluginProcessor&) { return chip (0).getLfoRate(); }, 2.5 * 2048.0 / rate },
        { &texture, 3.0f, [&] (PluginProcessor&) { return chip (1).getTexture(); }, 0.3 },
        { &bbdPhase, 1.0f, [&] (PluginProcessor&) { return d.getPolarityFlip() ? 1.0 : 0.0; }, 1.0 },
        { &noiseLevel, -20.0f, [&] (PluginProcessor&) { return (double) chip (0).getNoiseLevel(); }, -20.0 },
        { &noiseSwitch, 0.0f, [&] (PluginProcessor&) { return chip (1).getNoiseOn(); }, 0.0 },
        { &bbdType, 1.0f, [&] (PluginProcessor& q) { q.getDelaySection().applyPendingChipType(); return (double) chip (0).type; }, 1.0 },
        { &bbdSat, 3.0f, [&] (PluginProcessor&) { return (double) d.getSaturation().getAmount(); }, 0.3 },
        { &damping, 2000.0f, [&] (PluginProcessor&) { return r.getPlate().dampingHz.load(); }, 2000.0 },
        { &decay, 5.0f, [&] (PluginProcessor&) { return (double) r.getDecayRaw(); }, (double) (0.5f * 0.995f + 0.05f) },
        { &decay, 10.0f, [&] (PluginProcessor&) { return (double) r.getDecayRaw(); }, (double) (1.0f * 0.995f + 0.05f) },
        { &diffOne, 70.0f, [&] (PluginProcessor&) { return r.getPlate().decayDiffusion1.load(); }, 0.63 },
        { &diffTwo, 50.0f, [&] (PluginProcessor&) { return r.getPlate().decayDiffusion2.load(); }, 0.45 },
        { &plateSize, 2.0f, [&] (PluginProcessor& q) { q.getReverbSection().applyPendingPlateSize(); return r.getPlate().size; }, (double) 1.3f },
        { &plateSize, 0.0f, [&] (PluginProcessor& q) { q.getReverbSection().applyPendingPlateSize(); return r.getPlate().size; }, (double) 0.3f },
        { &revSat, 5.0f, [&] (PluginProcessor&) { return (double) r.getSaturation().getAmount(); }, 0.5 },
        { &outSat, 10.0f, [&] (PluginProcessor& q) { return (double) q.getOutputSaturation().getAmount(); }, 1.0 },
        { &duckingThreshold, -20.0f, [&] (PluginProcessor&) { return r.getDucker (1).threshold.load(); }, -20.0 },
        { &duckingThreshold, -30.0f, [&] (PluginProcessor& q) { return q.getOutDucker (0).threshold.load(); }, -30.0 },
        { &duckingRelease, 50.0f, [&] (PluginProcessor&) { return d.getDucker (0).releaseMs.load(); }, 50.0 },
        { &duckingRatio, 4.0f, [&] (PluginProcessor& q) { return q.getOutDucker (1).ratio.load(); }, 4.0 },
        { &duckingAttack, 300.0f, [&] (PluginProcessor&) { return r.getDucker (0).attackMs.load(); }, 70.0 },
        { &duckingKnee, 10.0f, [&] (PluginProcessor&) { return d.getDucker (1).knee.load(); }, 2.0 },
        { &duckingMode, 1.0f, [&] (PluginProcessor& q) { return (double) q.getOutDucker (0).mode.load(); }, 0.0 },
        { &duckingMode, 2.0f, [&] (PluginProcessor&) { return (double) r.getDucker (0).mode.load(); }, 1.0 },
        { &duckingMode, 3.0f, [&] (PluginProcessor&) { return (double) d.getDucker (1).mode.load(); }, 2.0 },
        { &oversampling, 1.0f, [&] (PluginProcessor& q) { return q.getOversampler().isEnabled() ? 1.0 : 0.0; }, 1.0 },
        { &oversampling, 1.0f, [&] (PluginProcessor&) { return d.getOversampler().getLatency(); }, 49.0 },
        { &oversampling, 1.0f, [&] (PluginProcessor&) { return r.getOversampler().getLatency(); }, 49.0 },
        { &oversampling, 1.0f, [&] (PluginProcessor& q) { return q.getLatencySamples(); }, 147.0 },
        { &preDelay, 100.0f, [&] (PluginProcessor&) { return r.getPlate().getPreDelaySeconds(); }, 0.1 },
    };

    for (const auto& c : cases)
    {
        set (*c.id, c.value);
        EXPECT_NEAR (c.setting (*p), c.expected, 1e-6) << *c.id << " = " << c.value;
    }
}

TEST_F (DispatchTest, MixesReachTheirSmoothers)
{
    set (PluginIds::bbdMix, 50.0f);
    // The parameter only sets the smoother's target. Advancing by one second of samples lets it
    // arrive, so the final value can be compared tightly.
    delay().advanceMix ((int) rate);
    EXPECT_NEAR (delay().getMixValue(), 0.5, 1e-9);
}

struct TimingCase { float lock, tempo, clockRate, subDivision, rhythm, expectedRate; double expectedPeriod; };

TEST_F (DispatchTest, DelayTimingFollowsItsWholeGroup)
{
    // Sub-division 2 leaves the tempo as it is, and each step up doubles the rate. Rhythm 2
    // multiplies the rate by 1.5 and rhythm 1 by two thirds. The period is 60 / rate: a free 300
    // at sub-division 0 gives 300 / 4 = 75, so 60 / 75 = 0.8 s.
    const TimingCase cases[] = {
        { 1, 120, 120, 2, 0, 120, 0.5 },          // 1/4 at 120 bpm
        { 1, 120, 120, 3, 0, 240, 0.25 },         // 1/8
        { 1, 120, 120, 2, 2, 180, 1.0 / 3.0 },    // triplet
        { 1, 120, 120, 2, 1, 80, 0.75 },          // dotted
        { 0, 120, 120, 4, 0, 480, 0.125 },        // free clock rate, 1/16
        { 0, 60, 300, 0, 0, 75, 0.8 },            // free, 1/1
        { 1, 4000, 120, 2, 0, 3000, 0.02 },       // tempo clamped to 3000
    };

    for (const auto& c : cases)
    {
        // Storing the tempo sends nothing by itself. It has to come before the parameter changes,
        // whose dispatch reads it and works out the rate.
        p->hostTempo.store (c.tempo);
        set (PluginIds::clockRate, c.clockRate);
        set (PluginIds::bbdTimeSign, c.subDivision);
        set (PluginIds::bbdRythm, c.rhythm);
        set (PluginIds::bbdLockToDaw, c.lock);
        EXPECT_NEAR (p->effectiveClockRate.load(), c.expectedRate, 1e-2) << c.tempo << " " << c.subDivision << " " << c.rhythm;
        EXPECT_NEAR (chip (0).getDelayTime(), c.expectedPeriod, 1e-5);
        EXPECT_NEAR (chip (1).getDelayTime(), c.expectedPeriod, 1e-5);
    }
}

// 11 lies below the lower tempo limit of 20, so the period is 60 / 20 = 3 s.
TEST_F (DispatchTest, LockedDelayBeforeAnyHostTempoRunsAtTheSlowestRate)
{
    set (PluginIds::bbdLockToDaw, 1.0f);     // hostTempo still holds 11
    EXPECT_NEAR (p->effectiveClockRate.load(), 20.0f, 1e-4);
    EXPECT_NEAR (chip (0).getDelayTime(), 3.0, 1e-5);
}

TEST_F (DispatchTest, OffsetsArePercentOfThePeriod)
{
    // 120 bpm makes the period 0.5 s, so offsets of 10 and 20 percent are 0.05 s and 0.1 s. The
    // offsets follow the period, not a fixed time.
    p->hostTempo.store (120.0);
    set (PluginIds::bbdLockToDaw, 1.0f);
    set (PluginIds::offsetL, 10.0f);
    set (PluginIds::offsetR, 20.0f);
    EXPECT_NEAR (delay().getOffsetSeconds (0), 0.05f, 1e-6);
    EXPECT_NEAR (delay().getOffsetSeconds (1), 0.1f, 1e-6);
}

struct PreDelayCase { float lock, tempo, preDelay, subDivision, rhythm; float expected; };

TEST_F (DispatchTest, PreDelayFollowsItsWholeGroup)
{
    // When locked, the beat is 60000 / tempo in ms, 500 at 120 bpm, and the preDelay value has no
    // part in it. Rhythm 2 multiplies by 0.75 (375) and rhythm 1 by 1.5 (750). The first factor
    // differs from the delay's, where rhythm 2 shortens the period to two thirds. At 40 bpm the
    // beat of 1500 is cut to 1000.
    const PreDelayCase cases[] = {
        { 1, 120, 0, 2, 0, 500 }, { 1, 120, 0, 3, 0, 250 }, { 1, 120, 0, 2, 2, 375 }, { 1, 120, 0, 2, 1, 750 },
        { 1, 40, 0, 2, 0, 1000 },      // the beat is limited to 1000 ms before the factors
        { 0, 120, 100, 3, 0, 50 },     // the sub-division also scales the free pre-delay
        { 0, 120, 100, 2, 0, 100 },
    };

    for (const auto& c : cases)
    {
        p->hostTempo.store (c.tempo);
        set (PluginIds::preDelay, c.preDelay);
        set (PluginIds::revTimeSign, c.subDivision);
        set (PluginIds::revRythm, c.rhythm);
        set (PluginIds::revLockToDaw, c.lock);
        EXPECT_NEAR (p->effectivePreDelay.load(), c.expected, 1e-3);
        EXPECT_NEAR (reverb().getPlate().getPreDelaySeconds(), c.expected / 1000.0, 1e-6);
    }
}

TEST_F (DispatchTest, FilterGroupsDeriveTheirEdgesFromAllMembers)
{
    // Bandwidth pulls both edges towards each other by the same d: the low-pass drops to 8000 -
    // 1662.5 and the high-pass rises to 1000 + 1662.5. Changing one of the three parameters
    // therefore moves both filters.
    set (PluginIds::bbdLpf, 8000.0f);
    set (PluginIds::bbdHpf, 1000.0f);
    set (PluginIds::bbdBw, 5.0f);                  // k = 0.5: d = 0.475 * 7000 * 0.5 = 1662.5
    EXPECT_NEAR (delay().getLowPass().getFrequency (0), 6337.5f, 0.01);
    EXPECT_NEAR (delay().getHighPass().getFrequency (1), 2662.5f, 0.01);

    // Without narrowing, the high-pass edge is the bare parameter value, so the neutral and the
    // restored edge can be read directly.
    set (PluginIds::bbdBw, 0.0f);
    p->setControlEnabled (PluginIds::bbdHpf, 0);    // neutral: 5 Hz at once
    EXPECT_NEAR (delay().getHighPass().getFrequency (0), 5.0f, 1e-4);
    p->setControlEnabled (PluginIds::bbdHpf, 1);
    EXPECT_NEAR (delay().getHighPass().getFrequency (0), 1000.0f, 1e-3);

    set (PluginIds::revLpf, 10000.0f);
    set (PluginIds::revHpf, 10.0f);
    // The reverb uses the factor 0.4 where the delay uses 0.475, so the two groups need their own
    // expected values.
    set (PluginIds::revBandwidth, 5.0f);            // k = 0.5: d = 0.4 * 9990 * 0.5 = 1998
    EXPECT_NEAR (reverb().getPlate().lowPassHz, 8002.0, 0.01);
    EXPECT_NEAR (reverb().getPlate().highPassHz, 2008.0, 0.01);
}

struct RoutingCase { float mode, position; int delayOn, reverbOn; bool outOn; };

TEST_F (DispatchTest, DuckingRoutingFollowsPositionAndMode)
{
    // Position 0 ducks the delay, 1 the reverb, 2 both and 3 the output. Mode 0 switches ducking
    // off whatever the position.
    const RoutingCase cases[] = {
        { 1, 0, 1, 0, false }, { 1, 1, 0, 1, false }, { 1, 2, 1, 1, false }, { 1, 3, 0, 0, true },
        { 3, 3, 0, 0, true },  { 0, 3, 0, 0, false }, { 0, 2, 0, 0, false },
    };

    for (const auto& c : cases)
    {
        // From one row to the next just one of the two values changes, so the routing must be
        // worked out again when either of them does.
        set (PluginIds::duckingPos, c.position);
        set (PluginIds::duckingMode, c.mode);
        EXPECT_EQ (delay().getDuckingActive(), c.delayOn) << c.mode << "/" << c.position;
        EXPECT_EQ (reverb().getDuckingActive(), c.reverbOn) << c.mode << "/" << c.position;
        EXPECT_EQ (p->isOutDuckingActive(), c.outOn) << c.mode << "/" << c.position;
    }
}

TEST_F (DispatchTest, ControlSwitchesGiveNeutralSettingsAndRestoreTheRealOnes)
{
    using namespace PluginIds;
    // These are the real values that must come back after a switch is turned on again. bbdLpf and
    // bbdHpf are not set, so their 8000 and 1000 are what the processor starts with.
    set (offsetL, 10.0f); set (offsetR, 15.0f); set (texture, 4.0f); set (modDepth, 5.0f); set (bbdSat, 6.0f);
    set (preDelay, 200.0f); set (damping, 3000.0f); set (revSat, 4.0f); set (outSat, 3.0f);
    set (revLpf, 6000.0f); set (revHpf, 200.0f);

    struct Case { const juce::String* id; std::function<double()> setting; double neutral, real; };
    // Neutral is not zero throughout: filters move to the edge of their range instead, such as
    // 20000 for a low-pass and 5 for the delay's high-pass. The real offset of 0.05 is 10 percent
    // of a 0.5 s period.
    const Case cases[] = {
        { &offsetL, [&] { return (double) delay().getOffsetSeconds (0); }, 0.0, 0.05 },
        { &offsetR, [&] { return (double) delay().getOffsetSeconds (1); }, 0.0, 0.075 },
        { &texture, [&] { return chip (0).getTexture(); }, 0.0, 0.4 },
        { &modDepth, [&] { return chip (1).getModDepth(); }, 0.0, 0.5 },
        { &bbdSat, [&] { return (double) delay().getSaturation().getAmount(); }, 0.0, 0.6 },
        { &bbdLpf, [&] { return (double) delay().getLowPass().getFrequency (0); }, 20000.0, 8000.0 },
        { &bbdHpf, [&] { return (double) delay().getHighPass().getFrequency (0); }, 5.0, 1000.0 },
        { &preDelay, [&] { return reverb().getPlate().getPreDelaySeconds(); }, 0.0, 0.2 },
        { &damping, [&] { return reverb().getPlate().dampingHz.load(); }, 15000.0, 3000.0 },
        { &revSat, [&] { return (double) reverb().getSaturation().getAmount(); }, 0.0, 0.4 },
        { &revLpf, [&] { return reverb().getPlate().lowPassHz.load(); }, 10000.0, 6000.0 },
        { &revHpf, [&] { return reverb().getPlate().highPassHz.load(); }, 10.0, 200.0 },
        { &outSat, [&] { return (double) p->getOutputSaturation().getAmount(); }, 0.0, 0.3 },
    };

    // Narrowing would shift the reverb's edges away from the plain parameter values: at bandwidth
    // 5, d = 0.4 * 5800 * 0.5 = 1160 and the low-pass would read 4840 instead of 6000.
    set (revBandwidth, 0.0f);
    for (const auto& c : cases)
    {
        EXPECT_TRUE (p->isControlEnabled (*c.id));
        p->setControlEnabled (c.id->toUpperCase(), 0);          // ids compared ignoring case
        EXPECT_FALSE (p->isControlEnabled (*c.id));
        EXPECT_NEAR (c.setting(), c.neutral, 1e-4) << *c.id << " off";
        // The parameter itself was not touched while the control was off, so switching on must
        // bring the real value back without a new set.
        p->setControlEnabled (*c.id, 1);
        EXPECT_NEAR (c.setting(), c.real, 1e-4) << *c.id << " on";
    }

    // BW switched off means no narrowing.
    set (bbdBw, 5.0f);
    p->setControlEnabled (bbdBw, 0);
    EXPECT_NEAR (delay().getLowPass().getFrequency (0), 8000.0f, 1e-3);
    p->setControlEnabled (bbdBw, 1);
    EXPECT_NEAR (delay().getLowPass().getFrequency (0), 6337.5f, 0.01);

    set (revBandwidth, 5.0f);
    p->setControlEnabled (revBandwidth, 0);
    EXPECT_NEAR (reverb().getPlate().lowPassHz, 6000.0, 1e-3);

    EXPECT_TRUE (p->isControlEnabled (regen));
    p->setControlEnabled (regen, 0);                             // not a switched control
    EXPECT_TRUE (p->isControlEnabled (regen));
}

TEST_F (DispatchTest, LatencyCountsTheOversamplersInUse)
{
    struct Case { float os, bbd, rev, parallel; int latency; };
    // Each oversampler in use adds 49 samples. In series the sections add up, so both plus the
    // output give 147. In parallel the two run side by side and count once, which gives 98. The
    // output's 49 remain even with both sections off.
    const Case cases[] = {
        { 0, 1, 1, 0, 0 }, { 1, 1, 1, 0, 147 }, { 1, 0, 1, 0, 98 }, { 1, 0, 0, 0, 49 },
        { 1, 1, 1, 1, 98 }, { 1, 1, 0, 1, 98 }, { 1, 0, 0, 1, 49 }, { 0, 1, 1, 1, 0 },
    };

    for (const auto& c : cases)
    {
        set (PluginIds::bbdPower, c.bbd);
        set (PluginIds::revPower, c.rev);
        set (PluginIds::processingType, c.parallel);
        set (PluginIds::oversampling, c.os);
        EXPECT_EQ (p->getLatencySamples(), c.latency) << c.os << c.bbd << c.rev << c.parallel;
    }
}

TEST_F (DispatchTest, ResetAndBypassMuteBothSections)
{
    set (PluginIds::regen, 5.0f);
    delay().timerCallback (2);                   // recovered
    reverb().timerCallback (2);
    ASSERT_EQ (chip (0).getGate(), 1.0f);
    ASSERT_GT (reverb().getPlate().decay, 0.0);

    set (PluginIds::reset, 1.0f);
    EXPECT_EQ (chip (0).getGate(), 0.0f);
    EXPECT_EQ (reverb().getPlate().decay, 0.0);

    // Both sections must recover first, or the zero left by the previous mute would pass for a new
    // one.
    delay().timerCallback (2);
    reverb().timerCallback (2);
    set (PluginIds::reset, 0.0f);                // the change back mutes too
    EXPECT_EQ (chip (1).getGate(), 0.0f);

    delay().timerCallback (2);
    set (PluginIds::bypass, 1.0f);
    EXPECT_EQ (chip (0).getGate(), 0.0f);
}

TEST_F (DispatchTest, PrepareResendsEverythingButResetAndBypass)
{
    delay().timerCallback (2);
    // Written behind the parameter's back, so the value can return only if prepareToPlay sends it
    // again from the parameter itself. 0.31 is the value the parameter holds, which gives 0.031 *
    // 0.25 in the chip.
    p->parameterValues[ParamSlot::regen].store (0.0f);   // forget what was sent
    p->prepareToPlay (96000.0, 256);
    EXPECT_NEAR (p->getParameterValue (ParamSlot::regen), 0.31f, 1e-6);
    EXPECT_NEAR (chip (0).getRegen(), 0.031 * 0.25, 1e-7);
    EXPECT_EQ (chip (0).getGate(), 1.0f);                // no restart of the mute
    EXPECT_NEAR (p->getParameterValue (ParamSlot::bbdHpf), 1000.0f, 1e-3);   // the clamped default replaced
}

TEST_F (DispatchTest, ModifiedMarkCountsOnlyUserAndHostChanges)
{
    // Marking works only between start and stop. The last lines of the test change a parameter
    // after the stop and expect no mark.
    p->startModifiedMarkTimer();

    set (PluginIds::reset, 1.0f);
    EXPECT_FALSE (p->modifiedMarkPending.load());

    // Control switches change settings and preparing re-sends the parameters, but neither is an
    // edit by the user or the host.
    p->setControlEnabled (PluginIds::texture, 0);
    p->prepareToPlay (rate, 512);
    EXPECT_FALSE (p->modifiedMarkPending.load());

    set (PluginIds::regen, 2.0f);
    EXPECT_TRUE (p->modifiedMarkPending.load());

    // The parameter change only raises a flag. The timer callback then writes the mark into the
    // state, notes that it is shown and clears the flag.
    p->timerCallback (0);
    EXPECT_EQ ((int) p->findStateValue (PluginIds::redDotState, PluginIds::EXTRA).getValue(), 1);
    EXPECT_TRUE (p->modifiedMarkShown.load());
    EXPECT_FALSE (p->modifiedMarkPending.load());

    // Setting the mark back to 0 by hand makes a needless second write visible.
    p->setStateValue (0, PluginIds::redDotState, PluginIds::EXTRA);
    p->timerCallback (0);                                  // nothing new: nothing written
    EXPECT_EQ ((int) p->findStateValue (PluginIds::redDotState, PluginIds::EXTRA).getValue(), 0);

    p->stopModifiedMarkTimer();
    set (PluginIds::regen, 3.0f);
    EXPECT_FALSE (p->modifiedMarkPending.load());
}
