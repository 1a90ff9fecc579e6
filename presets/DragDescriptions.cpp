/*
 * Packs drag paths into a juce::var and reads them back, using the "kind" property to tell the two
 * forms apart. Makers and readers must keep the same property names and kind strings.
 */
#include "presets/DragDescriptions.h"

namespace
{
    bool hasKind (const juce::var& description, const juce::String& kind)
    {
        // Null when the description holds no object, such as a void or a string.
        auto* object = description.getDynamicObject();
        return object != nullptr && object->getProperty ("kind").toString() == kind;
    }
}

juce::var makeFolderDragDescription (const juce::String& path)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("kind", "dir");
    object->setProperty ("path", path);
    // The var takes a counted reference, so the object is freed with its last holder.
    return juce::var (object);
}

juce::var makeFilesDragDescription (const juce::StringArray& paths)
{
    juce::Array<juce::var> list;
    for (const auto& path : paths)
        list.add (path);

    auto* object = new juce::DynamicObject();
    object->setProperty ("kind", "files");
    object->setProperty ("paths", list);
    return juce::var (object);
}

bool readFolderDragDescription (const juce::var& description, juce::String& path)
{
    // On failure path keeps its old value, whereas the files reader empties its list first.
    if (! hasKind (description, "dir"))
        return false;

    path = description.getDynamicObject()->getProperty ("path").toString();
    return true;
}

bool readFilesDragDescription (const juce::var& description, juce::StringArray& paths)
{
    paths.clear();
    if (! hasKind (description, "files"))
        return false;

    if (auto* list = description.getDynamicObject()->getProperty ("paths").getArray())
        for (const auto& element : *list)
            paths.add (element.toString());

    return ! paths.isEmpty();
}
