#include "presets/PresetFiles.h"
#include "processor/PluginIds.h"

juce::File getPublicDocumentsFolder()
{
   #if JUCE_LINUX || JUCE_BSD
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
   #else
    return juce::File::getSpecialLocation (juce::File::commonDocumentsDirectory);
   #endif
}

static juce::String presetFolderPath()
{
    return PluginIds::makerName + "/" + PluginIds::productName + "/Presets";
}

juce::File getPresetFolder()
{
    return getPublicDocumentsFolder().getChildFile (presetFolderPath());
}

static juce::String defaultFileName()
{
    return PluginIds::defaultPresetName + PluginIds::presetFileExtension;
}

juce::File PresetFiles::getDefaultFile() const
{
    return getPublicDocumentsFolder().getChildFile (presetFolderPath() + "/" + defaultFileName());
}

bool PresetFiles::isDefaultFileName (const juce::File& file)
{
    return file.getFileName().equalsIgnoreCase (defaultFileName());
}

static juce::Array<juce::File> scanPresetFiles (const juce::File& folder)
{
    return folder.findChildFiles (juce::File::findFiles, false, "*" + PluginIds::presetFileExtension);
}

juce::Array<juce::File> findPresetFiles (const PresetFiles& presetFiles)
{
    const auto files = scanPresetFiles (presetFiles.getFolder());
    if (files.isEmpty())
        return scanPresetFiles (presetFiles.getFolder());

    for (const auto& file : files)
        if (file.getFileName().startsWith ("."))
            file.deleteFile();

    return scanPresetFiles (presetFiles.getFolder());
}

static void appendExtra (juce::ValueTree& root, const juce::String& id, const juce::var& value, juce::UndoManager* undo)
{
    juce::ValueTree node (PluginIds::EXTRA);
    node.setProperty ("id", id, undo);
    node.setProperty ("value", value, undo);
    root.appendChild (node, undo);
}

juce::StringArray ensureDefaultPresetExists (const PresetFiles& presetFiles, const juce::Array<juce::File>& files)
{
    juce::StringArray paths;
    bool found = false;
    for (const auto& file : files)
    {
        paths.add (file.getFullPathName());
        found = found || PresetFiles::isDefaultFileName (file);
    }

    if (found)
        return paths;

    const auto defaultFile = presetFiles.getDefaultFile();
    defaultFile.create();

    if (auto* state = presetFiles.getState())
    {
        auto root = state->state;
        appendExtra (root, PluginIds::presetName, PluginIds::defaultPresetName, presetFiles.getUndoManager());
        appendExtra (root, PluginIds::width, 1001.0, presetFiles.getUndoManager());
        appendExtra (root, PluginIds::height, 609.0, presetFiles.getUndoManager());

        if (auto xml = state->copyState().createXml())
        {
            juce::MemoryBlock chunk;
            juce::AudioProcessor::copyXmlToBinary (*xml, chunk);
            defaultFile.replaceWithData (chunk.getData(), chunk.getSize());
        }
    }

    paths.add (defaultFile.getFullPathName());
    return paths;
}

void loadDefaultPreset (const PresetFiles& presetFiles, juce::AudioProcessor& processor)
{
    const auto paths = ensureDefaultPresetExists (presetFiles, scanPresetFiles (presetFiles.getFolder()));

    for (const auto& path : paths)
    {
        const juce::File file (path);
        if (! PresetFiles::isDefaultFileName (file))
            continue;

        juce::MemoryBlock data;
        if (file.loadFileAsData (data) && data.getSize() > 0)
            processor.setStateInformation (data.getData(), (int) data.getSize());
    }
}

void saveDefaultSize (const PresetFiles& presetFiles, float width, float height)
{
    const auto files = findPresetFiles (presetFiles);

    juce::MemoryBlock data;
    juce::Array<juce::File> defaultFiles;
    for (const auto& file : files)
    {
        if (! PresetFiles::isDefaultFileName (file))
            continue;

        defaultFiles.add (file);
        data.reset();
        file.loadFileAsData (data);
    }

    if (defaultFiles.isEmpty())
        return;

    auto xml = juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize());
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (PluginIds::modelName))
        return;

    bool hasWidth = false, hasHeight = false;
    for (auto* child : xml->getChildWithTagNameIterator (PluginIds::EXTRA))
    {
        const auto id = child->getStringAttribute ("id");
        if (id == PluginIds::width)
        {
            child->setAttribute ("value", (double) width);
            hasWidth = true;
        }
        else if (id == PluginIds::height)
        {
            child->setAttribute ("value", (double) height);
            hasHeight = true;
        }
    }

    auto addSize = [&xml] (const juce::String& id, double value)
    {
        auto* child = xml->createNewChildElement (PluginIds::EXTRA);
        child->setAttribute ("id", id);
        child->setAttribute ("value", value);
    };

    if (! hasWidth)
        addSize (PluginIds::width, 1001.0);
    if (! hasHeight)
        addSize (PluginIds::height, 609.0);

    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*xml, chunk);
    for (const auto& file : defaultFiles)
        file.replaceWithData (chunk.getData(), chunk.getSize());
}
