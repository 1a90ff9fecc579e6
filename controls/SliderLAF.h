#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "controls/SparseFrameScaler.h"
#include "controls/ArtworkStore.h"

namespace LAFs
{
    // The look of every knob, slider, stepper, segment selector and level display of the panels.
    // It draws one frame of an embedded strip chosen by a kind number inside a geometry box the
    // owner sets on every resize, fades a small value label in while the mouse is over the control,
    // and adds the clicks JUCE's slider lacks: stepping through choices with left and right clicks
    // (variant 2) and selecting one of two or three image segments (variant 1).
    //
    // One look per slider. It attaches itself to its slider on the first paint after setGeometry
    // and never detaches, so the owner declares the look before the slider.
    class SliderLAF : public juce::Component,
                      public juce::LookAndFeel_V4,
                      public juce::MultiTimer,
                      public juce::Label::Listener,
                      public juce::KeyListener,
                      public juce::Slider::Listener
    {
    public:
        enum Variant { filmStrip = 0, segments = 1, stepper = 2 };

        enum Kind
        {
            none = 0, osType = 1, noiseDisplay = 2, trimScrew = 5, mainKnob = 6,
            greenLeft = 7, greenRight = 8, blueLeft = 9, blueRight = 10, whiteLeft = 11, whiteRight = 12,
            rhythm = 13, duckingMode = 14, pingPong = 15, regenKnob = 16, decayKnob = 17, plateSize = 18,
            mainOutDisplay = 19, mixRule = 20, bbdMode = 21
        };

        enum TimerIds { fadeInTimer = 0, fadeOutTimer = 1, holdTimer = 2 };

        SliderLAF (int kind, int variant);

        void loadImages (int kind);
        void setGeometry (float width, float height, float innerWidth, float innerHeight, float centreX, float centreY);
        void enableTextEntry() noexcept { textEntry = true; }

        // Where the current frame is drawn, from the geometry and the size of frame 0.
        juce::Rectangle<float> computeDrawRect() const;

        // The strip frame for a proportional position (film strips) or a value (steppers); the
        // caller draws it only when it lies within 0 .. frames - 1.
        int frameIndexFor (double value, float sliderPos) const;

        // The value readout of a text-entry display: the text area and the font it is printed in.
        static juce::Rectangle<float> readoutArea (const juce::Slider&);
        juce::Font readoutFont (const juce::Slider&) const;

        // Component (mouse listener of the slider)
        void mouseMove (const juce::MouseEvent&) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override {}
        void mouseUp (const juce::MouseEvent&) override {}
        void mouseDoubleClick (const juce::MouseEvent&) override;

        // Slider::LookAndFeelMethods
        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                               float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
        juce::Label* createSliderTextBox (juce::Slider&) override;
        juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

        // TextEditor::LookAndFeelMethods
        void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
        void drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) override {}

        void timerCallback (int timerID) override;

        void labelTextChanged (juce::Label*) override {}
        void editorShown (juce::Label*, juce::TextEditor&) override {}
        void editorHidden (juce::Label*, juce::TextEditor&) override;

        using juce::Component::keyPressed;
        bool keyPressed (const juce::KeyPress&, juce::Component*) override { return false; }
        void sliderValueChanged (juce::Slider*) override {}

        int getKind() const noexcept                              { return kind; }
        int getVariant() const noexcept                           { return variant; }
        int getFrameCount() const noexcept                        { return frameCount; }
        int getStepCount() const noexcept                         { return stepCount; }
        // Frames and segment pictures come from the shared artwork store, decoded when asked for.
        juce::Image getFrame (int index) const;
        juce::Image getSegmentImage (int segment, bool on) const;
        const Artwork::Source& getStrip() const noexcept          { return strip; }
        int getSegmentState (int segment) const noexcept          { return segmentStates[segment]; }
        juce::Slider* getSlider() const noexcept                  { return slider; }
        juce::Label* getValueLabel() const noexcept               { return valueLabel; }
        const juce::Font& getFont() const noexcept                { return font; }
        juce::Rectangle<int> getTextBoxBounds() const noexcept    { return textBoxBounds; }

    private:
        void attach (juce::Slider&);
        void drawFrame (juce::Graphics&, const juce::Slider&, int index, juce::Rectangle<float> area) const;
        void drawSegments (juce::Graphics&, int value) const;
        void clickSegments (const juce::MouseEvent&);
        void selectSegment (int segment);
        bool isFadingLabel() const noexcept;

        int kind, variant;
        int frameCount = 100, stepCount = 3;
        Artwork::Source strip;
        Artwork::Source segmentSources[3];
        int segmentCount = 0;
        int segmentStates[3] = { -1, -1, -1 };
        float width = 90.0f, height = 90.0f;
        float innerWidth = 0.0f, innerHeight = 0.0f, centreX = 0.0f, centreY = 0.0f;
        bool geometryChanged = false;
        juce::Rectangle<float> drawRect;
        mutable SparseFrameScaler scaledFrame;   // the frame drawn last, as drawn
        juce::Slider* slider = nullptr;
        // The slider owns its text box and replaces it whenever its style changes.
        juce::Component::SafePointer<juce::Label> valueLabel;
        juce::Rectangle<int> textBoxBounds;
        juce::Font font { 17.0f, juce::Font::plain };
        bool valueLabelEnabled = true;
        bool clicksEnabled = true;
        bool textEntry = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderLAF)
    };
}
