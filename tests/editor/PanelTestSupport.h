#pragma once

#include "controls/ArtworkStore.h"
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/ProcessorTestSupport.h"
#include "editor/MainPanelLayout.h"
#include <BinaryData.h>

namespace k562test
{
    // The two panel sizes the tests lay out at: half of the editor at its base size, and at
    // the larger of the sizes it offers.
    struct PanelSize { int width, height; };
    constexpr PanelSize smallPanel { 410, 609 }, largePanel { 656, 975 };

    // A rectangle of the 820 x 1218 design space at a panel size, truncated as the layout does.
    inline juce::Rectangle<int> designRect (int x, int y, int w, int h, PanelSize size)
    {
        auto sx = [&] (int v) { return (int) ((float) size.width * (float) v / 820.0f); };
        auto sy = [&] (int v) { return (int) ((float) size.height * (float) v / 1218.0f); };
        return { sx (x), sy (y), sx (w), sy (h) };
    }

    // A fresh processor per test and the panel opened on it at a size, as the main panel
    // would show it (visible, so hit tests find the children).
    template <typename Panel>
    class PanelTest : public FreshHomeTest
    {
    protected:
        void SetUp() override
        {
            FreshHomeTest::SetUp();
            processor = makeProcessor();
        }

        void TearDown() override
        {
            panel.reset();
            processor.reset();
        }

        Panel& open (PanelSize size = smallPanel)
        {
            panel = std::make_unique<Panel> (*processor);
            panel->setSize (size.width, size.height);
            panel->setVisible (true);
            return *panel;
        }

        std::unique_ptr<PluginProcessor> processor;
        std::unique_ptr<Panel> panel;
    };

    // Lets pending asynchronous notifications (slider and button async updates) arrive.
    inline void deliverAsyncUpdates()
    {
        for (int i = 0; i < 3; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    inline void setBusLayout (PluginProcessor& p, const juce::AudioChannelSet& set)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        ASSERT_TRUE (p.setBusesLayout (layout));
    }

    // Modifier keys as the panels read them, restored afterwards.
    struct ScopedModifiers
    {
        explicit ScopedModifiers (int flags) { juce::ModifierKeys::currentModifiers = juce::ModifierKeys (flags); }
        ~ScopedModifiers() { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(); }
    };

    // A mouse event from the main mouse source at a position inside `component`.
    inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position)
    {
        return { juce::Desktop::getInstance().getMainMouseSource(), position, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 &component, &component, juce::Time::getCurrentTime(), position, juce::Time::getCurrentTime(), 1, false };
    }

    // Writes a snapshot for a look at the panels; the folder sits in the test area, not in HOME.
    inline juce::File snapshotFolder()
    {
        auto root = juce::SystemStats::getEnvironmentVariable ("K562_TEST_TMP", juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName());
        auto folder = juce::File (root).getChildFile ("panel-snapshots");
        folder.createDirectory();
        return folder;
    }

    inline bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);
        return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
    }

    // True when a click at a panel position lands on the control (or its text box).
    inline bool reaches (juce::Component& panel, juce::Point<int> position, juce::Component& control)
    {
        auto* hit = panel.getComponentAt (position);
        return hit == &control || control.isParentOf (hit);
    }

    // A point, as fractions of a control's size, that its hit test accepts or refuses.
    struct HitRow { const char* name; juce::Component* control; float x, y; bool accepted; };

    inline void expectHits (const std::vector<HitRow>& table)
    {
        for (const auto& row : table)
        {
            const auto w = (float) row.control->getWidth(), h = (float) row.control->getHeight();
            EXPECT_EQ (row.control->hitTest ((int) (row.x * w), (int) (row.y * h)), row.accepted)
                << row.name << " at " << row.x << ", " << row.y;
        }
    }

    // Number of pixels with any opacity in an area of an image.
    inline int inkedPixels (const juce::Image& image, juce::Rectangle<int> area)
    {
        int count = 0;
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (data.getPixelColour (x, y).getAlpha() > 0)
                    ++count;
        return count;
    }
}

namespace k562test
{
    // Each control's bounds against its design rectangle, named for the failure message.
    using LayoutRow = std::tuple<const char*, juce::Component*, juce::Rectangle<int>>;

    inline void expectLayout (const std::vector<LayoutRow>& table, PanelSize size)
    {
        for (const auto& [name, component, expected] : table)
            EXPECT_EQ (component->getBounds(), expected) << name << " at " << size.width << " x " << size.height;
    }

    inline juce::Rectangle<int> expectedMask (PanelSize size)
    {
        const auto w = (float) size.width, h = (float) size.height;
        return { (int) (0.02f * w), (int) (0.095f * h), (int) (0.963f * w), (int) (0.892f * h) };
    }

    // A slider bound to a parameter: a legal value set on the parameter moves the slider, and
    // moving the slider sets the parameter.
    struct SliderBinding { juce::String id; juce::Slider* slider; float there, back; };

    inline void expectSliderBindings (PluginProcessor& processor, const std::vector<SliderBinding>& bindings)
    {
        for (const auto& b : bindings)
        {
            auto& param = parameter (processor, b.id);
            const float there = param.convertFrom0to1 (param.convertTo0to1 (b.there));
            ASSERT_NE (there, param.convertFrom0to1 (param.getDefaultValue())) << b.id;

            setValue (processor, b.id, there);
            EXPECT_FLOAT_EQ ((float) b.slider->getValue(), there) << b.id;

            b.slider->setValue (b.back, juce::sendNotificationSync);
            EXPECT_NEAR (valueOf (processor, b.id), b.back, 1.0e-3f * std::abs (b.back) + 1.0e-4f) << b.id;
        }
    }

    // The same for switches: each is flipped away from its default and back.
    inline void expectButtonBindings (PluginProcessor& processor, const std::vector<std::pair<juce::String, juce::Button*>>& bindings)
    {
        for (const auto& [id, button] : bindings)
        {
            const bool fresh = valueOf (processor, id) < 0.5f;
            setValue (processor, id, fresh ? 1.0f : 0.0f);
            EXPECT_EQ (button->getToggleState(), fresh) << id;

            button->setToggleState (! fresh, juce::sendNotificationSync);
            EXPECT_EQ (valueOf (processor, id) > 0.5f, ! fresh) << id;
        }
    }

    // The children whose component name is a parameter id, sorted.
    inline juce::StringArray parameterNamedChildren (juce::Component& panel, PluginProcessor& processor)
    {
        juce::StringArray named;
        for (auto* child : panel.getChildren())
            if (processor.getParameters().getParameter (child->getName()) != nullptr)
                named.add (child->getName());
        named.sort (false);
        return named;
    }

    inline juce::StringArray sorted (juce::StringArray names)
    {
        names.sort (false);
        return names;
    }

    // Takes a snapshot of a panel, writes it for viewing (alone, and over its part of the
    // delay-first background, as the main panel will show it) and checks that the controls show.
    inline void expectSnapshotShows (juce::Component& panel, const juce::String& fileName, const LayoutRect& section,
                                     std::initializer_list<const juce::Component*> controls)
    {
        const auto image = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
        EXPECT_TRUE (writePng (image, snapshotFolder().getChildFile (fileName + ".png")));

        const auto background = Artwork::Store::shared().image (K562_ARTWORK (_K562_background_DR_png, "_K562_background_DR.png"));
        juce::Image composed (juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
        {
            juce::Graphics g (composed);
            g.drawImage (background, 0, 0, image.getWidth(), image.getHeight(),
                         (int) section.x, (int) section.y, (int) section.w, (int) section.h);
            g.drawImageAt (image, 0, 0);
        }
        EXPECT_TRUE (writePng (composed, snapshotFolder().getChildFile (fileName + "-on-background.png")));

        for (auto* control : controls)
            EXPECT_GT (inkedPixels (image, control->getBounds()), control->getWidth() * control->getHeight() / 8)
                << fileName << " " << control->getBounds().toString();
    }
}
