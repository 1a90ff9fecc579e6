#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "presets/BrowserNotify.h"
#include "presets/FavoritesTreeItem.h"
#include "presets/MListBox.h"
#include "presets/MListBoxModel.h"
#include "presets/MTreeView.h"
#include "presets/PresetFiles.h"
#include "presets/SuperRootItem.h"
#include "support/ProcessorTestSupport.h"

namespace k562test
{
    // Makes files and folders below the Presets folder: a name ending in "/" is a folder, any
    // other name a small file (its folders made on the way).
    inline void makeEntries (const juce::File& base, std::initializer_list<const char*> entries)
    {
        for (juce::String entry : entries)
        {
            if (entry.endsWithChar ('/'))
            {
                base.getChildFile (entry.dropLastCharacters (1)).createDirectory();
                continue;
            }

            const auto file = base.getChildFile (entry);
            file.getParentDirectory().createDirectory();
            file.replaceWithText ("preset " + entry);
        }
    }

    inline juce::File makeTree (std::initializer_list<const char*> entries)
    {
        const auto presets = getPresetFolder();
        presets.createDirectory();
        makeEntries (presets, entries);
        return presets;
    }

    // Every file and folder below a folder, as relative paths with the file sizes: comparing two
    // of these shows what an operation changed.
    inline std::map<juce::String, juce::int64> fileSet (const juce::File& folder)
    {
        std::map<juce::String, juce::int64> set;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
            set[entry.getFile().getRelativePathFrom (folder)] = entry.isDirectory() ? -1 : entry.getFileSize();
        return set;
    }

    // Records the browser's messages instead of showing boxes.
    struct RecordedMessages
    {
        RecordedMessages()   { setNotifyFunction ([this] (const juce::String& t, const juce::String& x) { calls.push_back ({ t, x }); }); }
        ~RecordedMessages()  { setNotifyFunction ({}); }

        std::vector<std::pair<juce::String, juce::String>> calls;
    };

    struct ScopedShift
    {
        explicit ScopedShift (bool down = true)
        {
            juce::ModifierKeys::currentModifiers = down ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
        }
        ~ScopedShift()   { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(); }
    };

    // The browser's tree as its owner builds it: a hidden root holding "Favorites" and the
    // Presets folder, every node open by default.
    struct BrowserTree
    {
        explicit BrowserTree (int width = 300, int height = 400)
        {
            tree.setRootItemVisible (true);
            tree.setDefaultOpenness (true);
            root = new SuperRootItem();
            favorites = new FavoritesTreeItem (callback());
            presets = new MTreeViewItem (getPresetFolder(), callback());
            root->addSubItem (favorites, 0);
            root->addSubItem (presets, 1);
            tree.setRootItem (root);
            tree.setRootItemVisible (false);
            presets->itemOpennessChanged (true);
            owner.addAndMakeVisible (tree);
            owner.setBounds (0, 0, width, height);
            tree.setBounds (owner.getLocalBounds());
            pumpMessages (30);
        }

        ~BrowserTree()   { tree.deleteRootItem(); }

        MTreeViewItem::FolderCallback callback()
        {
            return [this] (const juce::File& f) { reported.add (f); };
        }

        // The visible rows, two spaces of indent per level below the top.
        juce::StringArray rows()
        {
            juce::StringArray names;
            for (int i = 0; i < tree.getNumRowsInTree(); ++i)
            {
                auto* item = dynamic_cast<MTreeViewItem*> (tree.getItemOnRow (i));
                int depth = 0;
                for (auto* p = item->getParentItem(); p != nullptr && p != root; p = p->getParentItem())
                    ++depth;
                const auto name = item == favorites ? juce::String ("Favorites") : item->folder.getFileName();
                names.add (juce::String::repeatedString ("  ", depth) + name);
            }
            return names;
        }

        MTreeViewItem* node (const juce::String& relativePath)
        {
            for (int i = 0; i < tree.getNumRowsInTree(); ++i)
                if (auto* item = dynamic_cast<MTreeViewItem*> (tree.getItemOnRow (i)); item != favorites
                     && item->folder == getPresetFolder().getChildFile (relativePath))
                    return item;
            return nullptr;
        }

        juce::Component owner;
        MTreeView tree;
        SuperRootItem* root = nullptr;
        FavoritesTreeItem* favorites = nullptr;
        MTreeViewItem* presets = nullptr;
        juce::Array<juce::File> reported;
    };

    inline juce::DragAndDropTarget::SourceDetails dragOf (const juce::var& description, juce::Component* source,
                                                          juce::Point<int> position = {})
    {
        return { description, source, position };
    }
}

#include "controls/Typefaces.h"

namespace k562test
{
    // Draws with the editor's main face as the default, as the editor does: symbols that this face
    // lacks then show as empty-glyph boxes unless they are drawn with the symbol face.
    struct ScopedEditorTypeface
    {
        ScopedEditorTypeface()   { juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (Typefaces::main()); }
        ~ScopedEditorTypeface()  { juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (nullptr); }
    };

    // Pixels brighter than half, whatever their colour.
    inline int inkIn (const juce::Image& image, juce::Rectangle<int> area)
    {
        int ink = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                ink += image.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;
        return ink;
    }

    // Saves the picture under the test folder when there is one, so it can be looked at.
    inline void keep (const juce::Image& image, const char* name)
    {
        const auto base = juce::SystemStats::getEnvironmentVariable ("K562_TEST_TMP", {});
        if (base.isEmpty())
            return;

        const auto file = juce::File (base).getChildFile ("renders").getChildFile (name);
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

}
