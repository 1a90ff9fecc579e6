#include "editor/PluginEditor.h"
#include "controls/Typefaces.h"
#include "editor/EditorGeometry.h"
#include "editor/EditorMenu.h"
#include "presets/PresetFiles.h"
#include "processor/PluginIds.h"
#include "BinaryData.h"
#include "controls/ArtworkStore.h"

PluginEditor::PluginEditor (PluginProcessor& p)
    : juce::AudioProcessorEditor (p),
      launchGuide (EditorMenu::launchDetached),
      warnMissingGuide (EditorMenu::showMissingFileWarning),
      clipReading ([&p] { return p.getClipReduction(); }),
      mainPanel (p),
      aboutWindow (p),
      processor (&p)
{
    // An AAX host shows the editor of an instance it has not restored before any state arrives.
    const auto restored = [this]
    {
        const juce::ScopedLock lock (processor->getStateTreeLock());
        return MPresetManager::hasExtraState (processor->parameters);
    };

    if (processor->getWrapperTypeName().equalsIgnoreCase ("AAX") && ! restored())
    {
        processor->presetFiles.setState (&processor->parameters);
        processor->presetFiles.setUndoManager (&processor->getUndoManager());
        loadDefaultPreset (processor->presetFiles, *processor);
        mainPanel.presetManager.refreshPresetNameLabel();
    }

    juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (Typefaces::main());
    getLookAndFeel().setDefaultSansSerifTypeface (Typefaces::main());

    initGuidePaths();
    restoreSize();
    setupMenuButton (menuButton, menuButtonLook);

    addChildComponent (aboutWindow);
    aboutWindow.setVisible (false);

    startTimer (aboutTimer, 100);
    startTimer (lampTimer, 50);

    processor->setStateValue ("2.5.2", PluginIds::version, PluginIds::EXTRA);

    addMouseListener (this, true);
}

PluginEditor::~PluginEditor()
{
    menu.clear();
    juce::PopupMenu::dismissAllActiveMenus();
    removeMouseListener (this);

    // Stored while the component still has its size, so the next editor opens as large as this one
    // was.
    processor->setStateValue (getWidth(), PluginIds::width, PluginIds::EXTRA);
    processor->setStateValue (getHeight(), PluginIds::height, PluginIds::EXTRA);
}

void PluginEditor::restoreSize()
{
    const auto storedWidth  = (double) processor->readStateValue (PluginIds::width, PluginIds::EXTRA);
    const auto storedHeight = (double) processor->readStateValue (PluginIds::height, PluginIds::EXTRA);
    const auto limits = EditorGeometry::resizeLimits (juce::Desktop::getInstance().getDisplays().getTotalBounds (true));

    // A stored size beyond this screen shrinks as a whole, so the limits below, which re-check
    // the size, never cut one side alone (the window would then fail the ratio test next time).
    const auto size = EditorGeometry::fitWithinLimits (EditorGeometry::restoredSize (storedWidth, storedHeight), limits);

    setSize (size.x, size.y);
    setResizable (true, true);
    setResizeLimits (limits.minimum.x, limits.minimum.y, limits.maximum.x, limits.maximum.y);
    getConstrainer()->setFixedAspectRatio (EditorGeometry::aspectRatio());

    addAndMakeVisible (mainPanel);
}

void PluginEditor::setupMenuButton (juce::ToggleButton& button, LAFs::ButtonLAF& look)
{
    button.setClickingTogglesState (true);
    // The button does not own its look. menuButtonLook is declared before menuButton and so is
    // destroyed after it.
    button.setLookAndFeel (&look);
    look.setButton (&button);
    button.addListener (this);
    addAndMakeVisible (button);
}

void PluginEditor::resized()
{
    const auto w = getWidth(), h = getHeight();
    mainPanel.setBounds (0, 0, w, h);
    aboutWindow.setBounds (EditorGeometry::aboutBounds (w, h));
    menuButton.setBounds (EditorGeometry::menuButtonBounds (w, h));
    // Takes the button's whole-pixel size, so it has to follow setBounds().
    menuButtonLook.setGeometry ((float) menuButton.getWidth(), (float) menuButton.getHeight(), 0.0f, 0.0f, 0.0f, 0.0f);
}

int PluginEditor::getControlParameterIndex (juce::Component& c)
{
    // Works for components named after their parameter ID. Others give -1, which tells the host
    // that no parameter lies there.
    if (auto* parameter = processor->parameters.getParameter (c.getName()))
        return parameter->getParameterIndex();
    return -1;
}

void PluginEditor::timerCallback (int timerID)
{
    applyAboutFlag();

    if (timerID == lampTimer)
    {
        if (mainPanel.presetManager.presetLoaded != 0)
            syncAfterPresetLoad();

        // Only when the lamp is to show another brightness than it shows.
        if (clipLampOpacity() != paintedLampOpacity)
            repaint (clipLampArea.toNearestIntEdges());
    }
}

void PluginEditor::applyAboutFlag()
{
    // Without this comparison each tick would set the visibility and repaint the whole window.
    if (aboutWindow.aboutFlag == aboutWindow.appliedFlag)
        return;

    const bool shown = aboutWindow.aboutFlag == 1;
    aboutWindow.setVisible (shown);
    menuButton.setVisible (! shown);
    mainPanel.setVisible (! shown);
    aboutWindow.appliedFlag = aboutWindow.aboutFlag;
    repaint();
}

void PluginEditor::syncAfterPresetLoad()
{
    mainPanel.presetManager.presetLoaded = 0;

    // A preset carries the size of whoever saved it; the window keeps its own.
    processor->setStateValue (getWidth(), PluginIds::width, PluginIds::EXTRA);
    processor->setStateValue (getHeight(), PluginIds::height, PluginIds::EXTRA);

    const auto stored = [this] (const juce::String& id)
    {
        return (double) processor->readStateValue (id, PluginIds::EXTRA) != 0.0;
    };

    mainPanel.meterModeButton.setToggleState (stored (PluginIds::ioMeterMode), juce::dontSendNotification);

    auto& reset = mainPanel.resetButton;
    reset.triggerClick();
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto centre = reset.getLocalBounds().getCentre().toFloat();
    const juce::MouseEvent up (source, centre, juce::ModifierKeys::getCurrentModifiers(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                               &reset, &reset, juce::Time::getCurrentTime(), centre, juce::Time::getCurrentTime(), 1, false);
    mainPanel.resetLook.mouseUp (up);

    mainPanel.delayPanel.clockUnitButton.setToggleState (stored (PluginIds::clockRateUnit), juce::dontSendNotification);
    mainPanel.presetManager.clearModifiedMark();
}

void PluginEditor::paint (juce::Graphics& g)
{
    const auto& background = mainPanel.getBackground();
    const auto target = EditorGeometry::backgroundTarget (getWidth(), background.getWidth(), background.getHeight());

    if (aboutWindow.aboutFlag == 1)
    {
        if (blurredBackdrop.isValid() && ! target.isEmpty())
            g.drawImage (blurredBackdrop, target.toFloat(), juce::RectanglePlacement::stretchToFit);

        g.setColour (backdropTint);
        g.setOpacity (0.2f);
        g.fillAll();
    }

    const auto lamp = Artwork::Store::shared().image (K562_ARTWORK (LED_clip_png, "LED_clip.png"));
    clipLampArea = EditorGeometry::clipLampArea (getWidth(), getHeight());
    const auto half = lamp.getHeight() / 2;

    if (aboutWindow.aboutFlag != 1 && ! target.isEmpty())
        drawScaledBackground (g, background, target, lamp.getClippedImage ({ 0, 0, lamp.getWidth(), half }));

    if (lamp.isValid())
    {
        // Under the About window the unlit lamp is drawn here, at the tint's opacity; otherwise
        // it is part of the scaled background.
        if (aboutWindow.aboutFlag == 1 || target.isEmpty())
            g.drawImage (lamp.getClippedImage ({ 0, 0, lamp.getWidth(), half }), clipLampArea, juce::RectanglePlacement::stretchToFit);

        paintedLampOpacity = clipLampOpacity();
        if (paintedLampOpacity > 0.0f)
        {
            g.setOpacity (paintedLampOpacity);
            g.drawImage (lamp.getClippedImage ({ 0, half, lamp.getWidth(), half }), clipLampArea, juce::RectanglePlacement::stretchToFit);
        }
    }

    g.setOpacity (1.0f);
}

juce::Rectangle<int> PluginEditor::opaqueCorner (const juce::Image& image)
{
    // Row by row from the top, as far as each row is opaque from its left end.
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    int width = pixels.width, height = 0;
    for (int y = 0; y < pixels.height; ++y)
    {
        int opaque = 0;
        while (opaque < width && pixels.getPixelColour (opaque, y).getAlpha() == 255)
            ++opaque;
        if (opaque == 0)
            break;
        width = opaque;
        height = y + 1;
    }
    return { 0, 0, height > 0 ? width : 0, height };
}

float PluginEditor::clipLampOpacity() const
{
    // The lit frame is drawn only for a reduction above 0 dB.
    const auto reduction = clipReading();
    return reduction > 0.0 ? EditorGeometry::clipLampOpacity (reduction) : 0.0f;
}

void PluginEditor::drawScaledBackground (juce::Graphics& g, const juce::Image& background, juce::Rectangle<int> target,
                                         const juce::Image& unlitLamp)
{
    // Scaled once for the window's size, with the unlit clip lamp on it: the parts of the window
    // that animate (the star field over the lamp, the lamps, the meter) repaint many times a
    // second, and each repaint would otherwise scale its piece of the 2002 x 1218 background and
    // the lamp again. Drawn in one go and in the same order, it gives the same pixels.
    const auto* source = mainPanel.getBackgroundSource().data;
    if (scaledBackgroundBounds != getLocalBounds() || scaledFrom != source)
    {
        juce::Image scaled (juce::Image::ARGB, getWidth(), getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics drawn (scaled);
            drawn.drawImage (background, target.toFloat(), juce::RectanglePlacement::stretchToFit);
            if (unlitLamp.isValid())
                drawn.drawImage (unlitLamp, EditorGeometry::clipLampArea (getWidth(), getHeight()), juce::RectanglePlacement::stretchToFit);
        }
        scaledFrom = source;
        scaledBackgroundBounds = getLocalBounds();

        // Where it is opaque it is held without alpha: drawn onto the window it is then copied
        // rather than blended, which gives the same pixels for opaque ones. Scaling leaves the
        // right and bottom edges partly transparent; they are kept as they are, to be blended.
        const auto opaque = opaqueCorner (scaled);
        scaledBackgroundImage = scaled.getClippedImage (opaque).convertedToFormat (juce::Image::RGB);
        backgroundRight = scaled.getClippedImage ({ opaque.getRight(), 0, getWidth() - opaque.getRight(), opaque.getBottom() }).createCopy();
        backgroundBottom = scaled.getClippedImage ({ 0, opaque.getBottom(), getWidth(), getHeight() - opaque.getBottom() }).createCopy();
    }

    g.drawImageAt (scaledBackgroundImage, 0, 0);
    g.drawImageAt (backgroundRight, scaledBackgroundImage.getWidth(), 0);
    g.drawImageAt (backgroundBottom, 0, scaledBackgroundImage.getHeight());
}

void PluginEditor::mouseDown (const juce::MouseEvent&)
{
    // Only the flag changes here; the next timer tick hides the window. A click on the link leaves
    // it open.
    if (aboutWindow.aboutFlag == 1 && ! aboutWindow.link.isMouseOver (false))
        aboutWindow.aboutFlag = 0;

    auto& manager = mainPanel.presetManager;
    if (manager.isBrowserVisible())
    {
        // The event's own position is relative to the child that was clicked, so the position is
        // asked for relative to the editor. The manager's bounds are relative to the main panel,
        // which sits at 0, 0 in the editor, so the two can be compared. A click exactly on the
        // left or top edge counts as outside.
        const auto pos = getMouseXYRelative();
        const auto b = manager.getBounds();
        const bool inside = pos.x > b.getX() && pos.x < b.getRight() && pos.y > b.getY() && pos.y < b.getBottom();
        if (! inside)
            manager.setBrowserVisible (false);
    }
}

void PluginEditor::buttonClicked (juce::Button* button)
{
    if (button != &menuButton || ! menuButton.getToggleState())
        return;

    menu = EditorMenu::build();

    // The host may close the window while the menu is open: the answer then finds no editor.
    menu.showMenuAsync (juce::PopupMenu::Options(),
                        [safe = juce::Component::SafePointer<PluginEditor> (this)] (int id)
                        {
                            if (safe != nullptr)
                                safe->menuItemChosen (id);
                        });
}

void PluginEditor::initGuidePaths()
{
    guidePaths = EditorMenu::guidePaths (getPublicDocumentsFolder());
}

void PluginEditor::menuItemChosen (int id)
{
    switch (EditorMenu::actionFor (id))
    {
        case EditorMenu::Action::about:
            processor->refreshHostInfo();
            showAbout();
            break;

        case EditorMenu::Action::openGuide:
            // The path list is built in the constructor, so a guide is looked for where the
            // documents folder was then.
            openGuide (juce::File (guidePaths[EditorMenu::guideIndexForId (id)]));
            break;

        case EditorMenu::Action::setDefaultSize:
            saveDefaultSize (processor->presetFiles, (float) getWidth(), (float) getHeight());
            // The panel fills the editor, so this puts the same width and height into the current
            // state that the line above saved as the default.
            mainPanel.storeSize();
            processor->editedFlag = true;
            break;

        case EditorMenu::Action::none:
            break;
    }
}

void PluginEditor::openGuide (const juce::File& guide)
{
    EditorMenu::openGuide (guide, launchGuide, warnMissingGuide);
}

void PluginEditor::showAbout()
{
    // The editor's own bounds, not where the host has put it in its window.
    const auto area = getLocalBounds();
    // Taken before aboutFlag is set: with the flag at 1, paint() would draw the old blurred
    // picture instead of the panel.
    const auto snapshot = createComponentSnapshot (area, true, 1.0f);

    aboutWindow.aboutFlag = 1;

    // The blur reads from the snapshot and writes into a separate copy. Working in place would
    // feed already blurred pixels into their neighbours.
    blurredBackdrop = snapshot.createCopy();
    // Seven cells across cover the blur radius of 3 on both sides of the centre: 3 + 1 + 3.
    juce::ImageConvolutionKernel kernel (7);
    kernel.createGaussianBlur (3.0f);
    kernel.applyToImage (blurredBackdrop, snapshot, area);
}
