// Nothing that comes from outside (a stored preset name, a favourite, a typed name) makes the
// manager touch a file outside the Presets folder, and no failed write costs the user a preset.
#include "presets/ManagerTestSupport.h"
#include "presets/PresetPaths.h"

using namespace k562test;

namespace
{
    const juce::String presetsRelative { "Documents/Quorvane/K562 Talven Drosk/Presets" };
}

class ManagerSafetyTest : public ManagerTest
{
protected:
    // Presets and folders outside the Presets folder that a broken manager would list, step
    // through, rename or delete: the home folder itself holds presets.
    void makeOutsideFixture()
    {
        makeTree (home, { "x/", "x/inner.K562Preset", "other/keep.txt" });
        const auto chunk = stateOf (*processor);
        ASSERT_TRUE (home.getChildFile ("x.K562Preset").replaceWithData (chunk.getData(), chunk.getSize()));
        ASSERT_TRUE (home.getChildFile ("y.K562Preset").replaceWithData (chunk.getData(), chunk.getSize()));
    }

    // Everything a user can do with no row selected, then Save as "~".
    void pressEverything (MPresetManager& m)
    {
        m.toggleBrowser();
        m.buttonClicked (&Access::previous (m));
        m.buttonClicked (&Access::next (m));
        m.getFileList().deselectAllRows();
        m.confirmDelete();
        m.deleteSelected();
        m.beginRename();
        m.renameSelected ("Renamed");
        m.createNewFolder();
        m.renameSelected ("Renamed Again");
        m.savePresetAs ("~");
        m.showCurrentPreset();
        m.buttonClicked (&Access::previous (m));
        m.buttonClicked (&Access::next (m));
    }

    // The entries outside the Presets folder that changed, as one text ("" when none).
    juce::String changedOutsidePresets (const FileSet& before)
    {
        // .cache holds what system libraries cache on their first use in a process (dconf).
        return differences (before, snapshot (home), { presetsRelative, ".cache" }).joinIntoString (", ");
    }
};

TEST_F (ManagerSafetyTest, AStoredNameThatLeavesTheFolderTouchesNothingOutside)
{
    makeOutsideFixture();

    // Every name points into this test's own home, so even a broken manager could only harm that.
    const auto absoluteInHome = home.getFullPathName() + "/x";
    for (auto* stored : { "../../../../x", "..\\..\\..\\..\\x", "~/x", absoluteInHome.toRawUTF8(), "Sub/../../../../../x", "" })
    {
        // A host restores a project whose state holds the name.
        auto chunk = stateXml ("K562", { { PluginIds::regen, 3.0 } });
        auto* node = chunk.createNewChildElement ("EXTRA");
        node->setAttribute ("id", PluginIds::presetName);
        node->setAttribute ("value", stored);
        restore (*processor, chunkOf (chunk));

        const auto before = snapshot (home);
        auto& m = makeManager();
        const auto current = m.getCurrentPresetFile();
        EXPECT_TRUE (current == juce::File() || current.isAChildOf (folder)) << stored;
        pressEverything (m);

        EXPECT_EQ (changedOutsidePresets (before), "") << stored;
        EXPECT_TRUE (home.getChildFile ("x/inner.K562Preset").existsAsFile()) << stored;
        EXPECT_FALSE (home.getParentDirectory().getChildFile (home.getFileName() + ".K562Preset").exists()) << stored;
        manager.reset();
    }
}

TEST_F (ManagerSafetyTest, TheNameOfAForeignPresetIsShownButGivesNoFile)
{
    auto chunk = stateXml ("K562", {});
    auto* node = chunk.createNewChildElement ("EXTRA");
    node->setAttribute ("id", PluginIds::presetName);
    node->setAttribute ("value", "../../../../x");
    restore (*processor, chunkOf (chunk));

    auto& m = makeManager();
    EXPECT_EQ (m.getPresetNameButton().getButtonText(), "x");
    EXPECT_EQ (m.getCurrentPresetFile(), juce::File());
}

TEST_F (ManagerSafetyTest, ALoadedPresetCarryingAForeignNameGetsItsOwnName)
{
    makeOutsideFixture();
    const auto file = writePreset ("Evil.K562Preset", 4.0f, "../../../../x");
    const auto before = snapshot (home);

    auto& m = makeManager();
    m.loadPresetFile (file);
    EXPECT_EQ (storedName(), "Evil");
    pressEverything (m);
    EXPECT_EQ (changedOutsidePresets (before), "");
}

TEST_F (ManagerSafetyTest, AFavouriteOutsideTheFolderLoadsButLeavesNoCurrentFile)
{
    makeOutsideFixture();
    const auto before = snapshot (home);

    auto& m = makeManager();
    m.loadPresetFile (home.getChildFile ("x.K562Preset"));
    EXPECT_EQ (m.getCurrentPresetFile(), juce::File());
    EXPECT_EQ (PresetPaths::resolveStoredName (folder, storedName()), juce::File());
    pressEverything (m);

    EXPECT_EQ (changedOutsidePresets (before), "");
}

TEST_F (ManagerSafetyTest, DeletingInFavouritesModeNeverDeletesAFolder)
{
    const auto lead = writePreset ("Sub/Lead.K562Preset", 1.0f);
    auto& m = makeManager();
    showFolder (folder.getChildFile ("Sub"));         // the folder listed last
    m.getFileListModel().addFavorite (lead.getFullPathName());

    showFolder (folder.getChildFile ("FAV"));
    ASSERT_TRUE (m.getFileListModel().favoritesMode);
    EXPECT_FALSE (Access::remove (m).isEnabled());
    EXPECT_FALSE (Access::newFolder (m).isEnabled());
    ASSERT_EQ (rowNames(), juce::StringArray ({ "Lead.K562Preset" }));

    // Saving over a favourite and Save as keep the favourites listed.
    selectRowNamed ("Lead.K562Preset");
    m.overwriteSelectedPreset();
    EXPECT_TRUE (m.getFileListModel().favoritesMode);
    m.savePresetAs ("Copy");
    EXPECT_TRUE (folder.getChildFile ("Sub/Copy.K562Preset").existsAsFile());   // into the folder listed last
    EXPECT_TRUE (m.getFileListModel().favoritesMode);
    EXPECT_EQ (rowNames(), juce::StringArray ({ "Lead.K562Preset" }));

    selectRowNamed ("Lead.K562Preset");
    m.getFileListModel().onPresetClicked (lead);     // a click on the row enables Delete again
    EXPECT_TRUE (Access::remove (m).isEnabled());
    m.confirmDelete();
    Access::deletePanel (m).onConfirm();
    EXPECT_FALSE (lead.exists());
    EXPECT_TRUE (m.getFileListModel().favoritesMode);    // the list stays on the favourites

    m.confirmDelete();                                  // Delete again, no row selected
    EXPECT_FALSE (Access::deletePanel (m).isVisible());
    m.deleteSelected();
    EXPECT_TRUE (folder.getChildFile ("Sub").isDirectory());
    EXPECT_TRUE (folder.isDirectory());
}

TEST_F (ManagerSafetyTest, AReadOnlyPresetsFolderKeepsTheOldPresetAndTheMark)
{
    const auto lead = writePreset ("Lead.K562Preset", 1.0f);
    const auto oldBytes = bytesOf (lead);
    auto& m = makeManager();
    m.loadPresetFile (lead);
    m.toggleBrowser();

    setValue (*processor, PluginIds::regen, 8.0f);
    processor->modifiedMarkShown = true;

    ScopedReadOnlyFolder readOnly (folder);
    if (! readOnly.isActive())
        GTEST_SKIP() << "this file system cannot make a folder read-only";

    selectRowNamed ("Lead.K562Preset");
    m.confirmOverwrite();
    Access::overwritePanel (m).onConfirm();
    EXPECT_EQ (messages, std::vector<Message> ({ { "Error whilst saving", "Couldn't overwrite the selected preset!" } }));
    EXPECT_EQ (bytesOf (lead), oldBytes);
    EXPECT_TRUE (Access::overwritePanel (m).isVisible());
    EXPECT_TRUE (m.isBrowserVisible());
    EXPECT_TRUE (processor->modifiedMarkShown.load());

    messages.clear();
    m.toggleSaveAsPanel();
    Access::saveAsPanel (m).onSave ("Lead");
    EXPECT_EQ (messages, std::vector<Message> ({ { "Save Preset", "Couldn't write the preset file." } }));
    EXPECT_TRUE (Access::saveAsPanel (m).isVisible());
    EXPECT_TRUE (processor->modifiedMarkShown.load());

    messages.clear();
    selectRowNamed ("Lead.K562Preset");
    m.renameSelected ("Moved");
    EXPECT_EQ (messages, std::vector<Message> ({ { "Rename Preset", "Could not rename preset." } }));
    EXPECT_EQ (bytesOf (lead), oldBytes);

    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 2);   // Default and Lead, no temporaries
}
