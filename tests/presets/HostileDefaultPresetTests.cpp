// Whatever sits at the Default preset's path, a new instance neither hangs nor crashes, applies
// nothing it cannot trust, and leaves the thing exactly as it was. Each instance is built in a
// child process with a time limit, since a failure here hangs at open or read.
#include "support/ChildRun.h"
#include "support/ProcessorTestSupport.h"
#include "presets/PresetFiles.h"
#include "processor/PluginIds.h"

#include <sys/stat.h>

using namespace k562test;

namespace
{
    constexpr float regenDefault = 0.31f;

    // Builds an instance (which applies the Default preset) and asks for "Set Default Size";
    // nothing hostile may be applied, so Regen keeps its default.
    int buildInstance()
    {
        auto p = makeProcessor();
        saveDefaultSize (p->presetFiles, 1400.0f, 851.0f);
        const float regen = valueOf (*p, PluginIds::regen);
        return std::abs (regen - regenDefault) < 1e-3f ? 0 : 3;   // nothing was applied
    }

    const ChildCaseRegistration registration { "build-instance", buildInstance };

    // What is at a path, without following links: its type, link target and bytes.
    juce::String describe (const juce::File& file)
    {
        struct stat info {};
        if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
            return "nothing";
        if (S_ISLNK (info.st_mode))
            return "link to " + file.getLinkedTarget().getFullPathName();
        if (S_ISFIFO (info.st_mode))
            return "fifo";
        if (S_ISDIR (info.st_mode))
            return "folder of " + juce::String (file.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles));
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return "file " + juce::String::toHexString (bytes.getData(), (int) juce::jmin ((size_t) 64, bytes.getSize()))
             + " size " + juce::String ((juce::int64) bytes.getSize()) + " hash " + juce::String::toHexString ((juce::int64) std::hash<std::string> {} (std::string (static_cast<const char*> (bytes.getData()), bytes.getSize())));
    }

    struct DefaultCase
    {
        const char* name;
        std::function<void (const juce::File& defaultFile)> setUp;
    };

    juce::MemoryBlock regenChunk (float regen)
    {
        return chunkOf (stateXml ("K562", { { PluginIds::regen, (double) regen } }));
    }
}

class HostileDefaultPreset : public FreshHomeTest, public ::testing::WithParamInterface<DefaultCase>
{
protected:
    juce::File presetFolder() const { return home.getChildFile ("Documents/Quorvane/K562 Talven Drosk/Presets"); }
};

TEST_P (HostileDefaultPreset, IsLeftExactlyAsItWasAndNothingHangs)
{
    const auto defaultFile = presetFolder().getChildFile ("Default.K562Preset");
    ASSERT_TRUE (presetFolder().createDirectory());
    GetParam().setUp (defaultFile);
    const auto before = describe (defaultFile);

    const auto outcome = runChildCase ("build-instance", {}, 20000);
    EXPECT_TRUE (outcome.passed()) << outcome.describe();
    EXPECT_EQ (describe (defaultFile), before);
}

INSTANTIATE_TEST_SUITE_P (Presets, HostileDefaultPreset, ::testing::Values (
    DefaultCase { "LinkToDevZero",     [] (const juce::File& f) { ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (f, false)); } },
    DefaultCase { "LinkToDevUrandom",  [] (const juce::File& f) { ASSERT_TRUE (juce::File ("/dev/urandom").createSymbolicLink (f, false)); } },
    DefaultCase { "Fifo",              [] (const juce::File& f) { ASSERT_EQ (::mkfifo (f.getFullPathName().toRawUTF8(), 0644), 0); } },
    DefaultCase { "EmptyFolder",       [] (const juce::File& f) { ASSERT_TRUE (f.createDirectory()); } },
    DefaultCase { "BrokenLink",        [] (const juce::File& f) { ASSERT_TRUE (f.getSiblingFile ("gone").createSymbolicLink (f, false)); } },
    DefaultCase { "LinkToAFolder",     [] (const juce::File& f) { f.getSiblingFile ("elsewhere").createDirectory();
                                                                  ASSERT_TRUE (f.getSiblingFile ("elsewhere").createSymbolicLink (f, false)); } },
    DefaultCase { "FileOverTheSizeCap", [] (const juce::File& f)
    {
        auto chunk = regenChunk (8.0f);
        chunk.append (std::string (2u << 20, ' ').data(), 2u << 20);
        ASSERT_TRUE (f.replaceWithData (chunk.getData(), chunk.getSize()));
    } }),
    [] (const auto& info) { return std::string (info.param.name); });

class DefaultPresetPath : public FreshHomeTest
{
protected:
    juce::File presetFolder() const { return home.getChildFile ("Documents/Quorvane/K562 Talven Drosk/Presets"); }
    juce::File defaultFile() const  { return presetFolder().getChildFile ("Default.K562Preset"); }
};

// A folder that cannot be listed scans as empty: the Default preset is then looked for at its
// exact path, found there, applied, and not replaced.
TEST_F (DefaultPresetPath, AnUnlistedDefaultIsAppliedAndNotReplaced)
{
    presetFolder().createDirectory();
    const auto chunk = regenChunk (8.0f);
    ASSERT_TRUE (defaultFile().replaceWithData (chunk.getData(), chunk.getSize()));

    auto p = makeProcessor();
    const auto paths = ensureDefaultPresetExists (p->presetFiles, {});   // what an unlistable folder scans as
    EXPECT_TRUE (paths.contains (defaultFile().getFullPathName()));

    juce::MemoryBlock after;
    ASSERT_TRUE (defaultFile().loadFileAsData (after));
    EXPECT_EQ (after, chunk);

    // The same through the real folder with its listing permission taken away. (Running as root
    // the folder stays listable; the file must be untouched either way.)
    ASSERT_EQ (::chmod (presetFolder().getFullPathName().toRawUTF8(), 0300), 0);
    auto q = makeProcessor();
    ::chmod (presetFolder().getFullPathName().toRawUTF8(), 0755);
    after.reset();
    ASSERT_TRUE (defaultFile().loadFileAsData (after));
    EXPECT_EQ (after, chunk);
    EXPECT_NEAR (valueOf (*q, PluginIds::regen), 8.0f, 1e-3);
}

TEST_F (DefaultPresetPath, ALinkToARegularPresetIsFollowed)
{
    presetFolder().createDirectory();
    const auto target = home.getChildFile ("mine.K562Preset");
    const auto chunk = regenChunk (6.5f);
    ASSERT_TRUE (target.replaceWithData (chunk.getData(), chunk.getSize()));
    ASSERT_TRUE (target.createSymbolicLink (defaultFile(), false));

    auto p = makeProcessor();
    EXPECT_NEAR (valueOf (*p, PluginIds::regen), 6.5f, 1e-3);
}

TEST_F (DefaultPresetPath, SetDefaultSizeRewritesACraftedFileFromACleanTree)
{
    presetFolder().createDirectory();
    juce::MemoryOutputStream crafted;
    juce::Base64::convertFromBase64 (crafted, "VkMyIUIAAAA8SzU2Mj50PEVYVFJBIGlkPSJxdl9rNTYyX3dpZHRoIiB2YWx1ZT0iMTAwMSI+PHgvPjwvRVhUUkE+PC9LNTYyPgA=");
    ASSERT_TRUE (defaultFile().replaceWithData (crafted.getData(), crafted.getDataSize()));

    auto p = makeProcessor();
    saveDefaultSize (p->presetFiles, 1400.0f, 851.0f);

    juce::MemoryBlock after;
    ASSERT_TRUE (defaultFile().loadFileAsData (after));
    auto xml = juce::AudioProcessor::getXmlFromBinary (after.getData(), (int) after.getSize());
    ASSERT_NE (xml, nullptr);

    // The width node with a child was not ours, so it is gone and the standard size comes in
    // its place; no text and no child survive.
    ASSERT_EQ (xml->getNumChildElements(), 2);
    for (auto* node : xml->getChildIterator())
    {
        EXPECT_TRUE (node->hasTagName ("EXTRA"));
        EXPECT_EQ (node->getNumChildElements(), 0);
    }
    EXPECT_EQ (xml->getChildByAttribute ("id", PluginIds::width)->getDoubleAttribute ("value"), 1001.0);
    EXPECT_EQ (xml->getChildByAttribute ("id", PluginIds::height)->getDoubleAttribute ("value"), 609.0);
}
