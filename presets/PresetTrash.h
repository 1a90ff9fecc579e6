#pragma once

#include <juce_core/juce_core.h>

// Deleting a preset or a folder of presets puts it in the desktop's trash, as file managers do
// (the freedesktop.org layout: <data home>/Trash/files and Trash/info/<name>.trashinfo), so a
// user can get it back. The trash folders are created when missing.
namespace PresetTrash
{
    // The trash folder: $XDG_DATA_HOME/Trash, or ~/.local/share/Trash.
    juce::File getTrashFolder();

    // Moves file or folder into the trash by one rename (a link is moved as the link) with its
    // .trashinfo record. False when anything fails; the item is then where it was.
    bool moveToTrash (const juce::File& item);

    // Into the trash, or when that fails, deleted: a folder with its content, never following
    // links into other folders. False when the item did not exist or still exists afterwards.
    bool trashOrDelete (const juce::File& item);
}
