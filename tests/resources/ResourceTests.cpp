// The embedded resource set: every listed image is there under juceaide's name, decodes to its
// listed size and cuts into whole frames (or holds them one by one); the embedded bytes are what
// the generator draws.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "BinaryData.h"
#include "controls/ArtworkStore.h"
#include "resources/ResourceTable.h"

namespace
{
    using k562resources::ImageSpec;

    // juceaide's rule for the names our files have: the dot becomes an underscore, and a name
    // that would start with a digit gets an underscore in front.
    juce::String resourceName (const char* fileName)
    {
        auto name = juce::String (fileName).replaceCharacter ('.', '_');
        return juce::CharacterFunctions::isDigit (name[0]) ? "_" + name : name;
    }

    struct Embedded
    {
        const char* data = nullptr;
        int size = 0;
    };

    Embedded find (const ImageSpec& spec)
    {
        Embedded e;
        const auto stored = k562resources::storedFileName (spec);
        e.data = BinaryData::getNamedResource (resourceName (stored.c_str()).toRawUTF8(), e.size);
        return e;
    }

    // Frame f of the image as a reader sees it, decoded on its own.
    juce::Image frameOf (const ImageSpec& spec, int f)
    {
        const auto e = find (spec);
        return Artwork::decode ({ e.data, e.size, &spec }, f);
    }

    juce::uint32 wordAt (const Embedded& e, int offset)
    {
        return juce::ByteOrder::littleEndianInt (e.data + offset);
    }
}

TEST (Resources, EveryImageIsEmbeddedUnderItsNameWithItsFileName)
{
    for (const auto& spec : k562resources::imageSpecs)
    {
        SCOPED_TRACE (spec.fileName);
        const auto e = find (spec);
        ASSERT_NE (e.data, nullptr);
        EXPECT_GT (e.size, 0);
        const auto stored = k562resources::storedFileName (spec);
        EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (resourceName (stored.c_str()).toRawUTF8()), stored.c_str());
    }
    // The images and the two typefaces, nothing else.
    EXPECT_EQ (BinaryData::namedResourceListSize, k562resources::numImages + 2);
    EXPECT_EQ (juce::String (BinaryData::_K562_background_DR_png, 4).substring (1), "PNG");
}

TEST (Resources, EveryImageDecodesToItsListedSizeAndWholeFrames)
{
    for (const auto& spec : k562resources::imageSpecs)
    {
        SCOPED_TRACE (spec.fileName);
        EXPECT_EQ (spec.height % spec.frames, 0) << "a band would be left over below the last frame";
        const auto e = find (spec);

        if (spec.storage == k562resources::wholeImage)
        {
            const auto image = juce::ImageFileFormat::loadFrom (e.data, (size_t) e.size);
            ASSERT_TRUE (image.isValid());
            EXPECT_EQ (image.getWidth(), spec.width);
            EXPECT_EQ (image.getHeight(), spec.height);
            EXPECT_TRUE (image.hasAlphaChannel());
            continue;
        }

        // Frame by frame: the header names the frame count, the offsets run from the end of the
        // header to the end of the resource without gaps, and each frame is a PNG of the frame size.
        const int header = k562resources::FrameFile::headerSize (spec.frames);
        ASSERT_GE (e.size, header);
        EXPECT_EQ (juce::String (e.data, 8), "K562FRMS");
        EXPECT_EQ ((int) wordAt (e, 8), spec.frames);
        EXPECT_EQ ((int) wordAt (e, 12), header);
        EXPECT_EQ ((int) wordAt (e, 12 + 4 * spec.frames), e.size);
        for (int f = 0; f < spec.frames; ++f)
        {
            const auto begin = wordAt (e, 12 + 4 * f), end = wordAt (e, 16 + 4 * f);
            ASSERT_LT (begin, end) << f;
            const bool png = spec.storage == k562resources::frameByFrame;
            EXPECT_EQ (juce::String (e.data + begin + 1, 3) == "PNG", png) << f;
            const auto frame = png ? juce::ImageFileFormat::loadFrom (e.data + begin, end - begin) : frameOf (spec, f);
            ASSERT_TRUE (frame.isValid()) << f;
            EXPECT_EQ (frame.getWidth(), spec.width) << f;
            EXPECT_EQ (frame.getHeight(), spec.frameHeight()) << f;
            EXPECT_TRUE (frame.hasAlphaChannel()) << f;
        }
    }
}

TEST (Resources, TheLongStripsAreStoredFrameByFrame)
{
    // A strip of 100 frames or more would decode to megabytes of which one frame is on screen.
    for (const auto& spec : k562resources::imageSpecs)
        EXPECT_EQ (k562resources::isStoredByFrame (spec), spec.frames >= 100) << spec.fileName;
}

TEST (Resources, TwoFrameImagesDifferBetweenOffAndOn)
{
    // Off above, on below: a lit frame that looks like the unlit one would be a broken switch.
    for (const auto& spec : k562resources::imageSpecs)
    {
        if (spec.frames != 2)
            continue;
        SCOPED_TRACE (spec.fileName);
        const auto off = frameOf (spec, 0), on = frameOf (spec, 1);
        const int h = spec.frameHeight();
        int differing = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < spec.width; ++x)
            {
                const auto p = off.getPixelAt (x, y), q = on.getPixelAt (x, y);
                const int d = std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen())
                            + std::abs (p.getBlue() - q.getBlue()) + std::abs (p.getAlpha() - q.getAlpha());
                differing += d > 60 ? 1 : 0;
            }
        EXPECT_GT (differing, spec.width * h / 50);
    }
}

TEST (Resources, TheGeneratorWritesTheEmbeddedBytesAgain)
{
    // A second run of the generator must reproduce every embedded image byte for byte: the
    // artwork depends on nothing but its code, its seed and the embedded typeface.
    const auto folder = juce::File::createTempFile ("artwork");
    ASSERT_TRUE (folder.createDirectory());
    juce::ChildProcess generator;
    ASSERT_TRUE (generator.start (juce::StringArray { K562_ARTWORK_TOOL, folder.getFullPathName(), K562_MAIN_FONT_FILE }));
    generator.readAllProcessOutput();
    ASSERT_TRUE (generator.waitForProcessToFinish (120000));
    ASSERT_EQ (generator.getExitCode(), 0u);

    for (const auto& spec : k562resources::imageSpecs)
    {
        SCOPED_TRACE (spec.fileName);
        juce::MemoryBlock written;
        ASSERT_TRUE (folder.getChildFile (k562resources::storedFileName (spec)).loadFileAsData (written));
        const auto e = find (spec);
        EXPECT_TRUE (written == juce::MemoryBlock (e.data, (size_t) e.size));
    }
    folder.deleteRecursively();
}

TEST (Resources, PicturesStayClearWhereTheyOverlapOtherPictures)
{
    // Places, in frame pixels, that must stay fully transparent in every frame: the clip lamp
    // lies under the star field, the routing icons under the In sliders' lower corner (at either
    // side of the main panel), the knobs inside the saturation and level rings, and the printed
    // plate numbers above the plate selector.
    struct Case { const char* file; juce::Rectangle<int> clear; };
    const Case cases[] = {
        { "STARS.png",          { 208, 188, 87, 87 } },
        { "SLDR_GRN_L.png",     { 95, 190, 18, 26 } },
        { "SLDR_BLU_L.png",     { 101, 190, 13, 26 } },
        { "CIRC_RED_BIG.png",   { 66, 64, 120, 120 } },
        { "CIRC_TRQ_BIG.png",   { 66, 64, 120, 120 } },
        { "CIRC_WHT_small.png", { 44, 43, 90, 90 } },
        { "KNB_tripos.png",     { 16, 0, 40, 34 } },
        { "KNB_tripos.png",     { 162, 0, 40, 34 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        const auto& spec = *std::find_if (std::begin (k562resources::imageSpecs), std::end (k562resources::imageSpecs),
                                          [&] (auto& s) { return juce::String (s.fileName) == c.file; });
        int opaque = 0;
        for (int f = 0; f < spec.frames; ++f)
        {
            const auto frame = frameOf (spec, f);
            for (int y = c.clear.getY(); y < c.clear.getBottom(); ++y)
                for (int x = c.clear.getX(); x < c.clear.getRight(); ++x)
                    opaque += frame.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        }
        EXPECT_EQ (opaque, 0);
    }
}
