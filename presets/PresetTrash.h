#pragma once

#include <juce_core/juce_core.h>

// Deleting a preset or a folder of presets puts it in the desktop's trash, as file managers do,
// so that a user can get it back. The freedesktop.org layout: an item on the file system of the
// home trash ($XDG_DATA_HOME/Trash, or ~/.local/share/Trash) goes there; an item on another file
// system goes to the trash at the top of its own: $topdir/.Trash/$uid when $topdir/.Trash is a
// real folder (not a link) with the sticky bit, else $topdir/.Trash-$uid. Each trash holds
// files/ (the items) and info/ (one .trashinfo record per item); what is missing is made, for
// the user alone.
namespace PresetTrash
{
    // The home trash.
    juce::File getTrashFolder();

    // The trash that would take item (its folder holding files/ and info/), or an invalid file
    // when none can (its file system has no trash we may use).
    juce::File trashFor (const juce::File& item);

    // Moves file or folder into its trash by one rename (a link is moved as the link), after
    // its .trashinfo record is written under a name no other deletion can take. False when
    // anything fails: the item is then where it was, and no record is left.
    bool moveToTrash (const juce::File& item);

    // Deletes for good: a folder with its content, never following links into other folders.
    // False when the item did not exist or still exists afterwards.
    bool deleteForGood (const juce::File& item);
}
