/*
 * Tests the preset browser's list: which files become rows and in what order, whether a click
 * meets the star or the name, how favourites are stored, and what drags and key presses hand on.
 * Tests of the rows alone use a bare MListBoxModel; those about clicks or storage use BrowserList,
 * which joins the model to a list box and the settings file. Favourites travel from the model to
 * that file as full paths separated by newlines, and several editors may share it, so the stored
 * text is checked as well as the list in memory.
 */
#include "BrowserTestSupport.h"
#include "presets/DragDescriptions.h"
#include "presets/FavoritesFile.h"

using namespace k562test;

namespace
{
    juce::StringArray names (const juce::Array<juce::File>& files)
    {
        juce::StringArray result;
        for (const auto& f : files)
            result.add (f.getFileNameWithoutExtension());
        return result;
    }

    // Builds a single click without a drag, pressed and released at the same point. The position
    // is relative to component.
    juce::MouseEvent clickOn (juce::Component& component, juce::Point<int> position)
    {
        return { juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(), {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 &component, &component, juce::Time(), position.toFloat(), juce::Time(), 1, false };
    }

    // The list with its model as the browser's owner connects them, with the shared favourites file.
    struct BrowserList
    {
        BrowserList()
        {
            settings = FavoritesFile::open();
            // The model gets a plain pointer while settings keeps ownership. It has to be set
            // before loadFavorites, which reads from it.
            model.settings = settings.get();
            model.loadFavorites();
            model.listBox = &list;
            list.setModel (&model);
            list.setRowHeight (20);
            list.setBounds (0, 0, 200, 200);
            model.onPresetClicked = [this] (const juce::File& f) { clicked.add (f); };
            model.onFavoriteToggled = [this] (const juce::File& f) { toggled.add (f); };
        }

        juce::String storedText()
        {
            // Opens the file anew, so the result is what was really saved and not what the model's
            // own PropertiesFile holds in memory.
            return juce::PropertiesFile (FavoritesFile::location(), {}).getValue (FavoritesFile::key);
        }

        // Members are destroyed from the last to the first: the list goes before the model it
        // points to, and the model before its settings.
        std::unique_ptr<juce::PropertiesFile> settings;
        MListBoxModel model;
        MListBox list { "File List" };
        juce::Array<juce::File> clicked, toggled;
    };
}

class PresetListTest : public FreshHomeTest {};

TEST_F (PresetListTest, FolderModeListsDefaultFirstThenByNameAsPlainText)
{
    const auto presets = makeTree ({ "b.K562Preset", "A10.K562Preset", "Default.K562Preset", "a9.K562Preset",
                                     ".hidden.K562Preset", "notes.txt", "Dir.K562Preset/", "Sub/deep.K562Preset" });
    MListBoxModel model;

    model.showFolder (presets);
    // Plain text order puts "A10" before "a9", because '1' sorts below '9'; ordering by number
    // would swap them. The hidden file, the text file, the folder with a preset's extension and
    // the preset in Sub are all left out.
    EXPECT_EQ (names (model.rows), juce::StringArray ({ "Default", "A10", "a9", "b" }));
    EXPECT_FALSE (model.favoritesMode);
    EXPECT_EQ (model.currentFolder, presets);

    model.showFolder (presets.getChildFile ("missing"));
    // A folder that does not exist must also clear the rows left from the one before.
    EXPECT_TRUE (model.rows.isEmpty());
}

TEST_F (PresetListTest, FavoritesModeListsExistingFavoritesInsideThePresetsFolder)
{
    const auto presets = makeTree ({ "Default.K562Preset", "Sub/b.K562Preset", "c.K562Preset", "notes.txt" });
    makeEntries (home, { "Outside/o.K562Preset" });
    MListBoxModel model;
    model.currentFolder = presets;
    // Two of the six entries qualify. The others are a missing file, a file that is no preset, a
    // preset outside the Presets folder and an empty path.
    model.favorites = { presets.getChildFile ("Sub/b.K562Preset").getFullPathName(),
                        presets.getChildFile ("gone.K562Preset").getFullPathName(),
                        presets.getChildFile ("Default.K562Preset").getFullPathName(),
                        presets.getChildFile ("notes.txt").getFullPathName(),
                        home.getChildFile ("Outside/o.K562Preset").getFullPathName(),
                        "" };
    const auto stored = model.favorites;

    model.setFavoritesMode (true);
    EXPECT_EQ (names (model.rows), juce::StringArray ({ "b", "Default" }));   // no Default-first rule here
    EXPECT_EQ (model.favorites, stored);                                      // nothing dropped from the list

    model.setFavoritesMode (false);
    // Leaving the favourites lists currentFolder again, with Default back in front; b is in Sub
    // and so not part of it.
    EXPECT_EQ (names (model.rows), juce::StringArray ({ "Default", "c" }));
}

TEST_F (PresetListTest, RowLayoutFollowsTheRowHeight)
{
    struct Case { int height, pad, side, textX; };
    // In each case textX is pad + side + 6, for example 5 + 30 + 6 = 41. At heights 20 and 40 the
    // side is the height less two pads; at 12 that would give 8, but 14 is expected, so small rows
    // keep a larger star.
    for (const auto& c : { Case { 20, 2, 16, 24 }, Case { 40, 5, 30, 41 }, Case { 12, 2, 14, 22 } })
    {
        const auto layout = MListBoxModel::layoutForRow (c.height);
        EXPECT_EQ (layout.pad, c.pad) << c.height;
        EXPECT_EQ (layout.side, c.side) << c.height;
        EXPECT_EQ (layout.textX, c.textX) << c.height;
    }
}

TEST_F (PresetListTest, AClickOnTheStarTogglesItWithoutSelectingTheRow)
{
    const auto presets = makeTree ({ "a.K562Preset", "b.K562Preset" });
    struct Case { int x, y; bool toggles; };
    // Rows of 20 pixels: the star square is 2..17 in both directions.
    const Case cases[] = { { 2, 2, true }, { 17, 17, true }, { 18, 2, false }, { 2, 18, false }, { 1, 5, false }, { 60, 10, false } };

    for (const auto& c : cases)
    {
        // Stars are kept on disk. Starting from the file of the case before, a click on the star
        // would unmark b instead of marking it, so each case sets up again.
        SetUp();
        makeTree ({ "a.K562Preset", "b.K562Preset" });
        BrowserList browser;
        browser.model.showFolder (getPresetFolder());
        // The list box has to learn the new number of rows before a row can be selected.
        browser.list.updateContent();

        // The click is given in the list's coordinates, so the top of row 1 is added to the
        // position inside the row.
        const auto rowTop = browser.list.getRowPosition (1, true).getY();
        browser.model.listBoxItemClicked (1, clickOn (browser.list, { c.x, rowTop + c.y }));

        const auto b = getPresetFolder().getChildFile ("b.K562Preset");
        EXPECT_EQ (browser.model.isFavorite (b.getFullPathName()), c.toggles) << c.x << "," << c.y;
        // Exactly one of the two callbacks may fire for a click.
        EXPECT_EQ (browser.toggled.size(), c.toggles ? 1 : 0) << c.x << "," << c.y;
        EXPECT_EQ (browser.clicked.size(), c.toggles ? 0 : 1) << c.x << "," << c.y;
        // A selected row of -1 means that none is selected.
        EXPECT_EQ (browser.list.getSelectedRow(), c.toggles ? -1 : 1) << c.x << "," << c.y;
    }

    juce::ignoreUnused (presets);
}

TEST_F (PresetListTest, TheMouseOnTheStarReachesTheStarAndNotTheRow)
{
    makeTree ({ "a.K562Preset" });
    BrowserList browser;
    browser.model.showFolder (getPresetFolder());
    browser.list.updateContent();

    auto* onStar = browser.list.getComponentForRowNumber (0);   // the row's own part over its star
    ASSERT_NE (onStar, nullptr);
    // The list box wraps the model's component in a row component of its own, which is the parent
    // looked at here.
    auto* row = onStar->getParentComponent();
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->getComponentAt (5, 5), onStar);
    EXPECT_EQ (row->getComponentAt (60, 10), row);   // the name still reaches the row and selects it

    onStar->mouseDown (clickOn (*onStar, { 5, 5 }));
    EXPECT_EQ (browser.toggled.size(), 1);
    EXPECT_EQ (browser.list.getSelectedRow(), -1);
    EXPECT_TRUE (browser.model.isFavorite (getPresetFolder().getChildFile ("a.K562Preset").getFullPathName()));
}

TEST_F (PresetListTest, FavoritesAreStoredAsLinesInMarkingOrder)
{
    makeTree ({ "a.K562Preset", "b.K562Preset", "c.K562Preset" });
    BrowserList browser;
    browser.model.showFolder (getPresetFolder());
    const auto path = [] (const char* name) { return getPresetFolder().getChildFile (name).getFullPathName(); };

    // The rows are a, b, c, so the indices 2, 0, 1 mark c, a, b.
    browser.model.toggleFavorite (2);
    browser.model.toggleFavorite (0);
    browser.model.toggleFavorite (1);
    EXPECT_EQ (browser.storedText(), path ("c.K562Preset") + "\n" + path ("a.K562Preset") + "\n" + path ("b.K562Preset"));

    browser.model.toggleFavorite (0);
    EXPECT_EQ (browser.storedText(), path ("c.K562Preset") + "\n" + path ("b.K562Preset"));

    // A renamed favourite takes its new path; a path with a control character is never stored.
    browser.model.replaceFavorite (path ("c.K562Preset"), path ("d.K562Preset"));
    // Newlines separate the stored entries, so this one path would be read back as two favourites.
    browser.model.addFavorite (path ("x.K562Preset") + "\n" + path ("y.K562Preset"));
    browser.model.addFavorite (path ("tab\t.K562Preset"));
    // The renamed entry moves to the end: c stood before b, while its new path d comes after it.
    EXPECT_EQ (browser.storedText(), path ("b.K562Preset") + "\n" + path ("d.K562Preset"));
}

TEST_F (PresetListTest, StoredTextGivesTheUniqueListAndRemovalIgnoresCase)
{
    const auto file = FavoritesFile::location();
    {
        juce::PropertiesFile settings (file, {});
        // Blank lines are dropped, and "one" counts as a repeat of "One", whose spelling stays
        // because it came first.
        settings.setValue (FavoritesFile::key, "/p/One.K562Preset\n\n/p/two.K562Preset\n/p/one.K562Preset\n\n");
        ASSERT_TRUE (settings.save());
    }

    BrowserList browser;
    EXPECT_EQ (browser.model.favorites, juce::StringArray ({ "/p/One.K562Preset", "/p/two.K562Preset" }));

    // Set directly, past the filter used on loading, so that the list holds two spellings of one
    // path.
    browser.model.favorites = { "/p/One.K562Preset", "/p/one.K562Preset", "/p/two.K562Preset" };
    EXPECT_TRUE (browser.model.isFavorite ("/p/One.K562Preset"));
    EXPECT_FALSE (browser.model.isFavorite ("/p/ONE.K562Preset"));   // the star compares exactly
    browser.model.settings = nullptr;                                  // no file: the list alone changes
    browser.model.removeFavorite ("/p/ONE.K562Preset");
    // A single removal takes out both spellings.
    EXPECT_EQ (browser.model.favorites, juce::StringArray ({ "/p/two.K562Preset" }));
}

TEST_F (PresetListTest, TwoEditorsSharingTheFileKeepEachOthersStars)
{
    makeTree ({ "a.K562Preset", "b.K562Preset" });
    BrowserList first, second;
    first.model.showFolder (getPresetFolder());
    second.model.showFolder (getPresetFolder());

    first.model.toggleFavorite (0);
    // The second model does not know about a, so writing only its own list would lose that star;
    // the file's current entries have to be merged in.
    second.model.toggleFavorite (1);   // loaded before the first star was set

    const auto path = [] (const char* name) { return getPresetFolder().getChildFile (name).getFullPathName(); };
    EXPECT_EQ (first.storedText(), path ("a.K562Preset") + "\n" + path ("b.K562Preset"));

    first.model.toggleFavorite (0);    // unmarking in one editor keeps the other's star
    EXPECT_EQ (first.storedText(), path ("b.K562Preset"));
}

TEST_F (PresetListTest, DragsCarryPresetsOnly)
{
    const auto presets = makeTree ({ "a.K562Preset", "b.K562Preset", "notes.txt" });
    MListBoxModel model;
    model.showFolder (presets);

    juce::SparseSet<int> both;
    // The end of a range is exclusive, so this selects rows 0 and 1.
    both.addRange ({ 0, 2 });
    juce::StringArray paths;
    EXPECT_TRUE (readFilesDragDescription (model.getDragSourceDescription (both), paths));
    juce::StringArray expected;
    expected.add (presets.getChildFile ("a.K562Preset").getFullPathName());
    expected.add (presets.getChildFile ("b.K562Preset").getFullPathName());
    EXPECT_EQ (paths, expected);

    // Added by hand, since showFolder leaves text files out; it becomes row 2.
    model.rows.add (presets.getChildFile ("notes.txt"));
    juce::SparseSet<int> withText;
    withText.addRange ({ 1, 3 });
    // One file that is no preset cancels the whole drag; the valid row 1 is not dragged alone.
    EXPECT_TRUE (model.getDragSourceDescription (withText).isVoid());

    juce::SparseSet<int> missingRows;
    // Rows 7 and 8 do not exist, as after the list has shrunk under an old selection, and must
    // give no drag.
    missingRows.addRange ({ 7, 9 });
    EXPECT_TRUE (model.getDragSourceDescription (missingRows).isVoid());
}

TEST_F (PresetListTest, EveryKeyIsConsumedAndHandedToTheOwner)
{
    MListBox list;
    const juce::KeyPress up (juce::KeyPress::upKey);
    // No handler is set yet, and the key still counts as used.
    EXPECT_TRUE (list.keyPressed (up));

    int calls = 0;
    list.onKeyPressed = [&] (const juce::KeyPress&) { ++calls; return false; };
    // The handler's false is ignored, so the key does not travel on to the parent component.
    EXPECT_TRUE (list.keyPressed (up));
    EXPECT_EQ (calls, 1);
}
