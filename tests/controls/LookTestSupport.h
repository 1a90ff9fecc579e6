/*
 * Renders a component off screen, measures the result against a reference picture or by its
 * visible pixels, and builds mouse events by hand, so that looks can be tested without a window.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <algorithm>

// Helpers for the look tests: paint a component into an image and compare pixels.
namespace looktest
{
    inline juce::Image paint (juce::Component& c)
    {
        // The image starts fully transparent, which lets inkOf count any pixel with alpha as
        // drawn. The component needs a size above zero before this call.
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        c.paintEntireComponent (g, false);
        return image;
    }

    inline int inkOf (const juce::Image& image)
    {
        int ink = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ink += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        return ink;
    }

    // Largest difference of any channel between image's area at (x, y) and the whole of picture.
    inline int maxDifference (const juce::Image& image, int x, int y, const juce::Image& picture)
    {
        int worst = 0;
        for (int py = 0; py < picture.getHeight(); ++py)
            for (int px = 0; px < picture.getWidth(); ++px)
            {
                // Outside the image getPixelAt gives transparent black, so a picture that
                // overhangs the edge shows up as an alpha difference.
                const auto a = image.getPixelAt (x + px, y + py), b = picture.getPixelAt (px, py);
                worst = juce::jmax (worst, std::abs (a.getAlpha() - b.getAlpha()));
                // Colours of nearly transparent pixels are too coarse to compare: at alpha 8, one
                // step of a premultiplied channel is about 255 / 8 = 32 after conversion back.
                if (b.getAlpha() > 32)
                    worst = std::max ({ worst, std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                         std::abs (a.getBlue() - b.getBlue()) });
            }
        return worst;
    }

    inline juce::MouseEvent mouseEventOn (juce::Component& c, juce::Point<float> position = {},
                                          juce::ModifierKeys mods = juce::ModifierKeys())
    {
        // The press position equals the current position and the click count is 1, so the event
        // reads as a single click without a drag.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &c, &c, juce::Time(), position, juce::Time(), 1, false);
    }
}
