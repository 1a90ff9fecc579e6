#include "presets/PresetFiles.h"
#include "presets/AtomicFileWrite.h"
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

juce::File PresetFiles::chooseDefaultFile (const juce::Array<juce::File>& files)
{
    for (const auto& file : files)
        if (file.getFileName() == defaultFileName())
            return file;

    for (const auto& file : files)
        if (isDefaultFileName (file))
            return file;

    return {};
}

static juce::Array<juce::File> scanPresetFiles (const juce::File& folder)
{
    return folder.findChildFiles (juce::File::findFiles, false, "*" + PluginIds::presetFileExtension);
}

juce::Array<juce::File> findPresetFiles (const PresetFiles& presetFiles)
{
    AtomicFileWrite::removeStaleTemporaryFiles (presetFiles.getFolder());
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
    defaultFile.getParentDirectory().createDirectory();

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
            AtomicFileWrite::replaceFile (defaultFile, chunk);
        }
    }

    paths.add (defaultFile.getFullPathName());
    return paths;
}

void loadDefaultPreset (const PresetFiles& presetFiles, juce::AudioProcessor& processor)
{
    juce::Array<juce::File> files;
    for (const auto& path : ensureDefaultPresetExists (presetFiles, scanPresetFiles (presetFiles.getFolder())))
        files.add (juce::File (path));

    const auto file = PresetFiles::chooseDefaultFile (files);
    juce::MemoryBlock data;
    if (file.existsAsFile() && file.loadFileAsData (data) && data.getSize() > 0)
        processor.setStateInformation (data.getData(), (int) data.getSize());
}

void saveDefaultSize (const PresetFiles& presetFiles, float width, float height)
{
    const auto defaultFile = PresetFiles::chooseDefaultFile (findPresetFiles (presetFiles));

    juce::MemoryBlock data;
    if (! defaultFile.existsAsFile() || ! defaultFile.loadFileAsData (data))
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
    AtomicFileWrite::replaceFile (defaultFile, chunk);
}
