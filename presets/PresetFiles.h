#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The public documents folder of the system. JUCE maps commonDocumentsDirectory to "/opt" on
// Linux, which users cannot write, so there the user's documents folder stands in for it.
juce::File getPublicDocumentsFolder();

// The folder that holds the preset files: <public documents>/Quorvane/<product>/Presets.
juce::File getPresetFolder();

// The processor's handle on the Presets folder and on the state the Default preset is applied to.
class PresetFiles
{
public:
    PresetFiles() = default;
    explicit PresetFiles (juce::File presetFolder) : folder (std::move (presetFolder)) {}

    void setFolder (juce::File f)                                    { folder = std::move (f); }
    void setState (juce::AudioProcessorValueTreeState* s) noexcept    { state = s; }
    void setUndoManager (juce::UndoManager* u) noexcept               { undo = u; }
    // The lock that guards the state tree, taken around this layer's own writes to it.
    void setStateLock (const juce::CriticalSection* l) noexcept       { stateLock = l; }

    const juce::File& getFolder() const noexcept                     { return folder; }
    juce::AudioProcessorValueTreeState* getState() const noexcept     { return state; }
    juce::UndoManager* getUndoManager() const noexcept                { return undo; }
    const juce::CriticalSection* getStateLock() const noexcept        { return stateLock; }

    juce::File getDefaultFile() const;
    static bool isDefaultFileName (const juce::File& file);

    // The one Default preset among files: the exact name first, else the first whose name
    // differs only in letter case (a case-sensitive file system may hold both).
    static juce::File chooseDefaultFile (const juce::Array<juce::File>& files);

private:
    juce::File folder;
    juce::AudioProcessorValueTreeState* state = nullptr;
    juce::UndoManager* undo = nullptr;
    const juce::CriticalSection* stateLock = nullptr;
};

// The preset files directly in the folder; our own temporary files left behind by an
// interrupted write are removed on the way (never a user's file, hidden or not).
juce::Array<juce::File> findPresetFiles (const PresetFiles& presetFiles);

// The files as paths, plus the Default preset's path when it had to be created.
juce::StringArray ensureDefaultPresetExists (const PresetFiles& presetFiles, const juce::Array<juce::File>& files);

// Creates the Default preset when it is missing and applies it to the processor.
void loadDefaultPreset (const PresetFiles& presetFiles, juce::AudioProcessor& processor);

// The one Default preset, as loading picks it and "Set Default Size" rewrites it: the choice of
// chooseDefaultFile among files (the folder's preset files), else, when the folder could not be
// listed, whatever is at the exact path. Invalid when there is none.
juce::File findDefaultPreset (const PresetFiles& presetFiles, const juce::Array<juce::File>& files);

// Writes the given editor size into the Default preset file that loading picks, and only that.
void saveDefaultSize (const PresetFiles& presetFiles, float width, float height);
