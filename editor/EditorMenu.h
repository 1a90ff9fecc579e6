#pragma once

#include <functional>
#include <vector>
#include <juce_gui_basics/juce_gui_basics.h>

// The editor menu as data: every item with the submenu path it sits under, its id and its text,
// the action each id stands for, and the user-guide documents the guide items open.
namespace EditorMenu
{
    enum Ids { aboutId = 1, setDefaultSizeId = 31 };

    struct Item
    {
        juce::StringArray path;   // submenus from the top, empty for a top-level item
        int id;
        juce::String text;
    };

    // All items in display order.
    const std::vector<Item>& items();

    // The popup menu built from the items, submenus in the order they first appear.
    juce::PopupMenu build();

    struct GuideDocument
    {
        int id;
        bool quickGuide;
        juce::String suffix;      // language code, "_D" for the dark variant, ".pdf"
    };

    // The twelve guides in id order.
    const std::vector<GuideDocument>& guides();

    // The guide's path below the documents folder, e.g. "Quorvane/<product>/User Guides/... Guide-EN.pdf".
    juce::String guideChildPath (const GuideDocument&);

    // Full paths of the twelve guides under the given documents folder, in id order.
    juce::StringArray guidePaths (const juce::File& documentsFolder);

    // The index into guides() of a guide id, or -1.
    int guideIndexForId (int id);

    enum class Action { none, about, openGuide, setDefaultSize };
    Action actionFor (int id);

    // Opens an existing guide with the desktop's default viewer, or calls warnMissing. The launch
    // gets the program and the path as separate arguments; it never goes through a shell.
    using Launcher = std::function<bool (const juce::StringArray& arguments)>;
    void openGuide (const juce::File& guide, const Launcher& launch, const std::function<void()>& warnMissing);

    // Starts a program detached from the caller (no zombie left behind, nothing waited for).
    bool launchDetached (const juce::StringArray& arguments);

    // The asynchronous "WARNING" dialog for a guide that is not there.
    void showMissingFileWarning();
}
