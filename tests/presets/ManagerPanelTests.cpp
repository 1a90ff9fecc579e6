/*
 * Checks what the manager shows rather than what it does to files: the modified mark, the opening
 * and closing of the browser and its panels, enabled buttons, layout, hit testing and rendering.
 * Timers are driven by hand through timerCallback() and Access::tick(), so no test waits for real
 * time. The mark exists twice, as the flag modifiedMarkShown and as the stored value redDotState,
 * and loading a preset resets both.
 */
#include "presets/ManagerTestSupport.h"

using namespace k562test;

TEST_F (ManagerTest, TheModifiedMarkFollowsEditsAndClearsOnLoadAndSave)
{
    const auto lead = writePreset ("Lead.K562Preset", 1.0f);
    auto& m = makeManager();
    m.loadPresetFile (lead);

    // Within the first second after a load nothing is noted.
    setValue (*processor, PluginIds::regen, 2.0f);
    // Runs the processor's check for changes directly. The edit above came before the manager's
    // timer fired, so it must pass unnoticed.
    processor->timerCallback (0);
    EXPECT_FALSE (processor->modifiedMarkShown.load());

    // The manager's one-shot timer lets the processor note changes; its next tick shows the mark.
    Access::tick (m, 2);
    setValue (*processor, PluginIds::regen, 3.0f);
    processor->timerCallback (0);
    EXPECT_TRUE (processor->modifiedMarkShown.load());
    EXPECT_EQ ((int) processor->findStateValue (PluginIds::redDotState, PluginIds::EXTRA).getValue(), 1);

    m.loadPresetFile (lead);
    EXPECT_FALSE (processor->modifiedMarkShown.load());
    EXPECT_EQ ((int) processor->findStateValue (PluginIds::redDotState, PluginIds::EXTRA).getValue(), 0);

    // The same three steps again: the manager's tick, an edit, then the processor's tick. Leaving
    // out the first would keep the mark hidden.
    Access::tick (m, 2);
    setValue (*processor, PluginIds::regen, 4.0f);
    processor->timerCallback (0);
    // Stops the test if the mark never appeared, since the final check would then pass without a
    // save having cleared anything.
    ASSERT_TRUE (processor->modifiedMarkShown.load());
    selectRowNamed ("Lead.K562Preset");
    m.overwriteSelectedPreset();
    EXPECT_FALSE (processor->modifiedMarkShown.load());
}

TEST_F (ManagerTest, ASavedMarkShowsWhenTheEditorOpens)
{
    // Stored before the manager exists, because the manager picks the saved mark up while it is
    // being created.
    processor->setStateValue ("1", PluginIds::redDotState, PluginIds::EXTRA);
    makeManager();
    EXPECT_TRUE (processor->modifiedMarkShown.load());
}

TEST_F (ManagerTest, TheNameButtonTogglesTheBrowserAndRevealsTheCurrentPreset)
{
    const auto pad = writePreset ("Sub/Pad.K562Preset", 1.0f);
    auto& m = makeManager();
    m.loadPresetFile (pad);
    // Moves the list away from the current preset, so that opening the browser has to bring it
    // back to "Sub" and select Pad, the only row there.
    showFolder (folder);
    EXPECT_FALSE (m.isBrowserVisible());

    m.toggleBrowser();
    EXPECT_TRUE (m.isBrowserVisible());
    EXPECT_EQ (m.getFileListModel().currentFolder, folder.getChildFile ("Sub"));
    EXPECT_EQ (m.getFileList().getSelectedRow(), 0);
    // The casts give the five panels one common pointer type, which the braced list needs.
    for (juce::Component* panel : { (juce::Component*) &Access::overwritePanel (m), (juce::Component*) &Access::deletePanel (m),
                                    (juce::Component*) &Access::noticePanel (m), (juce::Component*) &Access::renamePanel (m),
                                    (juce::Component*) &Access::saveAsPanel (m) })
        EXPECT_FALSE (panel->isVisible());

    m.toggleSaveAsPanel();
    EXPECT_TRUE (Access::saveAsPanel (m).isVisible());
    EXPECT_EQ (Access::saveAsPanel (m).editor.getText(), "New Preset");
    // Closing the browser takes an open save-as panel with it.
    m.toggleBrowser();
    EXPECT_FALSE (m.isBrowserVisible());
    EXPECT_FALSE (Access::saveAsPanel (m).isVisible());
}

TEST_F (ManagerTest, FavouritesModeDisablesNewFolderAndDelete)
{
    auto& m = makeManager();
    showFolder (folder.getChildFile ("FAV"));
    EXPECT_FALSE (Access::newFolder (m).isEnabled());
    EXPECT_FALSE (Access::remove (m).isEnabled());
    // Showing the favourites must not create a folder on disk for them.
    EXPECT_FALSE (folder.getChildFile ("FAV").exists());

    showFolder (folder);
    EXPECT_TRUE (Access::newFolder (m).isEnabled());
    EXPECT_TRUE (Access::remove (m).isEnabled());
}

TEST_F (ManagerTest, LayoutFollowsTheSize)
{
    auto& m = makeManager();
    const int W = 1400, H = 851;
    m.setSize (W, H);

    // Sizes are scaled and then cut to whole pixels, and later ones build on the cut values: 19 x
    // 851 / 304.5 is 53.1, so nh is 53.
    const int nh = (int) (38.0f * 0.5f * (float) H / 304.5f);
    EXPECT_EQ (m.getPresetNameButton().getBounds(),
               juce::Rectangle<int> ((int) (220.0f * 0.5f * (float) W / 500.5f), 0, (int) (448.0f * 0.5f * (float) W / 500.5f), nh));
    EXPECT_EQ (Access::previous (m).getBounds(),
               juce::Rectangle<int> ((int) (200.0f * 0.5f * (float) W / 500.5f), 0, (int) (18.0f * 0.5f * (float) W / 500.5f),
                                     (int) (40.0f * 0.5f * (float) H / 304.5f)));

    // 851 - 53 x 2.5 = 718.5, cut to 718. The tree and the list share this height and take 700
    // pixels of width each.
    const int listHeight = (int) ((float) H - (float) nh * 2.5f);
    EXPECT_EQ (m.getTree().getBounds(), juce::Rectangle<int> (0, nh, W / 2, listHeight));
    EXPECT_EQ (m.getFileList().getBounds(), juce::Rectangle<int> (W / 2, nh, W / 2, listHeight));
    EXPECT_EQ (m.getFileList().getRowHeight(), (int) ((float) H * 0.08f));
    EXPECT_EQ (Access::deletePanel (m).getBounds(),
               juce::Rectangle<int> ((int) (W * 0.1f), (int) (H * 0.3), (int) (W * 0.8f), (int) (H * 0.4f)));

    const int bh = (int) ((float) nh * 1.3f);
    EXPECT_EQ (Access::newFolder (m).getBounds(), juce::Rectangle<int> (0, H - bh, W / 6, bh));
    // The division is done in floating point before multiplying: 1400 / 6.0 x 4 gives 933, whereas
    // the whole-number 233 x 4 would give 932.
    EXPECT_EQ (Access::remove (m).getBounds(), juce::Rectangle<int> ((int) (W / 6.0 * 4), H - bh, W / 6, bh));
}

TEST_F (ManagerTest, ClicksOnEmptyAreasPassThrough)
{
    auto& m = makeManager();
    // getComponentAt() finds nothing in a hidden component, so the second check depends on this
    // call.
    m.setVisible (true);
    EXPECT_EQ (m.getComponentAt (500, 400), nullptr);
    EXPECT_EQ (m.getComponentAt (m.getPresetNameButton().getBounds().getCentre()), &m.getPresetNameButton());
}

TEST_F (ManagerTest, RendersTheBarAndTheOpenBrowser)
{
    writePreset ("Lead.K562Preset", 1.0f);
    writePreset ("Pads/Warm Pad.K562Preset", 2.0f);
    writePreset ("Pads/Glass.K562Preset", 3.0f);
    makeTree (folder, { "Folder 10/", "Folder 9/" });
    auto& m = makeManager();
    processor->modifiedMarkShown = true;

    const auto outFolder = juce::File (juce::SystemStats::getEnvironmentVariable ("K562_TEST_TMP", "/tmp")).getChildFile ("renders");
    outFolder.createDirectory();

    auto render = [&] (const juce::String& name)
    {
        juce::Image image (juce::Image::ARGB, m.getWidth(), m.getHeight(), true);
        {
            // The inner block ends the Graphics object before the image is encoded, so drawing is
            // finished by then.
            juce::Graphics g (image);
            g.fillAll (juce::Colour (0xff40464c));   // stands in for the main panel below
            m.paintEntireComponent (g, false);
        }
        juce::PNGImageFormat png;
        juce::FileOutputStream out (outFolder.getChildFile (name));
        // FileOutputStream continues at the end of an existing file. Without going back and
        // truncating, a second run would append to the old picture.
        out.setPosition (0);
        out.truncate();
        EXPECT_TRUE (png.writeImageToStream (image, out));
        return image;
    };

    // The bar is rendered while the browser is still closed; the comparison at the end relies on
    // this order.
    const auto bar = render ("preset-bar.png");
    m.toggleBrowser();
    pumpMessages (50);   // the tree lays its rows out asynchronously
    const auto browser = render ("preset-browser.png");
    m.confirmDelete();
    render ("preset-delete-default.png");

    // The mark is red at the name button's corner; the backdrop darkens the browser only.
    const auto name = m.getPresetNameButton().getBounds();
    const auto mark = bar.getPixelAt (name.getX() + 4, name.getY() + 4);
    EXPECT_GT (mark.getRed(), 200);
    EXPECT_LT (mark.getGreen(), 60);
    // With the browser closed the lower area keeps the fill colour exactly. That colour has a
    // brightness of 76 / 255, about 0.3, so a value below 0.2 in the open browser shows that the
    // backdrop was drawn over it.
    EXPECT_EQ (bar.getPixelAt (10, m.getHeight() - 10), juce::Colour (0xff40464c));
    EXPECT_LT (browser.getPixelAt (m.getWidth() * 3 / 4, m.getHeight() * 3 / 4).getBrightness(), 0.2f);
}
