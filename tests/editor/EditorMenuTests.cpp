// The editor menu as data, what each id does, the guide paths and how a guide is opened.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "editor/EditorMenu.h"
#include "presets/PresetFiles.h"
#include "support/ProcessorTestSupport.h"
#include <set>

namespace
{
    // One row of the menu: the titles of the enclosing submenus, the id and the text. It serves
    // both the table below and the rows collected by flatten, which leave text null because their
    // texts go into a separate list.
    struct Expected { juce::StringArray path; int id; const char* text; };

    // The rows stand in display order, which is not the order of the ids. The double spaces in
    // some Dark Mode texts count, since the texts are compared exactly.
    const Expected expectedItems[] = {
        { {},                             1,  "About" },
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
        { {},                             31, "Set Default Size" },
    };

    // Walks a built menu into (path, id, text) rows, submenus as rows with id 0.
    void flatten (const juce::PopupMenu& menu, juce::StringArray path, std::vector<Expected>& rows,
                  std::vector<std::string>& texts)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            EXPECT_TRUE (item.isEnabled);
            EXPECT_FALSE (item.isTicked);

            if (item.subMenu != nullptr)
            {
                // A submenu contributes its title in brackets to texts, and its own items follow
                // through the recursive call. Only selectable items are added to rows.
                texts.push_back ("[" + item.text.toStdString() + "]");
                // The path is extended in a copy, so items that come after this submenu keep the
                // outer path.
                auto inner = path;
                inner.add (item.text);
                flatten (*item.subMenu, inner, rows, texts);
            }
            else
            {
                texts.push_back (item.text.toStdString());
                rows.push_back ({ path, item.itemID, nullptr });
            }
        }
    }
}

TEST (EditorMenu, ItemsInDisplayOrderWithTheirPathsIdsAndTexts)
{
    const auto& items = EditorMenu::items();
    // The loop indexes both lists with the same i, so a different length has to end the test here.
    ASSERT_EQ (items.size(), std::size (expectedItems));

    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ (items[i].path, expectedItems[i].path) << i;
        EXPECT_EQ (items[i].id, expectedItems[i].id) << i;
        EXPECT_EQ (items[i].text, juce::String (expectedItems[i].text)) << i;
    }
}

TEST (EditorMenu, BuiltMenuHasTheSubmenusInOrder)
{
    std::vector<Expected> rows;
    std::vector<std::string> texts;
    flatten (EditorMenu::build(), {}, rows, texts);

    const std::vector<std::string> expectedTexts {
        "About", "[User Guide]",
        "[Print Mode]", "EN User Guide", "DE User Guide", "JA User Guide", "EN Quick Guide", "DE Quick Guide", "JA Quick Guide",
        "[Dark Mode]", "EN User Guide", "DE  User Guide", "JA  User Guide", "EN Quick Guide", "DE  Quick Guide", "JA  Quick Guide",
        "Set Default Size" };
    // The texts fix where each submenu opens among the items; the rows below add the path and id
    // of every selectable item.
    EXPECT_EQ (texts, expectedTexts);

    ASSERT_EQ (rows.size(), std::size (expectedItems));
    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ (rows[i].path, expectedItems[i].path) << i;
        EXPECT_EQ (rows[i].id, expectedItems[i].id) << i;
    }
}

TEST (EditorMenu, EachIdsAction)
{
    using A = EditorMenu::Action;
    const std::set<int> guideIds { 4, 6, 8, 11, 13, 15, 18, 20, 22, 25, 27, 29 };

    // The range runs past both ends of the used ids, 1 to 31, and includes the gaps between them.
    // It also holds 0, which JUCE returns when a menu is dismissed without a choice.
    for (int id = -2; id <= 40; ++id)
    {
        const auto expected = id == 1 ? A::about : id == 31 ? A::setDefaultSize
                            : guideIds.count (id) != 0 ? A::openGuide : A::none;
        EXPECT_EQ (EditorMenu::actionFor (id), expected) << id;
    }
}

TEST (EditorMenu, GuidePathsUnderTheDocumentsFolder)
{
    // Serves only as a prefix for building paths; no file is created or read in this test.
    const juce::File docs ("/tmp/docs");
    const auto paths = EditorMenu::guidePaths (docs);
    ASSERT_EQ (paths.size(), 12);

    const juce::String folder = "/tmp/docs/Quorvane/K562 Talven Drosk/User Guides/";
    // Ids listed under Dark Mode in the menu belong to the file names that end in _D.
    const std::pair<int, const char*> expected[] = {
        { 4,  "K562 Talven Drosk User Guide-EN.pdf" },  { 6,  "K562 Talven Drosk User Guide-DE.pdf" },
        { 8,  "K562 Talven Drosk User Guide-JA.pdf" },  { 11, "K562 Talven Drosk User Guide-EN_D.pdf" },
        { 13, "K562 Talven Drosk User Guide-DE_D.pdf" }, { 15, "K562 Talven Drosk User Guide-JA_D.pdf" },
        { 18, "K562 Talven Drosk Quick Guide-EN.pdf" }, { 20, "K562 Talven Drosk Quick Guide-DE.pdf" },
        { 22, "K562 Talven Drosk Quick Guide-JA.pdf" }, { 25, "K562 Talven Drosk Quick Guide-EN_D.pdf" },
        { 27, "K562 Talven Drosk Quick Guide-DE_D.pdf" }, { 29, "K562 Talven Drosk Quick Guide-JA_D.pdf" },
    };

    for (const auto& [id, name] : expected)
    {
        const auto index = EditorMenu::guideIndexForId (id);
        // A failed lookup gives -1, so the test must stop before that value is used as an index.
        ASSERT_GE (index, 0) << id;
        EXPECT_EQ (paths[index], folder + name) << id;
    }

    // About and Set Default Size are menu ids without a guide, so they must not map to a path.
    EXPECT_EQ (EditorMenu::guideIndexForId (1), -1);
    EXPECT_EQ (EditorMenu::guideIndexForId (31), -1);
}

class GuideOpening : public k562test::FreshHomeTest {};

TEST_F (GuideOpening, MissingOrFolderWarnsAndAnExistingFileGoesToTheViewerAsOneArgument)
{
    std::vector<juce::StringArray> launches;
    int warnings = 0;
    // Records the argument list instead of starting a viewer and reports success, so the test sees
    // exactly what would be run.
    const auto launch = [&] (const juce::StringArray& a) { launches.push_back (a); return true; };
    const auto warn = [&] { ++warnings; };

    // The guides sit beside the presets, under the same documents-folder helper.
    const auto guide = getPublicDocumentsFolder().getChildFile (EditorMenu::guideChildPath (EditorMenu::guides()[9]));
    // Ends the test before anything is created or deleted if the documents folder does not lie
    // below the fixture's home.
    ASSERT_TRUE (guide.isAChildOf (home));

    EditorMenu::openGuide (guide, launch, warn);
    EXPECT_EQ (warnings, 1);
    EXPECT_TRUE (launches.empty());

    ASSERT_TRUE (guide.createDirectory());          // a folder with the guide's name
    // The path exists now but is a folder, so a check for mere existence would launch the viewer
    // here.
    EditorMenu::openGuide (guide, launch, warn);
    EXPECT_EQ (warnings, 2);
    // The folder has to go before a file can take its name. The parent folders that
    // createDirectory made along with it remain for that file.
    ASSERT_TRUE (guide.deleteRecursively());

    ASSERT_TRUE (guide.replaceWithText ("%PDF-1.4"));  // installed while the editor is open
    EditorMenu::openGuide (guide, launch, warn);
    // Still two warnings: the file is looked up at each call, so a guide that appears later opens
    // without rebuilding anything.
    EXPECT_EQ (warnings, 2);
    ASSERT_EQ (launches.size(), 1u);
    EXPECT_EQ (launches[0], juce::StringArray (juce::String ("xdg-open"), guide.getFullPathName()));

    // A name that a shell would read as commands stays one argument.
    const auto odd = home.getChildFile ("a b; touch injected $(id).pdf");
    ASSERT_TRUE (odd.replaceWithText ("%PDF-1.4"));
    EditorMenu::openGuide (odd, launch, warn);
    ASSERT_EQ (launches.size(), 2u);
    // The program and one path make two entries; splitting the name at its spaces or its semicolon
    // would give more.
    EXPECT_EQ (launches[1].size(), 2);
    EXPECT_EQ (launches[1][1], odd.getFullPathName());
}

TEST_F (GuideOpening, DetachedLaunchPassesThePathVerbatim)
{
    // Were the path read by a shell, it would make "injected" instead of itself.
    const auto target = home.getChildFile ("made; touch injected $(touch injected).txt");
    // The name holds spaces, a semicolon and a command substitution. Handed over unchanged, it is
    // simply the name of the file that touch creates.
    ASSERT_TRUE (EditorMenu::launchDetached ({ "touch", target.getFullPathName() }));

    // The program runs on its own; wait for its file, a bounded while.
    for (int i = 0; i < 500 && ! target.existsAsFile(); ++i)
        juce::Thread::sleep (10);

    EXPECT_TRUE (target.existsAsFile());
    // A shell would create the relative name in its working directory, so both that directory and
    // home are checked.
    EXPECT_FALSE (home.getChildFile ("injected").exists());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("injected").exists());

    // An empty argument list names no program, so the call reports failure.
    EXPECT_FALSE (EditorMenu::launchDetached ({}));
}
