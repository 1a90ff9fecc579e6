#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/ProcessorTestSupport.h"

namespace k562test
{
    // A mouse event on a component, as JUCE would deliver it from the main mouse source.
    inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position,
                                        juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                        juce::Point<float> downPosition = {}, bool dragged = false)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &component, &component, now,
                                 downPosition, now, 1, dragged);
    }

    // Counts repaint requests of a visible component: JUCE hands every repaint to the
    // component's cached image before anything else, so this sees them without a window.
    class RepaintCounter : public juce::CachedComponentImage
    {
    public:
        static RepaintCounter& attachTo (juce::Component& c)
        {
            auto* counter = new RepaintCounter();
            c.setCachedComponentImage (counter);   // the component owns it
            counter->count = 0;                    // attaching repaints once
            return *counter;
        }

        void paint (juce::Graphics&) override {}
        bool invalidateAll() override                              { ++count; lastArea = {}; return true; }
        bool invalidate (const juce::Rectangle<int>& area) override { ++count; lastArea = area; return true; }
        void releaseResources() override {}

        int count = 0;
        juce::Rectangle<int> lastArea;
    };

    // Delivers posted messages (async clicks, async updates) without waiting for a timer.
    inline void deliverPendingMessages()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    // Pixel rendering of a component, with its children.
    inline juce::Image render (juce::Component& c)
    {
        return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    }

    // The component (with its children) drawn over a solid background, as it would be over a panel.
    inline juce::Image renderOver (juce::Component& c, juce::Colour background)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true);
        juce::Graphics g (image);
        g.fillAll (background);
        c.paintEntireComponent (g, true);
        return image;
    }

    // Pictures drawn one over the other at their own size on a solid background.
    inline juce::Image layered (int width, int height, juce::Colour background, std::initializer_list<juce::Image> pictures)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        g.fillAll (background);
        for (const auto& picture : pictures)
            g.drawImageAt (picture, 0, 0);
        return image;
    }

    // How many sampled pixels of two pictures differ by more than a rounding step in any channel.
    inline int differingPixels (const juce::Image& a, const juce::Image& b, int step = 3)
    {
        int differing = 0;
        for (int y = 0; y < juce::jmin (a.getHeight(), b.getHeight()); y += step)
            for (int x = 0; x < juce::jmin (a.getWidth(), b.getWidth()); x += step)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                if (std::abs (p.getRed() - q.getRed()) > 2 || std::abs (p.getGreen() - q.getGreen()) > 2
                    || std::abs (p.getBlue() - q.getBlue()) > 2 || std::abs (p.getAlpha() - q.getAlpha()) > 2)
                    ++differing;
            }
        return differing;
    }

    // Writes a picture for a person to look at when K562_SNAPSHOT_DIR is set; tests never need it.
    inline void saveSnapshot (const juce::Image& image, const juce::String& name)
    {
        const auto dir = juce::SystemStats::getEnvironmentVariable ("K562_SNAPSHOT_DIR", {});
        if (dir.isEmpty())
            return;

        juce::File file = juce::File (dir).getChildFile (name + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        if (out.openedOk())
            juce::PNGImageFormat().writeImageToStream (image, out);
    }
}
