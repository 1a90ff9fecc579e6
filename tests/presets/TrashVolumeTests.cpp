// Delete puts a preset or a folder into the trash of its own file system, as the desktop's file
// managers do, and never deletes anything for good before the user has been told so: where no
// trash can take the item, the browser asks a second time, naming the permanent deletion. Each
// case runs in a child whose Presets folder lies on a small volume of its own (or whose home
// trash is read-only).
#include "presets/ManagerTestSupport.h"
#include "presets/PresetTrash.h"
#include "presets/VolumeTestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace k562test;

namespace
{
    // Where the Presets folder lies below Documents, the mount point of the child's volume. A
    // trash at the top of a volume records paths relative to that top, so the expected record
    // reads Path=Quorvane/K562%20Talven%20Drosk/Presets/Lead.K562Preset.
    const juce::String presetsFromTop { "Quorvane/K562 Talven Drosk/Presets" };

    // A missing file gives no lines, and reading a juce::StringArray past its end gives an empty
    // string, so an absent record fails the comparisons instead of crashing the child.
    juce::StringArray linesOf (const juce::File& file)
    {
        juce::StringArray lines;
        lines.addLines (file.loadFileAsString());
        return lines;
    }

    juce::String uid()   { return juce::String ((juce::int64) ::getuid()); }

    // The manager's side of a case, run in the child (the fixture there works in the parent's home).
    class TrashCase : public ManagerTest
    {
    public:
        // GoogleTest declares TestBody pure virtual; without this override the fixture could not
        // be created outside a TEST_F.
        void TestBody() override {}

        // The result tells only whether the variant was known (0) or not (90); failed checks do
        // not alter it. An ASSERT inside a helper leaves just that helper, so TearDown still runs.
        int run()
        {
            // GoogleTest's runner does not drive this object, so SetUp and TearDown are called by
            // hand around the case.
            SetUp();
            const auto variant = childVariant();
            const auto top = documentsOf (home);

            // No trash exists on the volume yet, so the delete has to create the per-user folder
            // itself.
            if (variant == ".Trash-uid made")
                expectTrashedInto (top.getChildFile (".Trash-" + uid()), true);
            else if (variant == "shared .Trash with the sticky bit")
            {
                // The leading 1 in 01777 is the sticky bit. With it the shared folder is accepted,
                // and the item goes into a subfolder named after the user's id.
                makeFolder (top.getChildFile (".Trash"), 01777);
                expectTrashedInto (top.getChildFile (".Trash/" + uid()), true);
            }
            else if (variant == "shared .Trash without the sticky bit")
            {
                // Same folder without the sticky bit: it must be passed over for .Trash-uid, and
                // the count below shows that nothing was left in it.
                makeFolder (top.getChildFile (".Trash"), 0777);
                expectTrashedInto (top.getChildFile (".Trash-" + uid()), true);
                EXPECT_EQ (top.getChildFile (".Trash").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
            }
            else if (variant == "shared .Trash is a link")
            {
                // The target gets the mode that is accepted above, so being a link is the only
                // reason to refuse it. It lies outside Documents and therefore off the volume.
                const auto shared = home.getChildFile ("elsewhere/shared");
                makeFolder (shared, 01777);
                EXPECT_TRUE (shared.createSymbolicLink (top.getChildFile (".Trash"), true));
                expectTrashedInto (top.getChildFile (".Trash-" + uid()), true);
                EXPECT_EQ (shared.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
            }
            else if (variant == ".Trash-uid is a link")
            {
                // The link leads into the folder the parent's Sentinels watch, so anything moved
                // through it shows up in the parent's check.
                EXPECT_TRUE (home.getChildFile ("outside").createSymbolicLink (top.getChildFile (".Trash-" + uid()), true));
                expectAskedThenDeletedForGood();
            }
            else if (variant == "read-only home trash")
                expectAskedThenDeletedForGood();
            else
                return 90;

            TearDown();
            return 0;
        }

    private:
        // The mode is set by a separate chmod because the umask would strip bits from the mode of
        // a newly created folder.
        void makeFolder (const juce::File& f, mode_t mode)
        {
            EXPECT_TRUE (f.createDirectory().wasOk());
            EXPECT_EQ (::chmod (f.getFullPathName().toRawUTF8(), mode), 0);
        }

        // Asks for the deletion and gives the first yes. If the panel is visible afterwards, it is
        // putting the second question, the one about deleting for good.
        void deleteRow (MPresetManager& m, const juce::String& fileName)
        {
            showFolder (folder);
            selectRowNamed (fileName);
            m.confirmDelete();
            Access::deletePanel (m).onConfirm();
        }

        // Like deleteRow, but no row is selected after the folder is shown, so the deletion
        // applies to the folder itself.
        void deleteFolder (MPresetManager& m, const juce::File& f)
        {
            showFolder (f);
            m.confirmDelete();
            Access::deletePanel (m).onConfirm();
        }

        // The preset and then a folder go into the given trash, each with its record.
        void expectTrashedInto (const juce::File& trash, bool relativePaths)
        {
            const auto lead = writePreset ("Lead.K562Preset", 1.0f);
            writePreset ("Sub/Pad.K562Preset", 2.0f);
            // Read before the deletion, since the original is gone by the time the trashed file is
            // compared with it.
            const auto leadBytes = bytesOf (lead);
            auto& m = makeManager();

            deleteRow (m, "Lead.K562Preset");
            EXPECT_FALSE (lead.exists());
            EXPECT_EQ (bytesOf (trash.getChildFile ("files/Lead.K562Preset")), leadBytes);
            const auto info = linesOf (trash.getChildFile ("info/Lead.K562Preset.trashinfo"));
            EXPECT_EQ (info[0], "[Trash Info]");
            EXPECT_EQ (info[1], "Path=" + (relativePaths ? presetsFromTop.replace (" ", "%20") : folder.getFullPathName()) + "/Lead.K562Preset");
            // The date differs on each run, so only its key is checked.
            EXPECT_TRUE (info[2].startsWith ("DeletionDate="));

            deleteFolder (m, folder.getChildFile ("Sub"));
            EXPECT_FALSE (folder.getChildFile ("Sub").exists());
            // The folder moves as a whole: its preset stays inside it, and a single record named
            // after the folder covers both.
            EXPECT_TRUE (trash.getChildFile ("files/Sub/Pad.K562Preset").existsAsFile());
            EXPECT_TRUE (trash.getChildFile ("info/Sub.trashinfo").existsAsFile());

            EXPECT_TRUE (messages.empty());
            EXPECT_FALSE (PresetTrash::getTrashFolder().exists());   // the home trash took nothing
            for (auto* panel : { &Access::deletePanel (m) })
                EXPECT_FALSE (panel->isVisible());
        }

        // No trash can take it: the browser asks once more, and only a yes deletes it for good.
        void expectAskedThenDeletedForGood()
        {
            const auto lead = writePreset ("Lead.K562Preset", 1.0f);
            writePreset ("Sub/Pad.K562Preset", 2.0f);
            auto& m = makeManager();
            auto& panel = Access::deletePanel (m);

            deleteRow (m, "Lead.K562Preset");
            EXPECT_TRUE (lead.existsAsFile());
            EXPECT_TRUE (panel.isVisible());
            // A no to the second question must keep the file and also forget the first yes, which
            // the next deleteRow relies on.
            panel.onCancel();
            EXPECT_TRUE (lead.existsAsFile());

            deleteRow (m, "Lead.K562Preset");          // asked again from the start
            EXPECT_TRUE (lead.existsAsFile());
            ASSERT_TRUE (panel.isVisible());
            panel.onConfirm();                          // yes, for good
            EXPECT_FALSE (lead.exists());
            EXPECT_FALSE (panel.isVisible());

            const auto sub = folder.getChildFile ("Sub");
            deleteFolder (m, sub);
            EXPECT_TRUE (sub.getChildFile ("Pad.K562Preset").existsAsFile());
            ASSERT_TRUE (panel.isVisible());
            panel.onConfirm();
            EXPECT_FALSE (sub.exists());
            EXPECT_TRUE (messages.empty());
        }
    };

    // Links the name the parent passes to runOnOwnVolume with this case; the two strings must
    // match. The fixture is built inside the lambda, so it exists only while the case runs.
    const ChildCaseRegistration trashCase { "trash-case", [] { TrashCase c; return c.run(); } };
}

class TrashVolumeTest : public FreshHomeTest {};

TEST_F (TrashVolumeTest, AnItemGoesToTheTrashOfItsOwnVolumeOrIsDeletedOnlyAfterASecondYes)
{
    K562_REQUIRE_CHILD_MOUNTS();
    // Creates the "outside" folder that one variant links to, so it has to exist before any child
    // starts.
    const Sentinels sentinels (home);

    // These strings must equal the ones compared in TrashCase::run; a mismatch ends the child with
    // 90.
    for (auto* variant : { ".Trash-uid made", "shared .Trash with the sticky bit", "shared .Trash without the sticky bit",
                           "shared .Trash is a link", ".Trash-uid is a link" })
    {
        const auto outcome = runOnOwnVolume ("trash-case", home, 4L << 20, { { "K562_CHILD_VARIANT", variant } });
        EXPECT_TRUE (outcome.passed()) << variant << ": " << outcome.describe();
        EXPECT_EQ (sentinels.changed().joinIntoString (", "), "") << variant;
        // This folder is in the home and not on the volume, so it would otherwise survive into the
        // next variant.
        home.getChildFile ("elsewhere").deleteRecursively();
    }
}

TEST_F (TrashVolumeTest, AReadOnlyHomeTrashTakesNothingAndTheUserIsAskedFirst)
{
    K562_REQUIRE_CHILD_MOUNTS();
    const Sentinels sentinels (home);
    const auto trash = home.getChildFile (".local/share/Trash");
    // Both folders are made while the trash is still writable, so a refusal comes from the
    // read-only mount and not from an incomplete trash.
    for (auto* sub : { "files", "info" })
        ASSERT_TRUE (trash.getChildFile (sub).createDirectory().wasOk());

    // Size 0 mounts no volume: the presets share the home's file system, which makes the home
    // trash the one to use.
    const auto outcome = runOnOwnVolume ("trash-case", home, 0, { { "K562_CHILD_VARIANT", "read-only home trash" } }, { trash });
    EXPECT_TRUE (outcome.passed()) << outcome.describe();
    EXPECT_EQ (sentinels.changed().joinIntoString (", "), "");
    // The two entries are "files" and "info" themselves; a third would be an item or a record that
    // got in.
    EXPECT_EQ (trash.findChildFiles (juce::File::findFilesAndDirectories, true).size(), 2);
}
