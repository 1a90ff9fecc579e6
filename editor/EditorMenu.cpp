/*
 * Builds the editor's popup menu from a flat list and turns a chosen id into an action. The lists
 * in items() and guides() are joined by id alone: build() shows the texts, actionFor() classifies
 * the choice and guideIndexForId() finds the document. openGuide() then opens the file or reports
 * it missing, and launchDetached() starts a program without leaving the host a child to look
 * after.
 */
#include "editor/EditorMenu.h"
#include "processor/PluginIds.h"

#include <map>

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <sys/wait.h>
 #include <unistd.h>
#endif

namespace EditorMenu
{
    const std::vector<Item>& items()
    {
        // Order here is menu order, and a path names the submenus from the outside in. Guide ids
        // must match those in guides(), or actionFor() returns none for them.
        static const std::vector<Item> all {
            { {},                            aboutId, "About" },
            { { "User Guide", "Print Mode" }, 4,  "EN User Guide" },
            { { "User Guide", "Print Mode" }, 6,  "DE User Guide" },
            { { "User Guide", "Print Mode" }, 8,  "JA User Guide" },
            { { "User Guide", "Print Mode" }, 18, "EN Quick Guide" },
            { { "User Guide", "Print Mode" }, 20, "DE Quick Guide" },
            { { "User Guide", "Print Mode" }, 22, "JA Quick Guide" },
            { { "User Guide", "Dark Mode" },  11, "EN User Guide" },
            { { "User Guide", "Dark Mode" },  13, "DE  User Guide" },
            { { "User Guide", "Dark Mode" },  15, "JA  User Guide" },
            { { "User Guide", "Dark Mode" },  25, "EN Quick Guide" },
            { { "User Guide", "Dark Mode" },  27, "DE  Quick Guide" },
            { { "User Guide", "Dark Mode" },  29, "JA  Quick Guide" },
            { {},                            setDefaultSizeId, "Set Default Size" },
        };
        return all;
    }

    namespace
    {
        // A menu under construction: its own items and submenus in the order they appear.
        struct Node
        {
            // Either item is set or submenu names a child, never both. The item pointers stay
            // valid because items() returns a static list.
            struct Entry { const Item* item; juce::String submenu; };
            std::vector<Entry> entries;
            // The map sorts by name, so the display order is kept in entries instead.
            std::map<juce::String, std::unique_ptr<Node>> submenus;

            void add (const Item& item, int depth)
            {
                // Each level uses up one path element: with User Guide / Print Mode the item lands
                // at depth 2, while an empty path puts it in the root.
                if (depth == item.path.size())
                {
                    entries.push_back ({ &item, {} });
                    return;
                }

                const auto& name = item.path[depth];
                auto& child = submenus[name];
                if (child == nullptr)
                {
                    child = std::make_unique<Node>();
                    // The entry is added only with a new child, so a submenu appears once, where
                    // its name first came up.
                    entries.push_back ({ nullptr, name });
                }
                child->add (item, depth + 1);
            }

            juce::PopupMenu toMenu() const
            {
                juce::PopupMenu menu;
                for (const auto& e : entries)
                {
                    if (e.item != nullptr)
                        menu.addItem (e.item->id, e.item->text);
                    else
                        menu.addSubMenu (e.submenu, submenus.at (e.submenu)->toMenu());
                }
                return menu;
            }
        };
    }

    juce::PopupMenu build()
    {
        Node root;
        for (const auto& item : items())
            root.add (item, 0);
        return root.toMenu();
    }

    const std::vector<GuideDocument>& guides()
    {
        // The position in this list is what guideIndexForId() returns and guidePaths() follows, so
        // one index serves both lists.
        static const std::vector<GuideDocument> all {
            { 4,  false, "EN.pdf" },   { 6,  false, "DE.pdf" },   { 8,  false, "JA.pdf" },
            { 11, false, "EN_D.pdf" }, { 13, false, "DE_D.pdf" }, { 15, false, "JA_D.pdf" },
            { 18, true,  "EN.pdf" },   { 20, true,  "DE.pdf" },   { 22, true,  "JA.pdf" },
            { 25, true,  "EN_D.pdf" }, { 27, true,  "DE_D.pdf" }, { 29, true,  "JA_D.pdf" },
        };
        return all;
    }

    juce::String guideChildPath (const GuideDocument& guide)
    {
        // The path is relative to the documents folder; id 25, for example, ends in " Quick
        // Guide-EN_D.pdf".
        return PluginIds::makerName + "/" + PluginIds::productName + "/User Guides/" + PluginIds::productName
             + (guide.quickGuide ? " Quick Guide-" : " User Guide-") + guide.suffix;
    }

    juce::StringArray guidePaths (const juce::File& documentsFolder)
    {
        juce::StringArray paths;
        for (const auto& guide : guides())
            paths.add (documentsFolder.getChildFile (guideChildPath (guide)).getFullPathName());
        return paths;
    }

    int guideIndexForId (int id)
    {
        const auto& all = guides();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].id == id)
                return (int) i;
        return -1;
    }

    Action actionFor (int id)
    {
        if (id == aboutId)           return Action::about;
        if (id == setDefaultSizeId)  return Action::setDefaultSize;
        if (guideIndexForId (id) >= 0) return Action::openGuide;
        // JUCE reports a dismissed menu as 0, which matches no guide and ends here.
        return Action::none;
    }

    void openGuide (const juce::File& guide, const Launcher& launch, const std::function<void()>& warnMissing)
    {
        if (guide.existsAsFile())
        {
           #if JUCE_LINUX || JUCE_BSD
            launch ({ "xdg-open", guide.getFullPathName() });
           #else
            juce::ignoreUnused (launch);
            guide.startAsProcess();
           #endif
        }
        else if (warnMissing)
        {
            // An empty callback is allowed; a missing file then passes silently.
            warnMissing();
        }
    }

    bool launchDetached (const juce::StringArray& arguments)
    {
       #if JUCE_LINUX || JUCE_BSD || JUCE_MAC
        if (arguments.isEmpty())
            return false;

        // Everything the child needs is made before fork: after it only exec and _exit run.
        std::vector<std::string> storage;
        for (const auto& a : arguments)
            storage.push_back (a.toStdString());

        // argv points into the strings, so it is filled only after storage has stopped growing;
        // execvp needs the closing null.
        std::vector<char*> argv;
        for (auto& s : storage)
            argv.push_back (s.data());
        argv.push_back (nullptr);

        // There are two forks: the first child only starts the second, so waiting for it is short
        // however long the program runs.
        const auto child = ::fork();
        if (child < 0)
            return false;

        if (child == 0)
        {
            // The intermediate child exits at once, so the program is adopted by init and the
            // host never holds a zombie for it.
            ::setsid();
            // _exit skips the exit handlers and stream buffers copied from the host. The 127 of a
            // failed exec does not reach the caller.
            if (::fork() == 0)
            {
                ::execvp (argv[0], argv.data());
                ::_exit (127);
            }
            ::_exit (0);
        }

        int status = 0;
        // A signal may interrupt the wait, so EINTR repeats it; the wait also reaps the first
        // child.
        while (::waitpid (child, &status, 0) < 0 && errno == EINTR) {}
        // True means that the first child ended normally, not that the program was found or ran.
        return WIFEXITED (status) && WEXITSTATUS (status) == 0;
       #else
        juce::ignoreUnused (arguments);
        return false;
       #endif
    }

    void showMissingFileWarning()
    {
        // The label lives on the heap because launchAsync() returns while the dialog is still
        // open; setOwned() makes the dialog delete it.
        auto label = std::make_unique<juce::Label>();
        label->setText ("File does not exist!", juce::dontSendNotification);
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::textColourId, juce::Colour (0xFFF5F5F5));
        label->setSize (300, 200);

        juce::DialogWindow::LaunchOptions options;
        options.dialogTitle = "WARNING";
        options.dialogBackgroundColour = juce::Colour (0xFF555555);
        options.content.setOwned (label.release());
        options.escapeKeyTriggersCloseButton = true;
        options.useNativeTitleBar = true;
        options.resizable = true;
        options.componentToCentreAround = nullptr;
        options.launchAsync();
    }
}
