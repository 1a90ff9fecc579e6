#pragma once

// Cases on file systems of their own: each runs in a child process (with a time limit, so a hang
// fails it instead of the whole run) in its parent's home, with a small tmpfs mounted on the
// home's Documents folder, so the Presets folder lies on a volume of its own (another disk than
// the home trash, or a full one), and with folders bound read-only where asked. The child does
// the case and its checks; the parent checks what lies outside.
#include "support/ChildRun.h"
#include "presets/SafeFileTestSupport.h"

namespace k562test
{
    inline juce::File documentsOf (const juce::File& home)   { return home.getChildFile ("Documents"); }

    // With volumeBytes 0 the Presets folder stays on the home's own file system.
    inline ChildOutcome runOnOwnVolume (const std::string& name, const juce::File& home, long volumeBytes,
                                        const std::vector<std::pair<std::string, std::string>>& environment = {},
                                        const std::vector<juce::File>& readOnly = {}, int timeLimitMs = 30000)
    {
        documentsOf (home).createDirectory();

        ChildMounts mounts;
        if (volumeBytes > 0)
            mounts.volumes.push_back ({ documentsOf (home).getFullPathName().toStdString(), volumeBytes });
        for (const auto& folder : readOnly)
            mounts.readOnly.push_back (folder.getFullPathName().toStdString());

        return runChildCase (name, environment, timeLimitMs, 2L << 30, mounts);
    }

    // Files and folders outside the Presets volume that no case may change: checked after each.
    struct Sentinels
    {
        explicit Sentinels (const juce::File& h) : home (h)
        {
            makeTree (home, { "outside/keep.txt", "outside/Inner/keep.K562Preset", "outside/Deep/er/x.K562Preset" });
            before = snapshot (outside());
        }

        juce::File outside() const    { return home.getChildFile ("outside"); }
        juce::StringArray changed() const { return differences (before, snapshot (outside())); }

        juce::File home;
        FileSet before;
    };

    // Which variant of a case the parent asked for.
    inline std::string childVariant()   { return childEnvironment ("K562_CHILD_VARIANT"); }
}
