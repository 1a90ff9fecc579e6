// The favourites file is shared by instances in different processes: stars set at the same time
// by two of them are all kept, and the file is only ever replaced whole.
#include "BrowserTestSupport.h"
#include "presets/FavoritesFile.h"
#include "support/ChildRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>

using namespace k562test;

namespace
{
    constexpr int starsPerProcess = 40;

    // One instance's list, starring its own presets one click at a time from a given moment on.
    int starForty()
    {
        const auto settings = FavoritesFile::open();
        MListBoxModel model;
        model.settings = settings.get();
        model.loadFavorites();

        const auto prefix = childEnvironment ("K562_CHILD_PREFIX");
        for (int i = 0; i < starsPerProcess; ++i)
            model.rows.add (juce::File ("/presets/" + juce::String (prefix) + " " + juce::String (i) + ".K562Preset"));

        const auto start = juce::Time (std::stoll (childEnvironment ("K562_CHILD_START")));
        while (juce::Time::getCurrentTime() < start)
            juce::Thread::sleep (1);

        for (int row = 0; row < starsPerProcess; ++row)
            model.toggleFavorite (row);
        return 0;
    }

    const ChildCaseRegistration starFortyCase { "star-forty", starForty };

    ino_t inodeOf (const juce::File& file)
    {
        struct stat info {};
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_ino : 0;
    }
}

class FavoritesLockTest : public FreshHomeTest {};

TEST_F (FavoritesLockTest, TwoProcessesStarringAtOnceKeepEveryStar)
{
    for (int run = 0; run < 5; ++run)
    {
        FavoritesFile::location().deleteFile();
        const auto start = std::to_string ((juce::Time::getCurrentTime() + juce::RelativeTime::milliseconds (400)).toMilliseconds());

        ChildOutcome first, second;
        std::thread a ([&] { first = runChildCase ("star-forty", { { "K562_CHILD_PREFIX", "A" }, { "K562_CHILD_START", start } }); });
        std::thread b ([&] { second = runChildCase ("star-forty", { { "K562_CHILD_PREFIX", "B" }, { "K562_CHILD_START", start } }); });
        a.join();
        b.join();
        ASSERT_TRUE (first.passed()) << first.describe();
        ASSERT_TRUE (second.passed()) << second.describe();

        const auto settings = FavoritesFile::open();
        const auto stored = FavoritesFile::parse (settings->getValue (FavoritesFile::key));
        EXPECT_EQ (stored.size(), 2 * starsPerProcess) << "run " << run;
        for (int i = 0; i < starsPerProcess; ++i)
            for (auto* prefix : { "A", "B" })
                EXPECT_TRUE (stored.contains ("/presets/" + juce::String (prefix) + " " + juce::String (i) + ".K562Preset"))
                    << "run " << run << ": " << prefix << " " << i;
    }
}

TEST_F (FavoritesLockTest, EveryChangeReplacesTheFileWholeAndLeavesNothingBeside)
{
    const auto settings = FavoritesFile::open();
    MListBoxModel model;
    model.settings = settings.get();

    model.addFavorite ("/presets/one.K562Preset");
    const auto file = FavoritesFile::location();
    const auto firstText = file.loadFileAsString();

    // A reader that opened the file then still has all of it afterwards: a new file takes the
    // old one's place, the old one is never written into.
    const int reader = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY);
    ASSERT_GE (reader, 0);

    // Another instance's star, written behind this one's back, is kept by this one's change.
    {
        const auto other = FavoritesFile::open();
        FavoritesFile::change (*other, [] (juce::StringArray& list) { list.add ("/presets/two.K562Preset"); });
    }
    model.addFavorite ("/presets/three.K562Preset");

    EXPECT_EQ (model.favorites, juce::StringArray ({ "/presets/one.K562Preset", "/presets/two.K562Preset", "/presets/three.K562Preset" }));
    struct stat held {};
    ASSERT_EQ (::fstat (reader, &held), 0);
    EXPECT_NE (inodeOf (file), held.st_ino);
    std::string seen ((size_t) held.st_size, '\0');
    EXPECT_EQ (::pread (reader, seen.data(), seen.size(), 0), (ssize_t) seen.size());
    ::close (reader);
    EXPECT_EQ (juce::String (seen), firstText);
    auto beside = file.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false, "*");
    beside.removeAllInstancesOf (file);
    beside.removeAllInstancesOf (file.getSiblingFile (file.getFileName() + ".lock"));
    EXPECT_TRUE (beside.isEmpty()) << beside[0].getFullPathName();

    // The file is a settings file as before, readable by any instance.
    const auto reread = FavoritesFile::open();
    EXPECT_EQ (FavoritesFile::parse (reread->getValue (FavoritesFile::key)), model.favorites);
}
