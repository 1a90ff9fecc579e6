// Drops inside the browser write only inside the Presets folder: a linked sub-folder that points
// elsewhere takes no preset and no folder, and nothing outside changes.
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
    // Made before the tree is built, so the link is listed as a row and node() finds it by its own
    // path, not by the folder it leads to.
    ASSERT_TRUE (outside.createSymbolicLink (getPresetFolder().getChildFile ("Linked"), true));

    BrowserTree browser;
    RecordedMessages messages;
    auto* linked = browser.node ("Linked");
    ASSERT_NE (linked, nullptr);

    const auto before = snapshot (outside);
    const auto preset = getPresetFolder().getChildFile ("A/p.K562Preset");
    const auto folder = getPresetFolder().getChildFile ("A/Inner");

    // The first pass asks for a move, the second, with Shift down, for a copy. Both can use the
    // same sources because a refused move leaves them where they are.
    for (bool copy : { false, true })
    {
        ScopedShift shift (copy);
        linked->itemDropped (dragOf (makeFilesDragDescription ({ preset.getFullPathName() }), &browser.tree), 0);
        linked->itemDropped (dragOf (makeFolderDragDescription (folder.getFullPathName()), &browser.tree), 0);
    }
    // Files dragged in from outside the browser take this separate entry, so it needs its own
    // check.
    linked->filesDropped ({ preset.getFullPathName() }, 0);

    EXPECT_TRUE (differences (before, snapshot (outside)).isEmpty());
    EXPECT_TRUE (preset.existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("x.K562Preset").existsAsFile());
    // Some message must appear, whatever its text or number.
    EXPECT_FALSE (messages.calls.empty());
}
