/*
 * Fills the rows from a folder or from the favourites and serves them to the list box for
 * painting, clicking and dragging. Star changes pass through changeFavorites, which replaces the
 * list in memory with the one that was stored; clicks on presets leave through the callbacks. The
 * row methods check the index first, since the list can still ask for a row that a refill has
 * removed. The list box and the settings are optional pointers, tested before use.
 */
#include "presets/MListBoxModel.h"
#include "presets/BrowserFiles.h"
#include "presets/BrowserSymbols.h"
#include "presets/DragDescriptions.h"
#include "presets/FavoritesFile.h"
#include "presets/FolderGuard.h"
#include "presets/MListBox.h"
#include "presets/PresetFiles.h"
#include "processor/PluginIds.h"

namespace
{
    bool isDefaultName (const juce::File& file)
    {
        return file.getFileNameWithoutExtension().equalsIgnoreCase (PluginIds::defaultPresetName);
    }

    bool isListable (const juce::File& file)
    {
        return ! BrowserFiles::isHiddenName (file.getFileName()) && BrowserFiles::hasPresetExtension (file);
    }

    // Compares character by character in upper case. "Pad" and "pad 2" agree on three characters,
    // then the terminator (0) is less than the space, so the result is -1. The walk cannot run
    // past the shorter text, because its terminator either differs from the other character or
    // ends both.
    int compareUpperCase (const juce::String& a, const juce::String& b)
    {
        auto pa = a.getCharPointer();
        auto pb = b.getCharPointer();

        for (;; ++pa, ++pb)
        {
            const auto ca = juce::CharacterFunctions::toUpperCase (*pa);
            const auto cb = juce::CharacterFunctions::toUpperCase (*pb);

            if (ca != cb)
                return ca < cb ? -1 : 1;

            if (ca == 0)
                return 0;
        }
    }

    // Catches clicks on a row's star before the list sees them, so marking a favourite never
    // selects (and so never loads) the preset. Clicks elsewhere pass through to the row.
    class StarHitArea : public juce::Component
    {
    public:
        explicit StarHitArea (MListBoxModel& m) : model (m)   { setInterceptsMouseClicks (true, false); }

        // Being hit only inside the star square is what lets other clicks fall through to the row
        // beneath. The row check makes an area with row -1, or one left over from a longer list,
        // catch nothing.
        bool hitTest (int x, int y) override
        {
            return juce::isPositiveAndBelow (row, model.getNumRows())
                && MListBoxModel::layoutForRow (getHeight()).starContains (x, y);
        }

        void mouseDown (const juce::MouseEvent&) override   { model.toggleFavorite (row); }

        int row = -1;

    private:
        MListBoxModel& model;
    };
}

MListBoxModel::MListBoxModel()
    : presetsFolder (getPresetFolder())
{
}

// Only refills rows: the caller must call updateContent on the list afterwards. A folder that does
// not exist still becomes currentFolder and leaves the list empty.
void MListBoxModel::showFolder (const juce::File& folder)
{
    favoritesMode = false;
    currentFolder = folder;
    rows.clear();

    if (! folder.isDirectory())
        return;

    const auto found = BrowserFiles::filesIn (folder);

    for (const auto& file : found)
        if (! isDefaultName (file) && isListable (file))
            rows.add (file);

    sortByName (rows);

    // Inserted after the sort, as sorting later would move the default preset in among the others.
    for (const auto& file : found)
        if (isDefaultName (file) && isListable (file))
            rows.insert (0, file);
}

void MListBoxModel::setFavoritesMode (bool shouldShowFavorites)
{
    favoritesMode = shouldShowFavorites;
    rows.clear();

    // Leaving favourites mode lists the last folder again and returns without refreshing the list
    // box; only the favourites branch below does that itself.
    if (! favoritesMode)
    {
        showFolder (currentFolder);
        return;
    }

    // Only favourites inside the Presets folder are shown, once links are resolved too; other
    // lines stay in the file untouched.
    for (const auto& path : favorites)
    {
        const auto file = BrowserFiles::fileFromPath (path);
        if (file.existsAsFile() && BrowserFiles::hasPresetExtension (file) && FolderGuard::isSafeTarget (presetsFolder, file))
            rows.add (file);
    }

    sortByName (rows);

    if (listBox != nullptr)
        listBox->updateContent();
}

void MListBoxModel::loadFavorites()
{
    if (settings != nullptr)
        favorites = FavoritesFile::parse (settings->getValue (FavoritesFile::key));
}

void MListBoxModel::saveFavorites()
{
    // The callback overwrites whatever was stored with this list, unlike the other changes, which
    // edit the stored list.
    if (settings != nullptr)
        favorites = FavoritesFile::change (*settings, [this] (juce::StringArray& stored) { stored = favorites; });
}

// Assigning the result brings in stars that other instances have stored meanwhile. Without
// settings the change applies to the list in memory alone.
void MListBoxModel::changeFavorites (const std::function<void (juce::StringArray&)>& change)
{
    if (settings != nullptr)
        favorites = FavoritesFile::change (*settings, change);
    else
        change (favorites);
}

static void appendFavorite (juce::StringArray& list, const juce::String& path)
{
    // A line break would split the path in the file; no control character is ever stored.
    if (path.isNotEmpty() && ! list.contains (path) && ! BrowserFiles::containsControlCharacter (path))
        list.add (path);
}

void MListBoxModel::addFavorite (const juce::String& path)
{
    changeFavorites ([&] (juce::StringArray& list) { appendFavorite (list, path); });
}

void MListBoxModel::removeFavorite (const juce::String& path)
{
    changeFavorites ([&] (juce::StringArray& list) { list.removeString (path, true); });
}

void MListBoxModel::replaceFavorite (const juce::String& oldPath, const juce::String& newPath)
{
    changeFavorites ([&] (juce::StringArray& list)
    {
        // A preset that was not marked stays unmarked after a rename. The old path must go before
        // the new one is added: removal ignores case, so for a rename from "pad" to "Pad" the
        // reverse order would delete both.
        if (list.contains (oldPath))
        {
            list.removeString (oldPath, true);
            appendFavorite (list, newPath);
        }
    });
}

int MListBoxModel::indexOfRow (const juce::String& path) const
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows.getReference (i).getFullPathName() == path)
            return i;

    return -1;
}

juce::File MListBoxModel::getRowFile (int row) const
{
    return rowExists (row) ? rows[row] : juce::File();
}

void MListBoxModel::sortByName (juce::Array<juce::File>& files)
{
    // Names that differ only in case compare as equal, and the stable sort leaves them in the
    // order they came in.
    std::stable_sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
    {
        return compareUpperCase (a.getFileNameWithoutExtension(), b.getFileNameWithoutExtension()) < 0;
    });
}

MListBoxModel::RowLayout MListBoxModel::layoutForRow (int rowHeight)
{
    // Painting and hit testing share these numbers, so the drawn star is the clickable one. A
    // height of 24 gives pad 3, side 18 and textX 6 + 3 + 18 = 27; the lower limits keep the star
    // usable in very low rows.
    const auto pad = juce::jmax (rowHeight / 8, 2);
    const auto side = juce::jmax (rowHeight - 2 * pad, 14);
    return { pad, side, juce::jmax (rowHeight / 6, 6) + pad + side };
}

void MListBoxModel::toggleFavorite (int row)
{
    if (! rowExists (row))
        return;

    // A copy, because the callback at the end may refill rows, as MPresetManager's does in
    // favourites mode, and a reference into the array would then dangle.
    const auto file = rows[row];
    const auto path = file.getFullPathName();

    changeFavorites ([&] (juce::StringArray& list)
    {
        // Decided on the list handed in, not on the star as painted: if another instance has
        // marked the preset meanwhile, this click unmarks it.
        if (list.contains (path))
            list.removeString (path, true);
        else
            appendFavorite (list, path);
    });

    if (listBox != nullptr)
    {
        listBox->updateContent();
        listBox->repaint (listBox->getRowPosition (row, true));
    }

    if (onFavoriteToggled)
        onFavoriteToggled (file);
}

int MListBoxModel::getNumRows()
{
    return rows.size();
}

void MListBoxModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    if (rowIsSelected)
        g.fillAll (juce::Colour (0xff555555));

    if (! rowExists (row))
        return;

    const auto layout = layoutForRow (height);
    const auto& file = rows.getReference (row);
    const auto marked = isFavorite (file.getFullPathName());

    g.setColour (marked ? juce::Colour (0xffffff00) : juce::Colours::white);
    g.setFont (BrowserSymbols::font ((float) layout.side * 0.9f));
    g.drawFittedText (marked ? BrowserSymbols::filledStar : BrowserSymbols::outlinedStar,
                      layout.pad, layout.pad, layout.side, layout.side, juce::Justification::centred, 1);

    g.setColour (juce::Colours::white);
    g.setFont (juce::Font ((float) height * 0.8f));
    g.drawText (file.getFileNameWithoutExtension(), layout.textX, 0, juce::jmax (width - layout.textX - 4, 0), height,
                juce::Justification::centredLeft, true);
}

// The list box hands over ownership of the existing component, which must be returned or deleted.
// Components are reused for other rows as the list scrolls, so the row number is set on each call.
juce::Component* MListBoxModel::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    auto* area = dynamic_cast<StarHitArea*> (existing);
    if (area == nullptr)
    {
        delete existing;
        area = new StarHitArea (*this);
    }

    area->row = row;
    return area;
}

void MListBoxModel::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    if (! rowExists (row) || listBox == nullptr)
        return;

    // Turns the click into coordinates inside the row. With 24 pixel rows, a click at (10, 55) in
    // the list on a row starting at (0, 48) becomes (10, 7), which lies in the star's 3 to 20
    // range on both axes.
    const auto rowArea = listBox->getRowPosition (row, true);
    const auto click = e.getEventRelativeTo (listBox).getPosition() - rowArea.getPosition();

    if (layoutForRow (listBox->getRowHeight()).starContains (click.x, click.y))
    {
        toggleFavorite (row);
        return;
    }

    // The event may come from the list itself or from a component inside it, so the parents are
    // searched as well. Selecting comes before the callback, which can then rely on the selection.
    auto* list = dynamic_cast<MListBox*> (e.eventComponent);
    if (list == nullptr && e.eventComponent != nullptr)
        list = e.eventComponent->findParentComponentOfClass<MListBox>();

    if (list != nullptr)
        list->selectRow (row, true, true);

    if (onPresetClicked)
        onPresetClicked (rows[row]);
}

void MListBoxModel::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    if (rowExists (row) && onPresetDoubleClicked)
        onPresetDoubleClicked (rows[row]);
}

juce::var MListBoxModel::getDragSourceDescription (const juce::SparseSet<int>& rowsToDescribe)
{
    juce::StringArray paths;
    for (int i = 0; i < rowsToDescribe.getNumRanges(); ++i)
    {
        const auto range = rowsToDescribe.getRange (i);
        // The end of a range is exclusive.
        for (auto row = range.getStart(); row < range.getEnd(); ++row)
            if (rowExists (row))
                paths.add (rows[row].getFullPathName());
    }

    if (paths.isEmpty())
        return {};

    // A single file with another extension cancels the whole drag instead of being dropped from
    // it; an empty description means nothing is dragged.
    for (const auto& path : paths)
        if (! juce::File (path).hasFileExtension (PluginIds::presetFileExtension))
            return {};

    return makeFilesDragDescription (paths);
}
