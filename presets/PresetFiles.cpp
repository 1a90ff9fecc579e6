#include "presets/PresetFiles.h"
#include "presets/AtomicFileWrite.h"
#include "presets/FolderGuard.h"
#include "presets/StateChunk.h"
#include "processor/PluginIds.h"

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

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

// Whether anything at all is at this exact path: a file, a folder, a device, a link (even a
// broken one). A path that cannot be looked at counts as taken.
static bool somethingIsAt (const juce::File& file)
{
   #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    struct stat info {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 || errno != ENOENT;
   #else
    return file.exists();
   #endif
}

static juce::MemoryBlock chunkOfTree (const juce::ValueTree& tree)
{
    juce::MemoryBlock chunk;
    if (auto xml = tree.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, chunk);
    return chunk;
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

    // "Missing" is decided at the exact path, not by the scan: a folder that cannot be listed
    // scans as empty, and a folder or link named like the Default preset is not a file.
    const auto defaultFile = presetFiles.getDefaultFile();
    if (somethingIsAt (defaultFile))
    {
        paths.add (defaultFile.getFullPathName());
        return paths;
    }

    defaultFile.getParentDirectory().createDirectory();

    if (auto* state = presetFiles.getState())
    {
        juce::ValueTree copy;
        {
            const juce::CriticalSection unshared;
            const juce::ScopedLock lock (presetFiles.getStateLock() != nullptr ? *presetFiles.getStateLock() : unshared);

            auto root = state->state;
            appendExtra (root, PluginIds::presetName, PluginIds::defaultPresetName, presetFiles.getUndoManager());
            appendExtra (root, PluginIds::width, 1001.0, presetFiles.getUndoManager());
            appendExtra (root, PluginIds::height, 609.0, presetFiles.getUndoManager());
            copy = state->copyState();
        }

        AtomicFileWrite::createFile (defaultFile, chunkOfTree (copy));
    }

    paths.add (defaultFile.getFullPathName());
    return paths;
}

void loadDefaultPreset (const PresetFiles& presetFiles, juce::AudioProcessor& processor)
{
    juce::Array<juce::File> files;
    for (const auto& path : ensureDefaultPresetExists (presetFiles, scanPresetFiles (presetFiles.getFolder())))
        files.add (juce::File (path));

    juce::MemoryBlock data;
    if (StateChunk::readFile (findDefaultPreset (presetFiles, files), data) && data.getSize() > 0)
        processor.setStateInformation (data.getData(), (int) data.getSize());
}

juce::File findDefaultPreset (const PresetFiles& presetFiles, const juce::Array<juce::File>& files)
{
    if (const auto chosen = PresetFiles::chooseDefaultFile (files); chosen != juce::File())
        return chosen;

    // A folder that cannot be listed scans as empty: what is at the exact path then counts.
    const auto exact = presetFiles.getDefaultFile();
    return somethingIsAt (exact) ? exact : juce::File();
}

// An existing size node takes the new value; a missing one is added with the standard size,
// which the next "Set Default Size" then replaces.
static void writeSizeNode (juce::ValueTree& tree, const juce::String& id, double value)
{
    for (auto child : tree)
        if (child.hasType (PluginIds::EXTRA) && child["id"].toString() == id)
        {
            child.setProperty ("value", value, nullptr);
            return;
        }

    juce::ValueTree node (PluginIds::EXTRA);
    node.setProperty ("id", id, nullptr);
    node.setProperty ("value", id == PluginIds::width ? 1001.0 : 609.0, nullptr);
    tree.appendChild (node, nullptr);
}

void saveDefaultSize (const PresetFiles& presetFiles, float width, float height)
{
    auto* state = presetFiles.getState();
    if (state == nullptr)
        return;

    // The Default file that loading applies is the one read and rewritten, and only a regular
    // file that could be read.
    const auto defaultFile = findDefaultPreset (presetFiles, findPresetFiles (presetFiles));
    juce::MemoryBlock data;
    if (! FolderGuard::isSafeTarget (presetFiles.getFolder(), defaultFile) || ! StateChunk::readFile (defaultFile, data))
        return;

    // The file is rewritten from a clean tree, never from its XML as it came.
    auto xml = StateChunk::parse (data.getData(), data.getSize());
    if (xml == nullptr)
        return;

    auto tree = StateChunk::makeCleanTree (*xml, juce::Identifier (PluginIds::modelName), *state, {});
    if (! tree.isValid())
        return;

    writeSizeNode (tree, PluginIds::width, (double) width);
    writeSizeNode (tree, PluginIds::height, (double) height);

    AtomicFileWrite::replaceFile (defaultFile, chunkOfTree (tree));
}
