#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "controls/SparseFrameScaler.h"
#include "controls/ArtworkStore.h"

namespace LAFs
{
    // The look of every image switch of the editor: draws one of two frames cut from an embedded
    // strip chosen by a kind number, scaled into a rectangle the owner's layout sets, and can make
    // its button momentary (a click that switches it on is undone after the hold time). Kind 29
    // draws a text plate instead of a picture; kind 0 draws nothing (invisible click areas).
    //
    // One look per button: it keeps that button's geometry and pointer. It is a Component only to
    // listen to the button's mouse; it is never shown. Declare it before the button it draws, so
    // the button goes first: the look never unregisters itself.
    class ButtonLAF : public juce::Component,
                      public juce::LookAndFeel_V4,
                      public juce::MultiTimer,
                      public juce::Button::Listener
    {
    public:
        enum Kind
        {
            invisible = 0, bypass = 3, polarity = 4, oversampling = 5, abSwitch = 7, abCopy = 8, menu = 9,
            arrowLeft = 14, arrowRight = 15, smallS = 16, meterMode = 17, moduleOrder = 18,
            pingPong2 = 19, pingPong1 = 20, lock = 21, sync = 22, routing = 23, reset = 24, power = 25,
            noise = 26, phase = 27, clockUnit = 28, textPlate = 29
        };

        static constexpr int releaseTimer = 3;

        ButtonLAF (int kind, bool momentary);

        void loadImages (int kind);

        // Called by the owner after every resize, as a rule with the button's size and zeros: the
        // picture then fills the button. A positive centre or inner width overrides the default.
        void setGeometry (float width, float height, float innerWidth, float innerHeight, float centreX, float centreY);

        // Show the "on" frame while the mouse is held down on the button, not while it is on.
        void setPressedLook() noexcept { pressedLook = 1; }

        // Owners call this when they set the look up, so the momentary release has its button even
        // before the first paint.
        void setButton (juce::Button* b) noexcept { button = b; }
        bool isAttached() const noexcept { return button != nullptr && kind != invisible; }
        void repaintButton();

        // The A/B copy button's picture pair: frames 0 and 1 for state A, 2 and 3 for state B.
        void setStateFrames (bool stateB);

        void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                               bool shouldDrawButtonAsDown) override;
        void mouseUp (const juce::MouseEvent&) override;
        void timerCallback (int timerID) override;
        void buttonClicked (juce::Button*) override {}

        int getKind() const noexcept                          { return kind; }
        int getFrameCount() const noexcept                    { return frameCount; }
        int getHoldTime() const noexcept                      { return holdTime; }
        // The pictures come from the shared artwork store, decoded when first asked for.
        juce::Image getStrip() const;
        juce::Array<juce::Image> getFrames() const;
        juce::Image getOnImage() const;
        juce::Image getOffImage() const;
        juce::Rectangle<float> getImageArea() const noexcept  { return imageArea; }
        juce::Button* getButton() const noexcept              { return button; }

    protected:
        /** The face of the text plate's caption; a plate whose text is a symbol picks a face that has it. */
        virtual juce::Font getTextPlateFont (float fontHeight) const  { return juce::Font (fontHeight); }

    private:
        void drawTextPlate (juce::Graphics&, juce::Button&);
        juce::Image frameAt (int index) const;

        int kind;
        int pressedLook = 0;
        juce::Button* button = nullptr;
        bool momentary;
        int frameCount;
        Artwork::Source source;
        bool showsStateB = false;
        juce::Rectangle<float> imageArea;
        SparseFrameScaler scaledImage;   // the frame drawn last, as drawn
        float width = 90.0f, height = 90.0f;
        float innerWidth = 0.0f, innerHeight = 0.0f;
        float centreX = 0.0f, centreY = 0.0f;
        bool attachPending = true;
        int holdTime = 300;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonLAF)
    };
}
