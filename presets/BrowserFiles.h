#pragma once

#include <juce_core/juce_core.h>

// File rules shared by the preset browser's tree and list. Names always come from the file itself
// (a backslash is a legal name character here), and a child is always built so that it really is
// a direct child of its folder.
namespace BrowserFiles
{
    // The file called `name` directly inside `folder`, or an invalid File when the name would lead
    // anywhere else (empty, ".", "..", or holding a separator). A name beginning with "~" stays a
    // plain name: it is joined to the folder's full path rather than expanded to a home folder.
    juce::File childOf (const juce::File& folder, const juce::String& name);

    // True when `file` lies somewhere below `folder` (never the folder itself).
    bool isInside (const juce::File& file, const juce::File& folder);

    // Names beginning with "." are invisible on this platform; the browser neither lists nor makes them.
    bool isHiddenName (const juce::String& fileName);

    // True for a line break, a tab or any other control character: such text is never stored.
    bool containsControlCharacter (const juce::String& text);

    bool hasPresetExtension (const juce::File& file);

    // An existing file (not a folder) whose name without extension is "Default", ignoring case.
    bool isDefaultPresetFile (const juce::File& file);

    // An existing preset file that a drag may carry: not hidden, not the Default preset.
    bool isDraggablePreset (const juce::File& file);

    // Everything directly in folder that is not a folder (links followed), hidden names too, in
    // the order the file system gives them: what juce::File::findChildFiles finds with
    // findFiles, but without looking twice at entries the listing already says are folders.
    juce::Array<juce::File> filesIn (const juce::File& folder);
}

namespace BrowserFiles
{
    // A path from a drag as a file: only absolute paths count ("~" is not expanded to a home folder).
    juce::File fileFromPath (const juce::String& path);
}
