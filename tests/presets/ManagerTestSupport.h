/*
 * Runs a preset manager on a real processor in the home folder that FreshHomeTest provides, and
 * records the notices it raises instead of showing them. A test usually writes its presets, calls
 * makeManager, drives the manager through its own methods or through Access, then reads back rows,
 * stored name, parameter values and messages. The row helpers and showFolder dereference manager,
 * so they may only be called after makeManager.
 */
#pragma once

#include "support/ProcessorTestSupport.h"
#include "presets/SafeFileTestSupport.h"
#include "presets/MPresetManager.h"
#include "presets/BrowserNotify.h"
#include "processor/PluginIds.h"

// Reaches the manager's buttons, panels and timers the way a click or a tick would.
struct MPresetManagerTestAccess
{
    static juce::ToggleButton& previous (MPresetManager& m)   { return m.previousButton; }
    static juce::ToggleButton& next (MPresetManager& m)       { return m.nextButton; }
    static juce::ToggleButton& newFolder (MPresetManager& m)  { return m.newFolderButton; }
    static juce::ToggleButton& remove (MPresetManager& m)     { return m.deleteButton; }
    static MPresetManager::WarningInlinePanel& overwritePanel (MPresetManager& m) { return m.overwritePanel; }
    static MPresetManager::WarningInlinePanel& deletePanel (MPresetManager& m)    { return m.deletePanel; }
    static MPresetManager::WarningInlinePanel& noticePanel (MPresetManager& m)    { return m.noticePanel; }
    static MPresetManager::SaveAsInlinePanel& renamePanel (MPresetManager& m)     { return m.renamePanel; }
    static MPresetManager::SaveAsInlinePanel& saveAsPanel (MPresetManager& m)     { return m.saveAsPanel; }
    // Calls the timer callback directly, so a test neither waits for real time nor needs a running
    // message loop.
    static void tick (MPresetManager& m, int timerID)         { m.timerCallback (timerID); }
    static void selectFolder (MPresetManager& m, const juce::File& folder) { m.folderSelected (folder); }
};

namespace k562test
{
    using Access = MPresetManagerTestAccess;

    struct Message
    {
        juce::String title, text;
        // Lets a test compare a whole vector of messages at once, so their number and order count
        // as well as their text.
        bool operator== (const Message& other) const { return title == other.title && text == other.text; }
    };

    // GoogleTest finds this operator through the namespace of Message and prints readable text
    // when a comparison fails.
    inline std::ostream& operator<< (std::ostream& os, const Message& m)
    {
        return os << "\"" << m.title << "\": \"" << m.text << "\"";
    }

    // A processor, its Presets folder with the fixture's presets (each a real state chunk whose
    // Regen value tells which one was loaded), and a manager laid out at the editor's size.
    class ManagerTest : public FreshHomeTest
    {
    protected:
        void SetUp() override
        {
            FreshHomeTest::SetUp();
            // Installed before the processor is built, so a notice raised during its construction
            // is recorded too. The lambda captures this, which is why TearDown has to replace it.
            setNotifyFunction ([this] (const juce::String& title, const juce::String& text) { messages.push_back ({ title, text }); });
            processor = makeProcessor();
            folder = getPresetFolder();
        }

        void TearDown() override
        {
            // The manager was built from a reference to the processor, so it goes first.
            manager.reset();
            processor.reset();
            setNotifyFunction ({});
        }

        // Writes a preset whose Regen is regen (and, when given, whose stored name is storedName).
        juce::File writePreset (const juce::String& relativePath, float regen, const juce::String& storedName = {})
        {
            auto xml = stateXml ("K562", { { PluginIds::regen, regen } });
            // Without a name the node is left out altogether, which differs from a preset that
            // stores an empty name.
            if (storedName.isNotEmpty())
            {
                auto* node = xml.createNewChildElement ("EXTRA");
                node->setAttribute ("id", PluginIds::presetName);
                node->setAttribute ("value", storedName);
            }
            const auto file = folder.getChildFile (relativePath);
            // The path may name a subfolder, as in "Sub/Lead.K562Preset", and replaceWithData does
            // not create missing parents.
            file.getParentDirectory().createDirectory();
            const auto chunk = chunkOf (xml);
            EXPECT_TRUE (file.replaceWithData (chunk.getData(), chunk.getSize()));
            return file;
        }

        MPresetManager& makeManager()
        {
            // On a second call the new manager is built before the old one is destroyed; reset
            // manager first to keep them apart.
            manager = std::make_unique<MPresetManager> (*processor);
            manager->setSize (1001, 609);
            return *manager;
        }

        juce::String storedName() { return processor->findStateValue (PluginIds::presetName, PluginIds::EXTRA).getValue().toString(); }
        float regen() { return valueOf (*processor, PluginIds::regen); }

        // The rows the list shows, as file names.
        juce::StringArray rowNames()
        {
            juce::StringArray names;
            for (const auto& file : manager->getFileListModel().rows)
                names.add (file.getFileName());
            return names;
        }

        void selectRowNamed (const juce::String& fileName)
        {
            const auto& rows = manager->getFileListModel().rows;
            for (int i = 0; i < rows.size(); ++i)
                if (rows[i].getFileName() == fileName)
                {
                    // The first match wins, so of two favourites with the same file name in
                    // different folders only the upper one can be selected this way.
                    manager->getFileList().selectRow (i);
                    return;
                }
            // The earlier selection stays as it was and the test goes on, marked as failed.
            ADD_FAILURE() << "no row " << fileName;
        }

        void showFolder (const juce::File& f)
        {
            Access::selectFolder (*manager, f);
        }

        std::unique_ptr<PluginProcessor> processor;
        std::unique_ptr<MPresetManager> manager;
        juce::File folder;
        std::vector<Message> messages;
    };
}
