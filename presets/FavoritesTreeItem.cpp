/*
 * Paints a yellow "Favorites" label and passes a fixed folder to the MTreeViewItem base, together
 * with the selection callback.
 */
#include "presets/FavoritesTreeItem.h"
#include "presets/PresetFiles.h"

FavoritesTreeItem::FavoritesTreeItem (FolderCallback callback)
    : MTreeViewItem (favoritesFolder(), std::move (callback))
{
}

juce::File FavoritesTreeItem::favoritesFolder()
{
    return getPresetFolder().getChildFile ("FAV");
}

void FavoritesTreeItem::paintItem (juce::Graphics& g, int width, int height)
{
    g.setFont (juce::Font ((float) height * 0.9f));
    // Drawn before the label, so that the text lies on top of the fill.
    paintSelectedFill (g, width, height);

    g.setColour (juce::Colour (0xffffff00));
    g.drawText ("Favorites", (int) ((float) width * 0.12f), 0, juce::jmax (width, 0), height,
                juce::Justification::centredLeft, true);
}
