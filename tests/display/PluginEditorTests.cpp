// The editor window linked directly, on a real display: size rule, limits and ratio on its
// constrainer, About overlay, menu actions, the sync after a preset load and the clip lamp.
#include "display/DisplayTestSupport.h"
#include "editor/EditorGeometry.h"
#include "editor/EditorMenu.h"
#include "editor/PluginEditor.h"
#include "presets/PresetFiles.h"
#include "presets/StateChunk.h"
#include "processor/PluginIds.h"
#include "support/ProcessorTestSupport.h"

namespace
{
    // These tests drive the real editor against a processor, mostly by calling its menu handler,
    // timer callback and mouse handler directly, so the steps of a test come in a fixed order.
    // State passes through the processor: a test writes values there, opens an editor that reads
    // them, and looks at what the editor wrote back. A change such as showing About is often
    // requested first and applied by a later timer tick, so the ticks between steps matter. Tests
    // that need a window, a menu or a posted click put the editor on the desktop or pump the
    // message loop. The processor belongs to the fixture and must outlive the editors, which are
    // locals of the tests.
    class EditorTest : public k562test::FreshHomeTest
    {
    protected:
        void SetUp() override
        {
            // The base prepares its environment first, so that the processor is constructed inside
            // it.
            FreshHomeTest::SetUp();
            processor = k562test::makeProcessor();
        }

        void storeSize (double w, double h)
        {
            // Called before open() this sets the size the editor starts from; called while an
            // editor is open it plays the part of a preset bringing another size.
            processor->setStateValue (w, PluginIds::width, PluginIds::EXTRA);
            processor->setStateValue (h, PluginIds::height, PluginIds::EXTRA);
        }

        double stored (const juce::String& id)
        {
            return (double) processor->findStateValue (id, PluginIds::EXTRA).getValue();
        }

        std::unique_ptr<PluginEditor> open()
        {
            auto editor = std::make_unique<PluginEditor> (*processor);
            // Both callbacks are replaced so that a test counts warnings and records launch
            // arguments instead of opening a dialog or a viewer. They capture the fixture, and
            // their counts add up over all editors opened in one test.
            editor->warnMissingGuide = [this] { ++warnings; };
            editor->launchGuide = [this] (const juce::StringArray& a) { launches.push_back (a); return true; };
            return editor;
        }

        juce::Image render (PluginEditor& editor)
        {
            // At scale 1 a pixel of the picture has the same coordinates as the point in the
            // editor, which the probes below rely on.
            return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
        }

        void save (const juce::Image& image, const juce::String& name)
        {
            // Nothing is written unless the variable names a directory; no test depends on the
            // result.
            if (auto dir = juce::SystemStats::getEnvironmentVariable ("K562_RENDER_DIR", {}); dir.isNotEmpty())
                if (auto stream = juce::File (dir).getChildFile (name).createOutputStream())
                    juce::PNGImageFormat().writeImageToStream (image, *stream);
        }

        std::unique_ptr<PluginProcessor> processor;
        int warnings = 0;
        std::vector<juce::StringArray> launches;
    };
}

TEST_F (EditorTest, OpensAtTheStoredOrDefaultSizeWritesVersionAndStoresTheSizeOnClose)
{
    // A stored size is kept only in the third case, 1602 / 975 = 1.643. No size (0 x 0), 1700 x
    // 1000 with its ratio of 1.7, and a width too large for an int all end at the default 1001 x
    // 609.
    struct Case { double w, h; int expectedW, expectedH; };
    const Case cases[] = { { 0, 0, 1001, 609 }, { 1700, 1000, 1001, 609 }, { 1602, 975, 1602, 975 }, { 1.0e12, 6.0e11, 1001, 609 } };

    for (const auto& c : cases)
    {
        storeSize (c.w, c.h);
        // Emptied for each case, so the version found below was written by this opening and not by
        // the one before.
        processor->setStateValue ("", PluginIds::version, PluginIds::EXTRA);
        {
            // The inner block ends the editor's life before the stored size is read, because the
            // size is expected there once the editor has closed.
            auto editor = open();
            EXPECT_EQ (editor->getWidth(), c.expectedW) << c.w;
            EXPECT_EQ (editor->getHeight(), c.expectedH) << c.w;
            EXPECT_EQ (processor->findStateValue (PluginIds::version, PluginIds::EXTRA).getValue().toString(), "2.5.2");
            EXPECT_TRUE (editor->isResizable());
            EXPECT_EQ (editor->mainPanel.getBounds(), editor->getLocalBounds());
        }
        EXPECT_EQ (stored (PluginIds::width), c.expectedW);
        EXPECT_EQ (stored (PluginIds::height), c.expectedH);
    }
}

TEST_F (EditorTest, LimitsFromTheScreenAndResizesKeepTheRatio)
{
    auto editor = open();
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    // The maximum depends on the display the test runs on, so it is worked out from the user areas
    // of all screens instead of being a fixed number.
    const auto limits = EditorGeometry::resizeLimits (juce::Desktop::getInstance().getDisplays().getTotalBounds (true));
    EXPECT_EQ (constrainer->getMinimumWidth(), 1001);
    EXPECT_EQ (constrainer->getMinimumHeight(), 609);
    EXPECT_EQ (constrainer->getMaximumWidth(), limits.maximum.x);
    EXPECT_EQ (constrainer->getMaximumHeight(), limits.maximum.y);
    // Compared exactly. 1001 / 609 is 1.64367816, which differs from this constant in the eighth
    // decimal, so a ratio derived from the default size would fail here.
    EXPECT_EQ (constrainer->getFixedAspectRatio(), 1.6436781883239746);

    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowIsResizable);
    editor->setVisible (true);

    // In turn: nearly the right ratio, far too wide (2.14), larger than most limits, and below the
    // minimum.
    for (auto target : { juce::Point<int> (1400, 851), juce::Point<int> (1500, 700), juce::Point<int> (5000, 5000), juce::Point<int> (300, 200) })
    {
        // The four flags say which edges are being dragged: not top or left, but bottom and right,
        // as when the lower right corner is pulled.
        constrainer->setBoundsForComponent (editor.get(), { 0, 0, target.x, target.y }, false, false, true, true);
        const auto w = editor->getWidth(), h = editor->getHeight();
        // Width and height are whole pixels, and one pixel of width changes the ratio by 1 / h,
        // about 0.0016 at a height of 609.
        EXPECT_NEAR ((double) w / h, 1.6436781883239746, 1.0 / h) << target.x;
        EXPECT_TRUE (w >= 1001 && w <= limits.maximum.x && h >= 609 && h <= limits.maximum.y) << w << " x " << h;
        // The children are checked against the size the constrainer granted, not against the
        // target, which it may have changed.
        EXPECT_EQ (editor->aboutWindow.getBounds(), EditorGeometry::aboutBounds (w, h));
        EXPECT_EQ (editor->menuButton.getBounds(), EditorGeometry::menuButtonBounds (w, h));
    }

    editor->removeFromDesktop();
}

TEST_F (EditorTest, AboutShowsOverABlurredTintedBackdropAndAClickClosesIt)
{
    auto editor = open();
    editor->timerCallback (PluginEditor::aboutTimer);     // the first tick applies the hidden state
    EXPECT_FALSE (editor->aboutWindow.isVisible());
    EXPECT_TRUE (editor->mainPanel.isVisible());
    const auto plain = render (*editor);
    save (plain, "editor.png");

    editor->menuItemChosen (1);
    // The flag and the backdrop are checked before any tick, as the menu choice sets both at once;
    // visibility is checked only after the tick.
    EXPECT_EQ (editor->aboutWindow.aboutFlag, 1);
    EXPECT_EQ (editor->getBlurredBackdrop().getBounds(), editor->getLocalBounds());
    editor->timerCallback (PluginEditor::lampTimer);
    EXPECT_TRUE (editor->aboutWindow.isVisible());
    EXPECT_FALSE (editor->mainPanel.isVisible());
    EXPECT_FALSE (editor->menuButton.isVisible());

    const auto shown = render (*editor);
    save (shown, "editor-about.png");

    // Beside the About box: the blurred picture, darkened by 0x232323 at 0.2, never brighter.
    const juce::Point<int> probes[] = { { 60, 60 }, { 900, 500 }, { 150, 560 } };
    // A tint at 0.2 leaves 0.8 of the picture and adds at most 0.2 x 35 / 255, about 0.03. The
    // rest of the 0.15 leaves room for light the blur brings in from neighbouring pixels: a probe
    // at 0.5 may reach 0.55.
    for (auto p : probes)
    {
        const auto before = plain.getPixelAt (p.x, p.y), after = shown.getPixelAt (p.x, p.y);
        EXPECT_LE (after.getBrightness(), before.getBrightness() * 0.8f + 0.15f) << p.x;
    }
    // The About box is dark with white text.
    EXPECT_LT (shown.getPixelAt (260, 140).getBrightness(), 0.2f);

    // A click on the link keeps it; a click elsewhere closes it at the next tick.
    auto mouseSource = juce::Desktop::getInstance().getMainMouseSource();
    const juce::MouseEvent click (mouseSource, { 10.0f, 10.0f }, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  editor.get(), editor.get(), juce::Time::getCurrentTime(), { 10.0f, 10.0f }, juce::Time::getCurrentTime(), 1, false);
    editor->mouseDown (click);
    // The click only clears the flag; the overlay goes and the panel returns with the tick that
    // follows.
    EXPECT_EQ (editor->aboutWindow.aboutFlag, 0);
    editor->timerCallback (PluginEditor::aboutTimer);
    EXPECT_FALSE (editor->aboutWindow.isVisible());
    EXPECT_TRUE (editor->mainPanel.isVisible());
    EXPECT_TRUE (editor->menuButton.isVisible());
}

TEST_F (EditorTest, GuideItemsOpenTheirDocumentOrWarn)
{
    auto editor = open();
    EXPECT_EQ (editor->getGuidePaths(), EditorMenu::guidePaths (getPublicDocumentsFolder()));

    // The guide's file has not been created yet, so this choice must warn and launch nothing.
    editor->menuItemChosen (13);           // "DE  User Guide" under Dark Mode
    EXPECT_EQ (warnings, 1);
    EXPECT_TRUE (launches.empty());

    const juce::File guide (editor->getGuidePaths()[EditorMenu::guideIndexForId (13)]);
    EXPECT_TRUE (guide.getFileName().endsWith ("User Guide-DE_D.pdf"));
    ASSERT_TRUE (guide.getParentDirectory().createDirectory());
    ASSERT_TRUE (guide.replaceWithText ("%PDF-1.4"));
    // The same editor now finds the file, so its existence has to be checked at each choice and
    // not once on opening. The warning count staying at 1 shows that the other branch was taken.
    editor->menuItemChosen (13);
    EXPECT_EQ (warnings, 1);
    ASSERT_EQ (launches.size(), 1u);
    EXPECT_EQ (launches[0][1], guide.getFullPathName());

    // None of these ids is a guide or About. 0 is what a JUCE popup menu reports when it is
    // dismissed, so it must do nothing.
    for (int id : { 0, 2, 3, 30, 99 })
        editor->menuItemChosen (id);
    EXPECT_EQ (warnings, 1);
    EXPECT_EQ (launches.size(), 1u);
    EXPECT_EQ (editor->aboutWindow.aboutFlag, 0);
}

TEST_F (EditorTest, SetDefaultSizeWritesTheDefaultPresetAndMarksTheEdit)
{
    auto editor = open();
    editor->setSize (1400, 851);
    // Cleared after the resize, so a set flag below comes from the menu action alone.
    processor->editedFlag = false;

    editor->menuItemChosen (31);

    EXPECT_TRUE (processor->editedFlag.load());
    EXPECT_EQ (stored (PluginIds::width), editor->mainPanel.getWidth());
    EXPECT_EQ (stored (PluginIds::height), editor->mainPanel.getHeight());

    juce::MemoryBlock data;
    ASSERT_TRUE (StateChunk::readFile (processor->presetFiles.getDefaultFile(), data));
    auto xml = StateChunk::parse (data.getData(), data.getSize());
    ASSERT_NE (xml, nullptr);
    // The text is searched for the bare numbers, which leaves open where in the XML the size is
    // kept.
    const auto text = xml->toString();
    EXPECT_TRUE (text.contains ("1400")) << text;
    EXPECT_TRUE (text.contains ("851")) << text;
}

TEST_F (EditorTest, PresetLoadKeepsTheWindowSizeAndTakesMeterModeAndClockUnit)
{
    auto editor = open();
    editor->timerCallback (PluginEditor::lampTimer);

    // The values go in before presetLoaded is raised, as the tick that sees the flag takes them
    // over. The stored 1700 x 1100 must then be overwritten with the open window's 1001 x 609.
    storeSize (1700, 1100);
    processor->setStateValue (1, PluginIds::ioMeterMode, PluginIds::EXTRA);
    processor->setStateValue (1, PluginIds::clockRateUnit, PluginIds::EXTRA);
    editor->mainPanel.presetManager.presetLoaded = 1;

    editor->timerCallback (PluginEditor::lampTimer);

    EXPECT_EQ (editor->mainPanel.presetManager.presetLoaded, 0);
    EXPECT_EQ (stored (PluginIds::width), 1001);
    EXPECT_EQ (stored (PluginIds::height), 609);
    EXPECT_TRUE (editor->mainPanel.meterModeButton.getToggleState());
    EXPECT_TRUE (editor->mainPanel.delayPanel.clockUnitButton.getToggleState());

    // The second round goes back to 0, which shows that the buttons follow the state in both
    // directions and are not merely switched on.
    processor->setStateValue (0, PluginIds::ioMeterMode, PluginIds::EXTRA);
    processor->setStateValue (0, PluginIds::clockRateUnit, PluginIds::EXTRA);
    editor->mainPanel.presetManager.presetLoaded = 1;
    editor->timerCallback (PluginEditor::lampTimer);
    EXPECT_FALSE (editor->mainPanel.meterModeButton.getToggleState());
    EXPECT_FALSE (editor->mainPanel.delayPanel.clockUnitButton.getToggleState());
}

TEST_F (EditorTest, ClosingWithTheMenuOpenLeavesNoCallIntoTheEditor)
{
    auto editor = open();
    editor->addToDesktop (0);
    editor->setVisible (true);

    auto& desktop = juce::Desktop::getInstance();
    // Counted with the editor already on the desktop. If it is 1, the menu raises it to 2, and
    // falling below 1 after the reset needs both windows gone.
    const auto windowsBefore = desktop.getNumComponents();

    editor->menuButton.setToggleState (true, juce::sendNotificationSync);
    ASSERT_TRUE (k562display::pumpUntil ([&] { return desktop.getNumComponents() > windowsBefore; }));   // the menu's window
    EXPECT_EQ (editor->getMenu().getNumItems(), 3);

    editor.reset();                         // the host closes the window; the menu goes with it
    EXPECT_TRUE (k562display::pumpUntil ([&] { return desktop.getNumComponents() < windowsBefore; }));
    // The condition never holds, so this pumps for the full 200 ms; a menu callback still pointing
    // at the deleted editor would run in this time.
    k562display::pumpUntil ([] { return false; }, 200);   // the dismissed menu's answer arrives
}

TEST_F (EditorTest, ParameterIndexOfANamedControl)
{
    auto editor = open();
    const auto* outGain = processor->parameters.getParameter (PluginIds::outGain);
    ASSERT_NE (outGain, nullptr);
    EXPECT_EQ (editor->getControlParameterIndex (editor->mainPanel.outSlider), outGain->getParameterIndex());

    // A component tied to no parameter must give -1, JUCE's answer for "no parameter here".
    juce::Component unnamed;
    EXPECT_EQ (editor->getControlParameterIndex (unnamed), -1);
}

TEST_F (EditorTest, ClipLampLightsWithTheReduction)
{
    auto editor = open();
    editor->timerCallback (PluginEditor::aboutTimer);
    // Eight pixels are taken off every side, so the mean covers the inside of the lamp and not its
    // rim.
    const auto area = EditorGeometry::clipLampArea (editor->getWidth(), editor->getHeight()).toNearestInt().reduced (8);

    auto brightness = [&] (double db)
    {
        // The reading is captured by value because the editor keeps this callback after the helper
        // has returned.
        editor->clipReading = [db] { return db; };
        const auto image = render (*editor);
        double sum = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                sum += image.getPixelAt (x, y).getBrightness();
        return sum / area.getWidth() / area.getHeight();
    };

    const auto dark = brightness (0.0), small = brightness (0.05), full = brightness (5.0);
    EXPECT_LT (dark, small);
    EXPECT_LT (small, full);
    // 5 and 40 must look alike: the lamp has reached its full light by 5 and does not go further.
    EXPECT_NEAR (full, brightness (40.0), 1.0e-6);
    EXPECT_EQ (editor->getClipLampArea(), EditorGeometry::clipLampArea (editor->getWidth(), editor->getHeight()));
}

TEST_F (EditorTest, AClickOutsideThePresetManagerClosesTheBrowser)
{
    auto editor = open();
    editor->addToDesktop (0);
    editor->setTopLeftPosition (0, 0);
    editor->setVisible (true);
    k562display::pumpUntil ([] { return false; }, 100);

    auto& manager = editor->mainPanel.presetManager;
    auto mouseSource = juce::Desktop::getInstance().getMainMouseSource();
    auto clickAt = [&] (juce::Point<int> local)
    {
        // The mouse source and the event are given the same place, so the outcome does not depend
        // on which of them the editor asks.
        mouseSource.setScreenPosition (editor->localPointToGlobal (local).toFloat());
        const auto p = local.toFloat();
        editor->mouseDown (juce::MouseEvent (mouseSource, p, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, editor.get(), editor.get(),
                                             juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false));
    };

    manager.setBrowserVisible (true);
    ASSERT_TRUE (manager.isBrowserVisible());
    // Taken while the browser is open. These are coordinates in the main panel, which fills the
    // editor, so they serve as editor coordinates too.
    const auto bounds = manager.getBounds();

    clickAt (bounds.getCentre());
    EXPECT_TRUE (manager.isBrowserVisible());

    clickAt (bounds.getTopLeft());            // on the edge counts as outside
    EXPECT_FALSE (manager.isBrowserVisible());

    manager.setBrowserVisible (true);
    clickAt ({ 5, editor->getHeight() - 5 });
    EXPECT_FALSE (manager.isBrowserVisible());
}

TEST_F (EditorTest, UnderAaxAnUnrestoredInstanceGetsTheDefaultPresetFromTheEditor)
{
    for (bool restored : { false, true })
    {
        processor = k562test::makeProcessor (juce::AudioProcessor::wrapperType_AAX);
        const auto defaultFile = processor->presetFiles.getDefaultFile();
        // The first round's editor creates this file, so without the deletion the second round
        // would find it and fail.
        defaultFile.deleteFile();
        ASSERT_EQ (processor->presetFiles.getState(), nullptr);   // the AAX processor leaves it to the editor
        // One value set in the state is enough for the instance to count as restored; the editor
        // must then neither load a preset nor write the default file.
        if (restored)
            processor->setStateValue (1, PluginIds::ioMeterMode, PluginIds::EXTRA);

        auto editor = open();
        EXPECT_EQ (processor->presetFiles.getState() != nullptr, ! restored) << restored;
        EXPECT_EQ (defaultFile.existsAsFile(), ! restored) << restored;
    }
}

TEST_F (EditorTest, PresetLoadClicksResetWhichTheMomentaryLookReleases)
{
    auto editor = open();
    auto* reset = processor->parameters.getParameter (PluginIds::reset);
    ASSERT_NE (reset, nullptr);

    // Keeps every value in order, so a press and its release can be told from a parameter that
    // merely ends at 0.
    struct Changes : juce::AudioProcessorParameter::Listener
    {
        std::vector<float> values;
        void parameterValueChanged (int, float v) override { values.push_back (v); }
        void parameterGestureChanged (int, bool) override {}
    } changes;
    reset->addListener (&changes);

    editor->mainPanel.presetManager.presetLoaded = 1;
    editor->timerCallback (PluginEditor::lampTimer);

    // The click arrives with the message loop; the look's release 300 ms after the mouse-up.
    EXPECT_TRUE (k562display::pumpUntil ([&] { return ! changes.values.empty() && changes.values.back() == 0.0f; }, 2000));
    // The listener is a local that dies before the editor, so it has to be detached before the
    // test ends.
    reset->removeListener (&changes);

    // At least two changes, the first to 1 and the last to 0: the click, then the release.
    ASSERT_GE (changes.values.size(), 2u);
    EXPECT_EQ (changes.values.front(), 1.0f);
    EXPECT_FALSE (editor->mainPanel.resetButton.getToggleState());
}

TEST_F (EditorTest, AClickOnTheAboutLinkKeepsTheOverlay)
{
    auto editor = open();
    editor->addToDesktop (0);
    editor->setTopLeftPosition (0, 0);
    editor->setVisible (true);
    editor->menuItemChosen (1);
    editor->timerCallback (PluginEditor::aboutTimer);
    k562display::pumpUntil ([] { return false; }, 100);

    auto mouseSource = juce::Desktop::getInstance().getMainMouseSource();
    auto& link = editor->aboutWindow.link;
    // The real pointer is moved, since isMouseOver follows the mouse JUCE tracks and a hand-made
    // event would not change it. The wait lets the motion arrive from the X server.
    k562display::movePointerTo (link.getScreenBounds().getCentre());
    ASSERT_TRUE (k562display::pumpUntil ([&] { return link.isMouseOver (false); }, 2000));

    // The link's centre is converted to the editor's coordinates, because the editor's own handler
    // is called with it.
    const auto p = editor->getLocalPoint (&link, link.getLocalBounds().getCentre()).toFloat();
    editor->mouseDown (juce::MouseEvent (mouseSource, p, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &link, &link,
                                         juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false));
    EXPECT_EQ (editor->aboutWindow.aboutFlag, 1);
}
