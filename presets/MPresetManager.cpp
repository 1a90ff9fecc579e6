/*
 * Joins the folder tree, the preset list, the buttons and the inline panels into the preset
 * browser, and keeps them in step with the preset name held in the processor's state. Choosing a
 * folder runs folderSelected, which refills the list model; clicking a row loads its file. The
 * stored name is the source of both the label and currentPresetFile, which refreshPresetNameLabel
 * updates together. The tree items are held by plain pointers that become invalid whenever the
 * root is deleted, so they are cleared at once and set again by makeTreeItems. Positions and sizes
 * are worked out in resized from the current width and height.
 */
#include "presets/MPresetManager.h"
#include "presets/FavoritesFile.h"
#include "presets/FavoritesTreeItem.h"
#include "presets/SuperRootItem.h"
#include "presets/PresetFiles.h"
#include "presets/PresetPaths.h"
#include "presets/TreeRefresh.h"
#include "processor/PluginIds.h"
#include "processor/PluginProcessor.h"

namespace
{
    // A look drawn over the whole button: inner size equal to it, centred.
    void fitLookToButton (LAFs::ButtonLAF& look, const juce::Button& button)
    {
        const auto w = (float) button.getWidth(), h = (float) button.getHeight();
        look.setGeometry (w, h, w, h, w * 0.5f, h * 0.5f);
    }
}

//==============================================================================
MPresetManager::MPresetManager (PluginProcessor& p)
    : processor (&p)
{
    presetsFolder = getPresetFolder();
    favoritesFolder = FavoritesTreeItem::favoritesFolder();
    if (presetsFolder.getFullPathName().isEmpty() || ! presetsFolder.exists())
        presetsFolder.createDirectory();

    tree.setRootItemVisible (true);
    tree.setDefaultOpenness (true);
    tree.setLookAndFeel (&treeLookAndFeel);

    // Has to be set before makeTreeItems, which hands it to the new items.
    folderCallback = [this] (const juce::File& folder) { folderSelected (folder); };
    makeTreeItems();

    fileListModel.showFolder (presetsFolder);
    fileList.updateContent();

    fileListModel.onPresetClicked = [this] (const juce::File& file)
    {
        loadPresetFile (file);
        // folderSelected disables Delete on entering favourites mode; a clicked preset gives it
        // something to act on again.
        if (fileListModel.favoritesMode)
            deleteButton.setEnabled (true);
    };
    fileListModel.onPresetDoubleClicked = [this] (const juce::File& file)
    {
        loadPresetFile (file);
        setBrowserVisible (false);
    };
    fileListModel.listBox = &fileList;
    fileListModel.onFavoriteToggled = [this] (const juce::File&)
    {
        // In folder mode the model has already repainted the star and the rows stay the same.
        if (! fileListModel.favoritesMode)
            return;

        fileList.selectRow (selectedRow());
        fileList.repaint();
        // showFolder turns favourites mode off and the rebuild replaces the favourites item, so
        // that item can only be selected after both.
        fileListModel.showFolder (fileListModel.currentFolder);
        rebuildTree ({});
        if (favoritesItem != nullptr)
            favoritesItem->setSelected (true, true);
    };

    // The model borrows this pointer and loadFavorites does nothing without it, so the file is
    // opened first, then handed over, then read.
    settingsFile = FavoritesFile::open();
    fileListModel.settings = settingsFile.get();
    fileListModel.loadFavorites();

    addChildComponent (tree);   // shown with the browser, which lists its folders then
    fileList.setModel (&fileListModel);
    addAndMakeVisible (fileList);
    tree.setColour (juce::TreeView::backgroundColourId, juce::Colours::black.withAlpha (0.9f));
    fileList.setColour (juce::ListBox::backgroundColourId, juce::Colours::black.withAlpha (0.9f));

    fileList.onKeyPressed = [this] (const juce::KeyPress& key) { return listKeyPressed (key); };
    tree.onKeyPressed = [this] (const juce::KeyPress& key) { return treeKeyPressed (key); };

    setupButton (saveButton, saveLook);
    saveButton.setButtonText ("Save");
    saveButton.onClick = [this] { confirmOverwrite(); };

    overwritePanel.onConfirm = [this] { overwriteSelectedPreset(); };
    overwritePanel.onCancel = [this] { if (overwritePanel.isEnabled()) overwritePanel.setVisible (false); resized(); };
    addChildComponent (overwritePanel);

    newFolderButton.setButtonText ("New Folder");
    setupButton (newFolderButton, newFolderLook);
    newFolderButton.onClick = [this] { createNewFolder(); };

    deleteButton.setButtonText ("Delete");
    setupButton (deleteButton, deleteLook);
    deleteButton.onClick = [this] { confirmDelete(); };

    deletePanel.onConfirm = [this] { deletePanel.setVisible (false); deleteSelected(); };   // which may ask again
    deletePanel.onCancel = [this] { if (deletePanel.isEnabled()) deletePanel.setVisible (false); resized(); };
    addChildComponent (deletePanel);

    setWantsKeyboardFocus (true);
    fileList.setRowSelectedOnMouseDown (true);
    fileList.setMouseMoveSelectsRows (false);
    fileList.setMultipleSelectionEnabled (false);

    // A notice can appear over the rename panel, so dismissing it closes both. The cancel handler
    // below is a copy of this one and has to be assigned after it.
    noticePanel.onConfirm = [this] { renamePanel.setVisible (false); noticePanel.setVisible (false); };
    noticePanel.onCancel = noticePanel.onConfirm;
    addChildComponent (noticePanel);

    renameButton.setButtonText ("Rename");
    setupButton (renameButton, renameLook);
    renameButton.onClick = [this] { beginRename(); };

    closeButton.setButtonText ("Close");
    setupButton (closeButton, closeLook);
    closeButton.onClick = [this] { setBrowserVisible (false); };

    // The panel closes whatever the outcome of the rename.
    renamePanel.onSave = [this] (juce::String text) { renameSelected (text); renamePanel.setVisible (false); };
    renamePanel.onCancel = [this] { if (renamePanel.isEnabled()) renamePanel.setVisible (false); resized(); };
    renamePanel.editor.setLookAndFeel (&editorLookAndFeel);
    addChildComponent (renamePanel);

    saveAsButton.setButtonText ("Save as");
    setupButton (saveAsButton, saveAsLook);
    saveAsButton.onClick = [this] { toggleSaveAsPanel(); };

    saveAsPanel.onSave = [this] (juce::String text) { savePresetAs (text); };
    saveAsPanel.onCancel = [this] { if (saveAsPanel.isEnabled()) saveAsPanel.setVisible (false); repaint(); };
    saveAsPanel.editor.setLookAndFeel (&editorLookAndFeel);
    addChildComponent (saveAsPanel);

    addKeyListener (this);

    setupButton (presetNameButton, presetNameLook);
    presetNameButton.onClick = [this] { toggleBrowser(); };
    setupButton (previousButton, previousLook);
    setupButton (nextButton, nextLook);

    setOpaque (false);
    // This component ignores the mouse itself but lets its children have it, so clicks on its
    // empty areas reach what lies behind.
    setInterceptsMouseClicks (false, true);

    // Timer 0 repaints the modified mark twice a second; timer 2 fires once, a second from now.
    startTimer (0, 500);
    startTimer (2, 1000);

    // The setup above made the buttons and the list visible, so the browser is closed explicitly.
    setBrowserVisible (false);

    // Goes through text, so that a number and its written form are read alike; text that is not a
    // number gives 0 and the mark stays off.
    processor->modifiedMarkShown.store (std::atoi (processor->readStateValue (PluginIds::redDotState, PluginIds::EXTRA)
                                                       .toString().toRawUTF8()) != 0);
    refreshPresetNameLabel();
}

// Undoes the links between members before they are destroyed. The list lets go of its model, the
// tree deletes its items, and every look is detached from its component, because JUCE requires
// that a look is no longer in use when it is deleted.
MPresetManager::~MPresetManager()
{
    if (fileList.getModel() != nullptr)
    {
        fileList.setModel (nullptr);
        fileList.repaint();
        fileList.updateContent();
    }

    fileListModel.onPresetDoubleClicked = nullptr;
    tree.setLookAndFeel (nullptr);
    tree.deleteRootItem();
    superRoot = nullptr;
    presetsItem = nullptr;
    favoritesItem = nullptr;

    renamePanel.editor.setLookAndFeel (nullptr);
    saveAsPanel.editor.setLookAndFeel (nullptr);
    for (auto* button : { &newFolderButton, &deleteButton, &renameButton, &closeButton, &previousButton,
                          &nextButton, &presetNameButton, &saveButton, &saveAsButton })
        button->setLookAndFeel (nullptr);

    removeKeyListener (this);
    // The model's borrowed pointer is cleared before the file it points to is written and
    // destroyed.
    fileListModel.settings = nullptr;
    if (settingsFile != nullptr)
        settingsFile->saveIfNeeded();
    settingsFile.reset();
}

//==============================================================================
bool MPresetManager::hasExtraState (juce::AudioProcessorValueTreeState& state)
{
    // Works on a copy of the state and looks at its direct children only, not deeper.
    const auto copy = state.copyState();
    for (const auto& child : copy)
        if (child.hasType (PluginIds::EXTRA))
            return true;
    return false;
}

// The look is stored by reference and must outlive its use by the button. Clicks arrive through
// the listener as well as onClick, which is how the previous and next buttons, given no onClick in
// the constructor, report theirs.
void MPresetManager::setupButton (juce::ToggleButton& button, LAFs::ButtonLAF& look)
{
    button.setClickingTogglesState (true);
    button.setLookAndFeel (&look);
    look.setButton (&button);
    addAndMakeVisible (button);
    button.addListener (this);
}

// Any earlier root must have been deleted already, since the pointers are simply overwritten.
// Sub-items belong to their parent, so deleting the root later frees all three.
void MPresetManager::makeTreeItems()
{
    superRoot = new SuperRootItem();
    favoritesItem = new FavoritesTreeItem (folderCallback);
    presetsItem = new MTreeViewItem (presetsFolder, folderCallback);
    superRoot->addSubItem (favoritesItem, 0);
    superRoot->addSubItem (presetsItem, 1);

    tree.setRootItem (superRoot);
    // The root only groups the two branches: it is hidden, but must be open for them to show.
    tree.setRootItemVisible (false);
    superRoot->itemOpennessChanged (true);
    superRoot->setSelected (true, true);
    presetsItem->itemOpennessChanged (true);
}

void MPresetManager::folderSelected (const juce::File& folder)
{
    // favoritesFolder serves as a marker for the favourites branch, so it is compared and not
    // listed.
    if (folder == favoritesFolder)
    {
        fileListModel.setFavoritesMode (true);
    }
    else
    {
        fileListModel.setFavoritesMode (false);
        fileListModel.showFolder (folder);
    }

    fileList.updateContent();
    // Selection goes by row number, so a kept one would point at an unrelated preset in the new
    // folder.
    fileList.deselectAllRows();

    newFolderButton.setEnabled (! fileListModel.favoritesMode);
    deleteButton.setEnabled (! fileListModel.favoritesMode);

    resized();
    repaint();
}

// Deletes the items and builds new ones, which invalidates every item pointer held by a caller. An
// empty File rebuilds without selecting a folder.
void MPresetManager::rebuildTree (const juce::File& folder)
{
    tree.deleteRootItem();
    superRoot = nullptr;
    presetsItem = nullptr;
    favoritesItem = nullptr;

    folderCallback = [this] (const juce::File& f) { folderSelected (f); };
    makeTreeItems();

    if (folder.getFullPathName().isNotEmpty())
        selectFolderItem (folder);
}

// When no item matches the folder, the tree's selection stays as it was.
void MPresetManager::selectFolderItem (const juce::File& folder)
{
    if (auto* root = dynamic_cast<MTreeViewItem*> (tree.getRootItem()))
    {
        if (auto* item = findItemForFolder (root, folder))
        {
            item->setOpen (true);
            item->setSelected (true, true);
            tree.scrollToKeepItemVisible (item);
        }
    }
}

MTreeViewItem* MPresetManager::findItemForFolder (MTreeViewItem* item, const juce::File& folder)
{
    return findItemByPath (item, folder.getFullPathName());
}

// Shows a file or folder in both tree and list, ignoring anything missing or outside the Presets
// folder. For a preset in the sub-folder Bass it selects Bass in the tree, lists its presets and
// selects the file's row.
void MPresetManager::revealFile (const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || ! file.exists()
         || ! (file == presetsFolder || file.isAChildOf (presetsFolder)))
        return;

    if (file.isDirectory())
    {
        selectFolderItem (file);
        fileListModel.showFolder (file);
        fileList.updateContent();
        return;
    }

    const auto parent = file.getParentDirectory();
    if (! parent.isDirectory())
        return;

    selectFolderItem (parent);
    // Listed directly too, so the rows are right even when the tree has no item for this folder.
    fileListModel.showFolder (parent);
    fileList.updateContent();
    // A file that the list leaves out, such as one with another extension, gives -1; its folder is
    // then shown with no row selected.
    if (const int row = fileListModel.indexOfRow (file.getFullPathName()); row >= 0)
    {
        fileList.selectRow (row);
        fileList.scrollToEnsureRowIsOnscreen (row);
    }
}

// The order matters: refreshing the label updates currentPresetFile for revealFile, and the panels
// are hidden last because setBrowserVisible(true) shows them along with everything else.
void MPresetManager::toggleBrowser()
{
    refreshPresetNameLabel();
    revealFile (currentPresetFile);
    setBrowserVisible (! isBrowserVisible());
    hideInlinePanels();
    resized();

    if (fileList.isVisible())
        fileList.grabKeyboardFocus();
}

void MPresetManager::hideInlinePanels()
{
    for (auto* panel : std::initializer_list<juce::Component*> { &saveAsPanel, &overwritePanel, &renamePanel, &deletePanel, &noticePanel })
        panel->setVisible (false);
}

// Showing the browser also shows the inline panels, so a caller that opens it must call
// hideInlinePanels afterwards. The preset name and the previous and next buttons are left alone,
// as they stay on screen when the browser is closed.
void MPresetManager::setBrowserVisible (bool shown)
{
    for (auto* child : std::initializer_list<juce::Component*> { &tree, &fileList, &newFolderButton, &renameButton, &closeButton,
                                                                &saveAsButton, &saveButton, &deleteButton, &saveAsPanel,
                                                                &overwritePanel, &deletePanel, &renamePanel, &noticePanel })
        child->setVisible (shown);

    browserShade = shown ? 0.7f : 0.0f;
    repaint();
    resized();
}

bool MPresetManager::isBrowserVisible() const
{
    // The close button's visibility doubles as the open state; there is no separate flag.
    return closeButton.isVisible();
}

juce::String MPresetManager::presetNameFromState()
{
    const auto stored = processor->readStateValue (PluginIds::presetName, PluginIds::EXTRA).toString();
    // Accepts either kind of slash: "Bass\Deep" and "Bass/Deep" both give "Deep", and a name
    // without a slash is returned whole.
    return stored.replaceCharacter ('\\', '/').fromLastOccurrenceOf ("/", false, false);
}

juce::File MPresetManager::presetFileFromState()
{
    const auto stored = processor->readStateValue (PluginIds::presetName, PluginIds::EXTRA).toString();
    return PresetPaths::resolveStoredName (presetsFolder, stored);
}

void MPresetManager::refreshPresetNameLabel()
{
    const auto name = presetNameFromState();
    // With no name stored, the label and currentPresetFile keep their previous values.
    if (name.isEmpty())
        return;

    presetNameButton.setButtonText (name);
    currentPresetFile = presetFileFromState();
}

void MPresetManager::showCurrentPreset()
{
    const auto file = presetFileFromState();
    if (file == juce::File())
    {
        // A name that does not resolve inside the Presets folder: shown, and kept as it is.
        announceCurrentPreset();
        repaint();
        return;
    }

    // Built anew rather than searched, so a folder created since the last build can be found and
    // selected.
    rebuildTree (file.getParentDirectory());
    fileListModel.showFolder (file.getParentDirectory());
    selectRowOf (file, false);
    fileListModel.showFolder (fileListModel.currentFolder);
    fileList.updateContent();
    setCurrentPreset (file);
    repaint();
}

void MPresetManager::clearModifiedMark()
{
    // The mark is cleared in the state as well as in the flag that painting reads, since the
    // constructor restores the flag from the state.
    processor->setStateValue (0, PluginIds::redDotState, PluginIds::EXTRA);
    processor->modifiedMarkShown.store (false);
    processor->stopModifiedMarkTimer();
    // Restarts the one-second wait from now; when it ends, timerCallback starts the processor's
    // timer again.
    startTimer (2, 1000);
    processor->modifiedMarkPending.store (false);
}

//==============================================================================
void MPresetManager::placeButton (float left, float width, float height, juce::ToggleButton& button, LAFs::ButtonLAF& look)
{
    // The arguments are pixels of a 1001 by 609 layout, scaled to the current size. At that size a
    // left of 220 gives 220 * 0.5 * 1001 / 500.5 = 220; at half the width it gives 110. The look
    // is fitted last because it reads the button's new bounds.
    const auto W = (float) getWidth(), H = (float) getHeight();
    button.setBounds ((int) (left * 0.5f * W / 500.5f), 0, (int) (width * 0.5f * W / 500.5f), (int) (height * 0.5f * H / 304.5f));
    fitLookToButton (look, button);
}

// Visits the whole subtree and widens each level by one indent: with width 300 and indent 30, an
// item at depth 2 becomes 360 wide. Items of another type are not sized here, but their children
// are still visited.
void MPresetManager::sizeTreeItem (juce::TreeViewItem* item, int depth, int height, float width, float indent)
{
    if (item == nullptr)
        return;

    if (auto* folderItem = dynamic_cast<MTreeViewItem*> (item))
        folderItem->setItemSize (height, (int) (width + indent * (float) depth));

    for (int i = 0; i < item->getNumSubItems(); ++i)
        sizeTreeItem (item->getSubItem (i), depth + 1, height, width, indent);
}

void MPresetManager::resized()
{
    const int W = getWidth(), H = getHeight();

    placeButton (220.0f, 448.0f, 38.0f, presetNameButton, presetNameLook);
    placeButton (200.0f, 18.0f, 40.0f, previousButton, previousLook);
    placeButton (670.0f, 18.0f, 40.0f, nextButton, nextLook);
    const int nh = presetNameButton.getHeight();

    for (auto* panel : std::initializer_list<juce::Component*> { &overwritePanel, &deletePanel, &noticePanel, &saveAsPanel, &renamePanel })
        panel->setBounds ((int) ((float) W * 0.1f), (int) (H * 0.3), (int) ((float) W * 0.8f), (int) ((float) H * 0.4f));

    // Leaves one name-button height above and one and a half below. With H 609 and nh 38 the lists
    // are 514 high and end at 552, clear of the bottom buttons, which start at 609 - 49 = 560.
    const int listHeight = (int) ((float) H - (float) nh * 2.5f);
    tree.setBounds (0, nh, (int) ((float) W * 0.5f), listHeight);
    fileList.setBounds ((int) ((float) W * 0.5f), nh, (int) ((float) W * 0.5f), listHeight);

    const int indent = (int) ((float) W * 0.03f);
    if (tree.getIndentSize() != indent)
        tree.setIndentSize (indent);

    const int itemHeight = (int) ((float) H * 0.08f);
    const float itemWidth = (float) W * 0.3f;
    sizeTreeItem (tree.getRootItem(), 0, itemHeight, itemWidth, (float) tree.getIndentSize());
    // This item sits directly under the root, so it gets the width of depth 1.
    if (favoritesItem != nullptr)
        favoritesItem->setItemSize (itemHeight, (int) (itemWidth + (float) tree.getIndentSize()));
    if (auto* root = tree.getRootItem())
        root->treeHasChanged();   // the tree places its rows from the stored sizes

    // Before the component has a size the computed height is 0, and the list needs rows of at
    // least one pixel.
    fileList.setRowHeight (juce::jmax (1, itemHeight));
    fileList.updateContent();

    const int bh = (int) ((float) nh * 1.3f);
    int i = 0;
    for (auto* button : { &newFolderButton, &saveButton, &saveAsButton, &renameButton, &deleteButton, &closeButton })
    {
        // Each start is computed from the exact sixth, so rounding does not add up along the row:
        // a width of 1001 gives 0, 166, 333, 500, 667 and 834, each button 166 wide.
        button->setBounds ((int) ((double) W / 6.0 * i), H - bh, W / 6, bh);
        ++i;
    }
    // A separate pass after the bounds are set, since fitting a look reads its button's size.
    for (auto [button, look] : { std::pair { &newFolderButton, &newFolderLook }, { &saveButton, &saveLook }, { &saveAsButton, &saveAsLook },
                                  { &renameButton, &renameLook }, { &deleteButton, &deleteLook }, { &closeButton, &closeLook } })
        fitLookToButton (*look, *button);
}

void MPresetManager::paint (juce::Graphics& g)
{
    // A closed browser has a shade of 0, so this fill leaves no trace.
    g.setColour (juce::Colours::black.withAlpha (browserShade));
    g.fillRect (0, (int) ((float) getHeight() * 0.1f), getWidth(), getHeight());
}

void MPresetManager::paintOverChildren (juce::Graphics& g)
{
    const auto nh = (float) presetNameButton.getHeight();
    if (closeButton.isVisible())
    {
        g.setColour (juce::Colours::lightgrey.withAlpha (0.7f));
        // Starts below the name button but has the full height, so its lower edge falls outside
        // the component and only the top and sides show.
        g.drawRect (juce::Rectangle<float> (0.0f, nh, (float) getWidth(), (float) getHeight()), 1.0f);
    }

    g.setColour (juce::Colours::red);
    // Drawn here and not in paint, because the name button would cover it. Its diameter is the
    // button's height divided by 2.5, so 38 gives 15.2.
    if (processor->modifiedMarkShown.load())
        g.fillEllipse ((float) presetNameButton.getX(), (float) presetNameButton.getY(), nh / 2.5f, nh / 2.5f);
}

void MPresetManager::timerCallback (int timerID)
{
    // The flag behind the mark is an atomic that can change without notifying this component, so
    // the small square around the mark is repainted regularly and a change shows within about half
    // a second.
    if (timerID == 0)
    {
        const int side = (int) ((float) presetNameButton.getHeight() / 2.5f);
        repaint (presetNameButton.getX(), presetNameButton.getY(), side, side);
    }
    else if (timerID == 2)
    {
        // Stopping the timer inside its own callback makes it a single delay, until
        // clearModifiedMark starts it again.
        stopTimer (2);
        processor->startModifiedMarkTimer();
    }
}
