// A full disk and a Presets folder mounted read-only: every operation that cannot write says so
// as the browser's messages do, keeps every preset byte for byte and leaves no temporary file,
// and Delete asks before it deletes anything for good. Each runs in a child with the file system
// of its own (a tmpfs filled to the last byte, or the folder bound read-only).
#include "presets/ManagerTestSupport.h"
#include "presets/DragDescriptions.h"
#include "presets/TreeRefresh.h"
#include "presets/VolumeTestSupport.h"
#include "BrowserTestSupport.h"

#include <fcntl.h>
#include <unistd.h>

using namespace k562test;

namespace
{
    // Fills the file system that holds folder until not one more byte goes in.
    void fillUp (const juce::File& folder)
    {
        const int fd = ::open (folder.getChildFile ("filler").getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE (fd, 0);
        std::vector<char> block (4096, 'f');
        for (size_t size = block.size(); size > 0; size /= 2)
            while (::write (fd, block.data(), size) == (ssize_t) size) {}
        ::close (fd);
    }

    juce::File droppedFile (const juce::File& home)   { return documentsOf (home).getChildFile ("Dropped/ext.K562Preset"); }

    // The presets every case works on, and a file to drop from outside the Presets folder.
    void writeFixture (const juce::File& home)
    {
        const auto presets = getPresetFolder();
        for (const auto& [path, regen] : { std::pair { "Lead.K562Preset", 1.0 }, { "Sub/Pad.K562Preset", 2.0 }, { "A/p.K562Preset", 3.0 } })
        {
            const auto file = presets.getChildFile (path);
            const auto chunk = chunkOf (stateXml ("K562", { { PluginIds::regen, regen } }));
            ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk() && file.replaceWithData (chunk.getData(), chunk.getSize()));
        }
        makeTree (droppedFile (home).getParentDirectory(), { "ext.K562Preset" });
    }

    class UnwritableCase : public ManagerTest
    {
    public:
        void TestBody() override {}

        int run()
        {
            SetUp();
            const bool full = childVariant() == "full disk";
            if (full)
                writeFixture (home);

            const auto presetsBefore = snapshot (folder);
            if (full)
                fillUp (documentsOf (home));

            auto& m = makeManager();
            m.toggleBrowser();   // shows the browser with no panel open

            using Messages = std::vector<Message>;
            auto expectSaid = [this] (const char* what, const Messages& expected)
            {
                EXPECT_EQ (messages, expected) << what;
                messages.clear();
            };

            showFolder (folder);
            selectRowNamed ("Lead.K562Preset");
            m.overwriteSelectedPreset();
            expectSaid ("overwrite", { { "Error whilst saving", "Couldn't overwrite the selected preset!" } });

            m.savePresetAs ("Another");
            expectSaid ("Save as", { { "Save Preset", "Couldn't write the preset file." } });

            saveDefaultSize (processor->presetFiles, 1400.0f, 851.0f);
            expectSaid ("Set Default Size", {});

            auto& tree = m.getTree();
            auto* sub = findItemByPath (dynamic_cast<MTreeViewItem*> (tree.getRootItem()), folder.getChildFile ("Sub").getFullPathName());
            EXPECT_NE (sub, nullptr);
            if (sub != nullptr)
            {
                {
                    ScopedShift shift;
                    sub->itemDropped (dragOf (makeFilesDragDescription ({ folder.getChildFile ("A/p.K562Preset").getFullPathName() }), &tree), 0);
                    expectSaid ("copy a preset", { { "Copy Preset", "Some files could not be copied." } });
                    sub->itemDropped (dragOf (makeFolderDragDescription (folder.getChildFile ("A").getFullPathName()), &tree), 0);
                    expectSaid ("copy a folder", { { "Copy Folder", "Copy failed. Check permissions or disk." } });
                }
                sub->filesDropped ({ droppedFile (home).getFullPathName() }, 0);
                expectSaid ("import", { { "Import Preset", "Some files could not be copied." } });

                if (! full)
                {
                    sub->itemDropped (dragOf (makeFilesDragDescription ({ folder.getChildFile ("A/p.K562Preset").getFullPathName() }), &tree), 0);
                    expectSaid ("move a preset", { { "Move Preset", "Some files could not be moved." } });

                    showFolder (folder);
                    selectRowNamed ("Lead.K562Preset");
                    m.renameSelected ("Moved");
                    expectSaid ("rename a preset", { { "Rename Preset", "Could not rename preset." } });

                    showFolder (folder.getChildFile ("Sub"));
                    m.renameSelected ("Moved");
                    expectSaid ("rename a folder", { { "Rename Folder", "Could not rename folder." } });

                    showFolder (folder);
                    m.createNewFolder();
                    EXPECT_FALSE (Access::renamePanel (m).isVisible());
                }
            }

            // No trash can take the preset: the user is asked before it would go for good.
            pumpMessages (30);
            showFolder (folder);
            selectRowNamed ("Lead.K562Preset");
            m.confirmDelete();
            Access::deletePanel (m).onConfirm();
            EXPECT_TRUE (Access::deletePanel (m).isVisible());
            EXPECT_TRUE (folder.getChildFile ("Lead.K562Preset").existsAsFile());
            Access::deletePanel (m).onCancel();
            expectSaid ("delete", {});

            EXPECT_EQ (differences (presetsBefore, snapshot (folder)).joinIntoString (", "), "");
            TearDown();
            return 0;
        }
    };

    const ChildCaseRegistration unwritableCase { "unwritable-case", [] { UnwritableCase c; return c.run(); } };
}

class UnwritableVolumeTest : public FreshHomeTest {};

TEST_F (UnwritableVolumeTest, AFullDiskKeepsEveryPresetAndSaysSo)
{
    K562_REQUIRE_CHILD_MOUNTS();
    const Sentinels sentinels (home);
    const auto outcome = runOnOwnVolume ("unwritable-case", home, 1L << 20, { { "K562_CHILD_VARIANT", "full disk" } });
    EXPECT_TRUE (outcome.passed()) << outcome.describe();
    EXPECT_EQ (sentinels.changed().joinIntoString (", "), "");
}

TEST_F (UnwritableVolumeTest, AReadOnlyPresetsFolderKeepsEveryPresetAndSaysSo)
{
    K562_REQUIRE_CHILD_MOUNTS();
    const Sentinels sentinels (home);
    makeProcessor();   // which makes the Presets folder with its Default preset
    writeFixture (home);

    const auto outcome = runOnOwnVolume ("unwritable-case", home, 0, { { "K562_CHILD_VARIANT", "read-only" } }, { getPresetFolder() });
    EXPECT_TRUE (outcome.passed()) << outcome.describe();
    EXPECT_EQ (sentinels.changed().joinIntoString (", "), "");
}
