/*
 * Draws the overlay from its current size: getLogoArea(), getTextArea() and resized() work in
 * fractions of width and height, so the layout scales with the window. The constructor sets the
 * reference size, then the link; paint() later lays backdrop, logo and text over one another in
 * that order, composing the text anew each time.
 */
#include "editor/VersionWindowGui.h"
#include "processor/PluginIds.h"
#include "processor/PluginProcessor.h"
#include "BinaryData.h"
#include "controls/ArtworkStore.h"

namespace
{
    const juce::String siteAddress { "https://www.quorvane.com" };
    const juce::String siteName    { "www.quorvane.com" };
}

VersionWindowGui::VersionWindowGui (PluginProcessor& p)
    : juce::AudioProcessorEditor (p), processor (&p)
{
    // Setting the size already calls resized(), which places the link; that works because link is
    // a member and so exists before this body runs.
    setSize (referenceWidth, referenceHeight);
    setupLink (link, juce::URL (siteAddress), siteName);
}

VersionWindowGui::~VersionWindowGui() = default;

void VersionWindowGui::setupLink (juce::HyperlinkButton& button, const juce::URL& target, const juce::String& text)
{
    button.setURL (target);
    button.setButtonText (text);
    addAndMakeVisible (button);
}

juce::String VersionWindowGui::yearOf (const juce::String& date)
{
    return date.length() < 4 ? date : date.getLastCharacters (4);
}

juce::String VersionWindowGui::composeText() const
{
    // The sign's two bytes go through CharPointer_UTF8 because a plain char literal is taken as
    // ASCII by juce::String.
    return PluginIds::productName + " v" + version
         + "\n\nBuild date: " + buildDate
         + "\n\n" + juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 ")) + year + " " + PluginIds::makerName
         + "\n\n" + processor->getWrapperTypeName() + " plug-in for " + processor->getOsName().substring (0, 7);
}

juce::Rectangle<float> VersionWindowGui::getLogoArea() const noexcept
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto side = 0.3f * w;
    // At 500 x 250 the side is 150 and the centre (100, 125), so the logo spans x 25 to 175.
    return juce::Rectangle<float> (side, side).withCentre ({ 0.2f * w, 0.5f * h });
}

juce::Rectangle<int> VersionWindowGui::getTextArea() const noexcept
{
    // At 500 x 250 this is min (500, 200) = 200, a column from x 300 to 500; in a narrow window it
    // is capped at the full width.
    const auto m = juce::jmin (getWidth(), (int) (0.8f * (float) getHeight()));
    return { getWidth() - m, 0, m, getHeight() };
}

void VersionWindowGui::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto linkWidth = (int) (0.6f * w), linkHeight = (int) (0.07f * h);
    link.setBounds ((int) (0.5f * w) - linkWidth / 2, (int) (0.95f * h) - linkHeight / 2, linkWidth, linkHeight);
}

void VersionWindowGui::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    g.setColour (juce::Colour (0xFF000000));
    g.setOpacity (0.8f);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 0.02f * w);
    g.setOpacity (1.0f);

    // The default sans-serif face, which the editor sets to the embedded typeface.
    g.setFont (juce::Font (15.0f * h / (float) referenceHeight));
    g.setColour (juce::Colours::white);

    if (const auto logo = Artwork::Store::shared().image (K562_ARTWORK (logo_png, "logo.png")); logo.isValid())
        g.drawImage (logo, getLogoArea(), juce::RectanglePlacement::stretchToFit);

    g.drawFittedText (composeText(), getTextArea(), juce::Justification::centred, 10, 1.0f);
}
