// The command-line host as a user runs it: every mistake is one line and a non-zero exit, and
// nothing is written then.
#include "HostTestSupport.h"

using namespace hosttest;

class HostToolTest : public HostTest
{
protected:
    void SetUp() override
    {
        // The base class must run first, since it sets the home folder that the work folder is
        // made in.
        HostTest::SetUp();
        folder = home.getChildFile ("work");
        folder.createDirectory();
    }

    juce::File folder;
};

TEST_F (HostToolTest, MistakesGiveOneLineAndWriteNothing)
{
    // This file exists but holds plain text, so its case fails on the content, where the
    // missing.wav case fails on the absent file.
    ASSERT_TRUE (folder.getChildFile ("notaudio.wav").replaceWithText ("this is not a WAV file"));

    // Relative names resolve against the work folder, which is the child's current directory. The
    // failing "state save" names out.wav as its target too, so the one existence check below
    // covers both commands.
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
        // The trim keeps the line break that ends the message out of the count. A silent failure
        // gives no line and is caught as well.
        const auto lines = juce::StringArray::fromLines (outcome.output.trim());
        EXPECT_NE (outcome.exitCode, 0) << arguments.joinIntoString (" ");
        EXPECT_EQ (lines.size(), 1) << outcome.output;
        EXPECT_TRUE (outcome.output.startsWith ("k562host: ")) << outcome.output;
        // The folder is shared by all cases, so a file left by one of them also fails those after
        // it.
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
    // One second at 44100 Hz is not a whole number of 128-sample blocks: 344 blocks make 44032
    // samples and leave 68. The exact length shows that the render is not rounded to full blocks.
    EXPECT_EQ (audio.getNumSamples(), 44100);
    // The magnitude is taken over all channels, so a file of the right length that holds only
    // silence fails here.
    EXPECT_GT (audio.getMagnitude (0, audio.getNumSamples()), 0.01f);

    // Saving and loading run in separate processes and the load is given no --set, so the values
    // it lists have to come from preset.state. They cover a number with two decimals, a named
    // choice and a choice written as a fraction.
    auto saved = runHostTool ({ "state", "save", bundlePath, "preset.state", "--set", "Regen=7.25",
                            "--set", "Ducking Pos=OUT", "--set", "BBD Sub Div=1/16" }, folder);
    ASSERT_EQ (saved.exitCode, 0) << saved.output;
    auto loaded = runHostTool ({ "state", "load", bundlePath, "preset.state" }, folder);
    ASSERT_EQ (loaded.exitCode, 0) << loaded.output;
    EXPECT_TRUE (loaded.output.contains ("7.25")) << loaded.output;
    // The whole-word match keeps a longer word that contains OUT from passing.
    EXPECT_TRUE (loaded.output.containsWholeWord ("OUT")) << loaded.output;
    EXPECT_TRUE (loaded.output.contains ("1/16")) << loaded.output;

    auto info = runHostTool ({ "info", bundlePath }, folder);
    ASSERT_EQ (info.exitCode, 0);
    EXPECT_TRUE (info.output.contains ("Mono in, Mono out: accepted"));
    EXPECT_TRUE (info.output.contains ("Stereo in, Mono out: refused"));
    EXPECT_TRUE (info.output.contains ("parameters (59)"));
}

// The plug-in's own chunk, wrapped as the host stores a VST3 component's state.
static juce::MemoryBlock hostStateAround (const juce::MemoryBlock& componentChunk)
{
    juce::XmlElement state ("VST3PluginState");
    // MemoryBlock's own encoding puts the size and a dot ahead of the data and uses a different
    // alphabet order from standard Base64. chunkFromBase64 below reads the standard form, so the
    // two are not interchangeable.
    state.createNewChildElement ("IComponent")->addTextElement (componentChunk.toBase64Encoding());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);
    return block;
}

static juce::MemoryBlock chunkFromBase64 (const char* text)
{
    juce::MemoryOutputStream out;
    juce::Base64::convertFromBase64 (out, text);
    return out.getMemoryBlock();
}

// Chunks that crashed the built module or poisoned its parameters, restored through the host in
// a process of its own: the load succeeds, nothing prints as "nan", and a sound chunk still applies.
TEST_F (HostToolTest, HostileComponentStatesLoadWithoutHarm)
{
    // Written out by hand in JUCE's binary XML layout: "VC2!", a 4-byte length, the text and a
    // closing zero byte that the length leaves out. The text has 6 + 26000 x 3 + 26000 x 4 + 7 =
    // 182013 bytes, so the chunk has 182022.
    juce::MemoryBlock deep;
    {
        juce::String text ("<K562>");
        for (int i = 0; i < 26000; ++i) text << "<a>";
        for (int i = 0; i < 26000; ++i) text << "</a>";
        text << "</K562>";
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        out.writeInt ((int) text.getNumBytesAsUTF8());
        out << text;
        out.writeByte (0);
        deep = out.getMemoryBlock();
    }

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "self-referencing entity", chunkFromBase64 ("VkMyIXcAAAA8P3htbCB2ZXJzaW9uPSIxLjAiPz48IURPQ1RZUEUgSzU2MiBbPCFFTlRJVFkgeCAiJi54OyI+XT48SzU2Mj48UEFSQU0gaWQ9InF2X2s1NjJfazU3MXJlZ2VuX3NsZHIiIHZhbHVlPSImeDsiLz48L0s1NjI+AA==") },
        { "invalid UTF-8", chunkFromBase64 ("VkMyIQsAAAA8SzU2MiBhPSL/AA==") },
        { "NaN under EXTRA nodes", chunkFromBase64 ("VkMyIWwAAAA8SzU2Mj48RVhUUkEgaWQ9InF2X2s1NjJfazU3OG1peF9zbGRyIiB2YWx1ZT0ibmFuIi8+PEVYVFJBIGlkPSJxdl9rNTYyX2s1NzFyZWdlbl9zbGRyIiB2YWx1ZT0ibmFuIi8+PC9LNTYyPgA=") },
        { "26000 levels", deep },
    };

    // Each case overwrites the same file. The checks on the result are EXPECTs, so one failing
    // chunk does not hide the result of the next.
    for (const auto& [name, chunk] : cases)
    {
        const auto state = hostStateAround (chunk);
        ASSERT_TRUE (folder.getChildFile ("hostile.state").replaceWithData (state.getData(), state.getSize()));
        const auto loaded = runHostTool ({ "state", "load", bundlePath, "hostile.state" }, folder);
        // A crash of the child shows up here as 128 + the signal and a hang as -1, each printed
        // with the name of its chunk.
        EXPECT_EQ (loaded.exitCode, 0) << name << ": " << loaded.output;
        // Errors share the pipe with normal output, so a message that comes ahead of "loaded"
        // fails this check.
        EXPECT_TRUE (loaded.output.startsWith ("loaded")) << name << ": " << loaded.output;
        EXPECT_FALSE (loaded.output.containsIgnoreCase ("nan")) << name << ": " << loaded.output;
    }

    // The counterpart to the cases above: a module that passed them by ignoring every state would
    // fail here. The chunk sets a single parameter, and its 7.5 is listed with two decimals.
    juce::XmlElement sound ("K562");
    auto* regen = sound.createNewChildElement ("PARAM");
    regen->setAttribute ("id", "qv_k562_k571regen_sldr");
    regen->setAttribute ("value", "7.5");
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (sound, chunk);
    const auto state = hostStateAround (chunk);
    ASSERT_TRUE (folder.getChildFile ("sound.state").replaceWithData (state.getData(), state.getSize()));
    const auto loaded = runHostTool ({ "state", "load", bundlePath, "sound.state" }, folder);
    ASSERT_EQ (loaded.exitCode, 0) << loaded.output;
    EXPECT_TRUE (loaded.output.contains ("7.50")) << loaded.output;
}
