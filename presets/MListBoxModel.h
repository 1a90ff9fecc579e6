#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_data_structures/juce_data_structures.h>
#include <functional>

class MListBox;

// The rows of the preset list and the favourites. In folder mode it lists one folder's presets,
// the Default preset first and the others by name; in favourites mode the favourite presets that
// still exist inside the Presets folder. Each row has a star that marks or unmarks its preset.
//
// The favourites file is shared by every open editor in every process, so each change reads it
// afresh, applies that one change and writes it back, all under the file's lock (FavoritesFile):
// one instance never wipes the stars another has just set.
class MListBoxModel : public juce::ListBoxModel
{
public:
    using FileCallback = std::function<void (const juce::File&)>;

    MListBoxModel();

    FileCallback onPresetDoubleClicked;
    FileCallback onPresetClicked;
    juce::Array<juce::File> rows;
    juce::File currentFolder;
    FileCallback onFavoriteToggled;
    MListBox* listBox = nullptr;
    juce::StringArray favorites;
    bool favoritesMode = false;
    juce::PropertiesFile* settings = nullptr;

    void showFolder (const juce::File& folder);
    void setFavoritesMode (bool shouldShowFavorites);

    // Reads the favourites from `settings` (empty lines and case twins dropped).
    void loadFavorites();
    // Stores this list as the favourites, replacing what the file held.
    void saveFavorites();
    void addFavorite (const juce::String& path);
    void removeFavorite (const juce::String& path);
    // A renamed or moved favourite: the old path (any case) gives way to the new one.
    void replaceFavorite (const juce::String& oldPath, const juce::String& newPath);
    bool isFavorite (const juce::String& path) const   { return favorites.contains (path); }

    int indexOfRow (const juce::String& path) const;
    juce::File getRowFile (int row) const;

    // By name, ignoring case, as plain text: "A10" comes before "a9".
    static void sortByName (juce::Array<juce::File>& files);

    // Where a row of the given height draws its star and its name.
    struct RowLayout
    {
        int pad, side, textX;
        bool starContains (int x, int y) const   { return x >= pad && x < pad + side && y >= pad && y < pad + side; }
    };
    static RowLayout layoutForRow (int rowHeight);

    // Marks or unmarks the row's preset, repaints the row and reports it; the selection stays.
    void toggleFavorite (int row);

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForRow (int row, bool isRowSelected, juce::Component* existing) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& e) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rowsToDescribe) override;

private:
    bool rowExists (int row) const   { return juce::isPositiveAndBelow (row, rows.size()); }
    void changeFavorites (const std::function<void (juce::StringArray&)>& change);

    juce::File presetsFolder;
};
