// The checks of the one way in for state bytes that the processor's restore, the Default preset
// and the preset browser share.
#include "support/ProcessorTestSupport.h"
#include "presets/StateChunk.h"

using namespace k562test;

TEST (StateChunk, ValuesMustBeOneFiniteNumber)
{
    // What JUCE writes for a number passes; anything else, or anything around it, does not.
    for (const char* text : { "0", "17.1", "-0.5", "7.", ".5", "1e-05", "2.5E+3", "+3", "0.31000000238418579" })
        EXPECT_TRUE (StateChunk::isFiniteNumber (text)) << text;

    for (const char* text : { "", "nan", "NaN", "inf", "-inf", "1e999", "-1e400", "0x10", " 7", "7 ", "5abc",
                              "+", ".", "e5", "5e", "1e+", "--1", "1.2.3" })
        EXPECT_FALSE (StateChunk::isFiniteNumber (text)) << "\"" << text << "\"";
}

class StateChunkFile : public FreshHomeTest {};

TEST_F (StateChunkFile, ReadsRegularFilesUpToTheCapOnly)
{
    const auto file = home.getChildFile ("preset.K562Preset");
    juce::MemoryBlock data;

    // The largest chunk the cap admits (header, text, terminating NUL) is read whole.
    juce::MemoryBlock largest (StateChunk::maxBytes + 9, true);
    ASSERT_TRUE (file.replaceWithData (largest.getData(), largest.getSize()));
    ASSERT_TRUE (StateChunk::readFile (file, data));
    EXPECT_EQ (data.getSize(), largest.getSize());

    juce::MemoryBlock tooLarge (StateChunk::maxBytes + 10, true);
    ASSERT_TRUE (file.replaceWithData (tooLarge.getData(), tooLarge.getSize()));
    EXPECT_FALSE (StateChunk::readFile (file, data));
    EXPECT_EQ (data.getSize(), 0u);

    EXPECT_FALSE (StateChunk::readFile (home, data));                              // a folder
    EXPECT_FALSE (StateChunk::readFile (home.getChildFile ("missing"), data));     // nothing
    EXPECT_FALSE (StateChunk::readFile (juce::File ("/dev/zero"), data));          // a device
}
