// Copies and imports take only what could be loaded as a preset: a FIFO, a device behind a link,
// a folder holding either, or a file over the loading cap is refused with a message and leaves
// nothing behind. Each case runs in a child with a time limit (a copy that opened a FIFO would
// hang there) on a small volume of its own (one that read a device would fill only that).
#include "BrowserTestSupport.h"
#include "presets/DragDescriptions.h"
#include "presets/PresetCopy.h"
#include "presets/VolumeTestSupport.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

using namespace k562test;

namespace
{
    using Messages = std::vector<std::pair<juce::String, juce::String>>;

    const juce::String refused { PresetCopy::refusedMessage };

    juce::File presets()                  { return getPresetFolder(); }
    juce::File at (const juce::String& p) { return presets().getChildFile (p); }
    // A folder beside Presets, so these files come from outside the browser's own tree. An empty
    // name gives the "Dropped" folder itself.
    juce::File dropped (const char* name) { return presets().getParentDirectory().getChildFile ("Dropped").getChildFile (name); }

    unsigned long long freeBytes()
    {
        // Zeroed first, so a failed call yields 0 free bytes rather than leftover memory.
        struct statvfs info {};
        ::statvfs (presets().getFullPathName().toRawUTF8(), &info);
        // The cast comes before the product, which keeps the multiplication in the wide unsigned
        // type.
        return (unsigned long long) info.f_bavail * info.f_frsize;
    }

    // Returns void because ASSERT_* needs that. A failed assertion ends only this helper, and the
    // calling case carries on.
    void makeFifo (const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0644), 0) << file.getFullPathName();
    }

    void makeFile (const juce::File& file, size_t bytes)
    {
        file.getParentDirectory().createDirectory();
        const std::string text (bytes, 'x');
        ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));
    }

    // One case of the table. The variant is both the key the child looks its case up by and the
    // label in failure output. An empty expected list means that no message may appear at all.
    struct Drop
    {
        const char* variant;
        std::function<void()> setUp;
        std::function<void (BrowserTree&)> act;
        const char* shouldArrive;   // in B, or nullptr when nothing may
        Messages expected;
    };

    // Shift is held only while the drop runs, which makes a drag within the browser a copy instead
    // of a move.
    void shiftDrop (BrowserTree& browser, const juce::var& description)
    {
        ScopedShift shift;
        browser.node ("B")->itemDropped (dragOf (description, &browser.tree), 0);
    }

    // The parent walks this table for the names and the child runs the entry it is given. The
    // lambdas resolve their paths only when called, so they use the child's Presets folder. The
    // oversized file has 1048576 + 100 = 1048676 bytes, the accepted ones 3000.
    const Drop drops[] = {
        { "fifo preset", [] { makeFifo (at ("A/pipe.K562Preset")); },
          [] (BrowserTree& b) { shiftDrop (b, makeFilesDragDescription ({ at ("A/pipe.K562Preset").getFullPathName() })); },
          nullptr, { { "Copy Preset", refused } } },
        { "folder holding a fifo", [] { makeFile (at ("A/Inner/x.K562Preset"), 100); makeFifo (at ("A/Inner/pipe.K562Preset")); },
          [] (BrowserTree& b) { shiftDrop (b, makeFolderDragDescription (at ("A/Inner").getFullPathName())); },
          nullptr, { { "Copy Folder", refused } } },
        { "folder holding a device link", [] { makeFile (at ("A/Inner/x.K562Preset"), 100);
                                               // The link is created at the argument and points to
                                               // the object it is called on. Reading /dev/zero
                                               // never reaches an end.
                                               juce::File ("/dev/zero").createSymbolicLink (at ("A/Inner/zero.K562Preset"), true); },
          [] (BrowserTree& b) { shiftDrop (b, makeFolderDragDescription (at ("A/Inner").getFullPathName())); },
          nullptr, { { "Copy Folder", refused } } },
        { "fifo dropped from outside", [] { makeFifo (dropped ("pipe.K562Preset")); },
          [] (BrowserTree& b) { b.node ("B")->filesDropped ({ dropped ("pipe.K562Preset").getFullPathName() }, 0); },
          nullptr, { { "Import Preset", refused } } },
        { "link to a device dropped", [] { dropped ("").createDirectory();
                                           // The folder has to be made here, since no makeFile or
                                           // makeFifo call creates it on the way.
                                           juce::File ("/dev/zero").createSymbolicLink (dropped ("zero.K562Preset"), true); },
          [] (BrowserTree& b) { b.node ("B")->filesDropped ({ dropped ("zero.K562Preset").getFullPathName() }, 0); },
          nullptr, { { "Import Preset", refused } } },
        { "file over the cap dropped", [] { makeFile (dropped ("big.K562Preset"), (1u << 20) + 100); },
          [] (BrowserTree& b) { b.node ("B")->filesDropped ({ dropped ("big.K562Preset").getFullPathName() }, 0); },
          nullptr, { { "Import Preset", refused } } },
        { "preset dropped", [] { makeFile (dropped ("fine.K562Preset"), 3000); },
          [] (BrowserTree& b) { b.node ("B")->filesDropped ({ dropped ("fine.K562Preset").getFullPathName() }, 0); },
          "fine.K562Preset", {} },
        { "link to a preset dropped", [] { makeFile (dropped ("fine.K562Preset"), 3000);
                                           dropped ("fine.K562Preset").createSymbolicLink (dropped ("link.K562Preset"), true); },
          [] (BrowserTree& b) { b.node ("B")->filesDropped ({ dropped ("link.K562Preset").getFullPathName() }, 0); },
          "link.K562Preset", {} },
    };

    // In the child: the Presets folder lies on the child's own small volume.
    int copyCase()
    {
        const auto variant = childVariant();
        const auto* drop = std::find_if (std::begin (drops), std::end (drops), [&] (const Drop& d) { return variant == d.variant; });
        if (drop == std::end (drops))
            return 90;

        // The files must exist before the browser is built, so that its nodes are made from the
        // finished folders.
        makeTree ({ "A/", "B/" });
        drop->setUp();
        BrowserTree browser;
        RecordedMessages messages;
        // Measured after the setup, so that the files made there don't count as written by the
        // drop.
        const auto freeBefore = freeBytes();

        drop->act (browser);

        EXPECT_EQ (messages.calls, drop->expected);
        // Searches recursively and includes folders, so even an empty folder left in B counts as
        // an arrival.
        const auto arrived = at ("B").findChildFiles (juce::File::findFilesAndDirectories, true, "*");
        if (drop->shouldArrive == nullptr)
        {
            EXPECT_TRUE (arrived.isEmpty()) << arrived[0].getFullPathName();
            // Allows 64 KiB for bookkeeping: 50000 bytes fewer still pass, 100000 fewer fail.
            // Adding on the left avoids an unsigned subtraction that could wrap.
            EXPECT_GE (freeBytes() + 64 * 1024, freeBefore);   // nothing was written
        }
        else
        {
            EXPECT_EQ (arrived.size(), 1);
            const auto copy = at ("B").getChildFile (drop->shouldArrive);
            EXPECT_TRUE (copy.existsAsFile());
            // existsAsFile follows links, so this separate check proves that a dropped link
            // arrives as a real file under the link's name.
            EXPECT_FALSE (copy.isSymbolicLink());
            EXPECT_EQ (copy.getSize(), 3000);
        }
        return 0;
    }

    // The name must match the one passed to runOnOwnVolume below.
    const ChildCaseRegistration copyCaseRegistration { "copy-refusal", copyCase };
}

class CopyRefusalTest : public FreshHomeTest {};

TEST_F (CopyRefusalTest, OnlyWhatCouldBeLoadedIsCopiedAndNothingHangs)
{
    K562_REQUIRE_CHILD_MOUNTS();
    const Sentinels sentinels (home);

    for (const auto& drop : drops)
    {
        // 8L << 20 is 8388608 bytes, enough for the oversized file and a copy of it, so lack of
        // space can't pass for a refusal. Each variant has its own child, so a hanging one doesn't
        // stop the rest.
        const auto outcome = runOnOwnVolume ("copy-refusal", home, 8L << 20, { { "K562_CHILD_VARIANT", drop.variant } }, {}, 20000);
        EXPECT_TRUE (outcome.passed()) << drop.variant << ": " << outcome.describe();
        EXPECT_EQ (sentinels.changed().joinIntoString (", "), "") << drop.variant;
    }
}
