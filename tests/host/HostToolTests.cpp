// The command-line host as a user runs it: every mistake is one line and a non-zero exit, and
// nothing is written then.
#include "HostTestSupport.h"

using namespace hosttest;

class HostToolTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        folder = home.getChildFile ("work");
        folder.createDirectory();
    }

    juce::File folder;
};

TEST_F (HostToolTest, MistakesGiveOneLineAndWriteNothing)
{
    ASSERT_TRUE (folder.getChildFile ("notaudio.wav").replaceWithText ("this is not a WAV file"));

    const juce::StringArray cases[] = {
        { "render", "/no/such/bundle.vst3", "out.wav" },
        { "render", bundlePath, "notaudio.wav", "out.wav" },
        { "render", bundlePath, "missing.wav", "out.wav" },
        { "render", bundlePath, "out.wav", "--set", "No Such Knob=3" },
        { "render", bundlePath, "out.wav", "--set", "Regen=loud" },
        { "render", bundlePath, "out.wav", "--set", "Regen" },
        { "render", bundlePath, "out.wav", "--rate", "fast" },
        { "render", bundlePath, "out.wav", "--block", "0" },
        { "render", bundlePath, "out.wav", "--seconds" },
        { "render", bundlePath, "nowhere/out.wav" },
        { "state", "save", bundlePath, "out.wav", "--set", "Nothing=1" },
        { "state", "load", bundlePath, "missing.state" },
        { "frobnicate" },
    };

    for (const auto& arguments : cases)
    {
        const auto outcome = runHostTool (arguments, folder);
        const auto lines = juce::StringArray::fromLines (outcome.output.trim());
        EXPECT_NE (outcome.exitCode, 0) << arguments.joinIntoString (" ");
        EXPECT_EQ (lines.size(), 1) << outcome.output;
        EXPECT_TRUE (outcome.output.startsWith ("k562host: ")) << outcome.output;
        EXPECT_FALSE (folder.getChildFile ("out.wav").exists()) << arguments.joinIntoString (" ");
    }
}

TEST_F (HostToolTest, RendersAndKeepsState)
{
    auto rendered = runHostTool ({ "render", bundlePath, "out.wav", "--set", "BBD Mix=60", "--set", "BBD LPF=5k",
                               "--seconds", "1", "--rate", "44100", "--block", "128", "--tempo", "90" }, folder);
    ASSERT_EQ (rendered.exitCode, 0) << rendered.output;
    EXPECT_TRUE (rendered.output.contains (folder.getChildFile ("out.wav").getFullPathName()));

    juce::AudioBuffer<float> audio;
    double rate = 0;
    juce::String error;
    ASSERT_TRUE (vsthost::readWav (folder.getChildFile ("out.wav"), audio, rate, error)) << error;
    EXPECT_EQ (rate, 44100.0);
    EXPECT_EQ (audio.getNumSamples(), 44100);
    EXPECT_GT (audio.getMagnitude (0, audio.getNumSamples()), 0.01f);

    auto saved = runHostTool ({ "state", "save", bundlePath, "preset.state", "--set", "Regen=7.25",
                            "--set", "Ducking Pos=OUT", "--set", "BBD Sub Div=1/16" }, folder);
    ASSERT_EQ (saved.exitCode, 0) << saved.output;
    auto loaded = runHostTool ({ "state", "load", bundlePath, "preset.state" }, folder);
    ASSERT_EQ (loaded.exitCode, 0) << loaded.output;
    EXPECT_TRUE (loaded.output.contains ("7.25")) << loaded.output;
    EXPECT_TRUE (loaded.output.containsWholeWord ("OUT")) << loaded.output;
    EXPECT_TRUE (loaded.output.contains ("1/16")) << loaded.output;

    auto info = runHostTool ({ "info", bundlePath }, folder);
    ASSERT_EQ (info.exitCode, 0);
    EXPECT_TRUE (info.output.contains ("Mono in, Mono out: accepted"));
    EXPECT_TRUE (info.output.contains ("Stereo in, Mono out: refused"));
    EXPECT_TRUE (info.output.contains ("parameters (59)"));
}
