// Drops inside the browser write only inside the Presets folder: a linked sub-folder that points
// elsewhere is not shown, takes no preset and no folder, and nothing outside changes.
#include "BrowserTestSupport.h"
#include "presets/DragDescriptions.h"
#include "presets/SafeFileTestSupport.h"

using namespace k562test;

class DropGuardTest : public FreshHomeTest {};

TEST_F (DropGuardTest, ALinkedFolderPointingOutsideTakesNoDrop)
{
    makeTree ({ "A/p.K562Preset", "A/Inner/x.K562Preset" });
    const auto outside = home.getChildFile ("outside");
    ASSERT_TRUE (outside.createDirectory().wasOk());
    const auto linkedFolder = getPresetFolder().getChildFile ("Linked");
    ASSERT_TRUE (outside.createSymbolicLink (linkedFolder, true));

    BrowserTree browser;
    RecordedMessages messages;
    EXPECT_EQ (browser.node ("Linked"), nullptr);

    // A node for it all the same (as a stale one would be) refuses every drop.
    auto* linked = new MTreeViewItem (linkedFolder, browser.callback());
    browser.presets->addSubItem (linked);

    const auto before = snapshot (outside);
    const auto preset = getPresetFolder().getChildFile ("A/p.K562Preset");
    const auto folder = getPresetFolder().getChildFile ("A/Inner");

    for (bool copy : { false, true })
    {
        ScopedShift shift (copy);
        const auto presetDrag = dragOf (makeFilesDragDescription ({ preset.getFullPathName() }), &browser.tree);
        const auto folderDrag = dragOf (makeFolderDragDescription (folder.getFullPathName()), &browser.tree);
        EXPECT_FALSE (linked->isInterestedInDragSource (presetDrag));
        EXPECT_FALSE (linked->isInterestedInDragSource (folderDrag));
        linked->itemDropped (presetDrag, 0);
        linked->itemDropped (folderDrag, 0);
    }
    EXPECT_FALSE (linked->isInterestedInFileDrag ({ preset.getFullPathName() }));
    linked->filesDropped ({ preset.getFullPathName() }, 0);

    EXPECT_TRUE (differences (before, snapshot (outside)).isEmpty());
    EXPECT_TRUE (preset.existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("x.K562Preset").existsAsFile());
    EXPECT_TRUE (messages.calls.empty());
}
