#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/ButtonLAF.h"
#include "presets/LookAndFeel_MTree.h"
#include "presets/FavoritesTreeItem.h"
#include "presets/MListBox.h"
#include "presets/MListBoxModel.h"
#include "presets/MTreeView.h"
#include "presets/MTreeViewItem.h"
#include "presets/SuperRootItem.h"
#include "presets/SaveAsInlinePanel.h"
#include "presets/TreeEditorLAF.h"
#include "presets/WarningInlinePanel.h"

class PluginProcessor;

// The preset bar (the current preset's name with previous and next buttons and the modified
// mark) and the preset browser it opens: the folder tree, the preset list, the six buttons of
// the bottom row and the inline panels that confirm and name. Every operation on preset files
// and folders asks the Presets folder's guard first, so nothing outside that folder is touched.
class MPresetManager : public juce::Component,
                       public juce::DragAndDropContainer,
                       public juce::Button::Listener,
                       public juce::Slider::Listener,
                       public juce::KeyListener,
                       public juce::MultiTimer
{
public:
    using SaveAsInlinePanel = ::SaveAsInlinePanel;
    using WarningInlinePanel = ::WarningInlinePanel;

    explicit MPresetManager (PluginProcessor& processor);
    ~MPresetManager() override;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override {}
    bool keyPressed (const juce::KeyPress&, juce::Component*) override { return false; }
    void timerCallback (int timerID) override;

    //==============================================================================
    // What the editor and the main panel use.
    static bool hasExtraState (juce::AudioProcessorValueTreeState& state);
    void refreshPresetNameLabel();
    void clearModifiedMark();
    void showCurrentPreset();
    void setBrowserVisible (bool shown);
    bool isBrowserVisible() const;

    int presetLoaded = 0;
    std::function<void (int)> onPresetChanged;

    //==============================================================================
    // Preset operations.
    void loadPresetFile (const juce::File& file);
    void setCurrentPreset (const juce::File& file);
    void stepPreset (int delta);
    bool listKeyPressed (const juce::KeyPress& key);
    bool treeKeyPressed (const juce::KeyPress& key);
    void confirmOverwrite();
    void overwriteSelectedPreset();
    void toggleSaveAsPanel();
    void savePresetAs (const juce::String& text);
    void beginRename();
    void startRename();
    void showRenamePanel (const juce::String& name);
    void renameSelected (const juce::String& text);
    void confirmDelete();
    void deleteSelected();
    void createNewFolder();
    void toggleBrowser();

    //==============================================================================
    // Read by tests and by the editor's layout.
    const juce::File& getPresetsFolder() const noexcept     { return presetsFolder; }
    const juce::File& getCurrentPresetFile() const noexcept { return currentPresetFile; }
    MListBox& getFileList() noexcept                         { return fileList; }
    MListBoxModel& getFileListModel() noexcept               { return fileListModel; }
    MTreeView& getTree() noexcept                            { return tree; }
    juce::ToggleButton& getPresetNameButton() noexcept       { return presetNameButton; }

private:
    friend struct MPresetManagerTestAccess;

    void setupButton (juce::ToggleButton& button, LAFs::ButtonLAF& look);
    void placeButton (float left, float width, float height, juce::ToggleButton& button, LAFs::ButtonLAF& look);
    void folderSelected (const juce::File& folder);
    void rebuildTree (const juce::File& folder);
    void makeTreeItems();
    void selectFolderItem (const juce::File& folder);
    MTreeViewItem* findItemForFolder (MTreeViewItem* item, const juce::File& folder);
    void revealFile (const juce::File& file);
    void sizeTreeItem (juce::TreeViewItem* item, int depth, int height, float width, float indent);
    void hideInlinePanels();
    void announceCurrentPreset();

    // The file named by "qv_k562_presetname": empty when the stored value does not resolve
    // inside the Presets folder, and the name that the bar shows for it.
    juce::File presetFileFromState();
    juce::String presetNameFromState();

    // The list's selected row and its file (empty beyond the rows).
    int selectedRow() const;
    juce::File selectedRowFile() const;
    void refreshList();
    void selectRowOf (const juce::File& file, bool scroll);
    bool isGuarded (const juce::File& target, bool allowFolderItself = false) const;
    bool writeStateTo (const juce::File& target, bool mayReplace);
    void loadStateFrom (const juce::File& file);
    bool removeItem (const juce::File& item, const juce::String& question);

    // What the user was asked to delete for good (no trash could take it), until answered.
    juce::File permanentDeletion;

    juce::File currentPresetFile;
    std::unique_ptr<juce::PropertiesFile> settingsFile;
    std::function<void (const juce::File&)> folderCallback;
    LookAndFeel_MTree treeLookAndFeel;
    juce::File presetsFolder, favoritesFolder;
    MTreeView tree;
    MTreeViewItem* presetsItem = nullptr;
    FavoritesTreeItem* favoritesItem = nullptr;
    SuperRootItem* superRoot = nullptr;
    MListBoxModel fileListModel;
    MListBox fileList;
    LAFs::ButtonLAF newFolderLook { 29, false }, deleteLook { 29, false }, renameLook { 29, false }, closeLook { 29, false };
    LAFs::ButtonLAF previousLook { 14, false }, nextLook { 15, false };
    juce::ToggleButton newFolderButton, deleteButton, renameButton, closeButton, previousButton, nextButton;
    PluginProcessor* processor = nullptr;
    LAFs::ButtonLAF presetNameLook { 29, false };
    juce::ToggleButton presetNameButton;
    float browserShade = 0.0f;
    LAFs::ButtonLAF saveLook { 29, false };
    juce::ToggleButton saveButton;
    WarningInlinePanel overwritePanel, deletePanel, noticePanel;
    LAFs::ButtonLAF saveAsLook { 29, false };
    juce::ToggleButton saveAsButton;
    TreeEditorLAF editorLookAndFeel;
    SaveAsInlinePanel saveAsPanel, renamePanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MPresetManager)
};
