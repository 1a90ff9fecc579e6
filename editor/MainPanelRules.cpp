/*
 * Applies the panel's rules by comparing what a control should look like with its present alpha or
 * switch, and touches it only when the two differ. A repeating timer can therefore call the rules
 * at each tick without causing needless repaints. The alpha serves as the memory between calls, so
 * other code that sets it on these controls also changes what the rules do next.
 */
#include "editor/MainPanelRules.h"
#include "processor/PluginProcessor.h"

namespace MainPanelRules
{
    bool dimDelayDependents (bool bbdPowerOn, juce::Component& bbdType, juce::Button& noiseSwitch,
                             juce::Component& noiseSlider)
    {
        if (! bbdPowerOn)
        {
            if (isShown (bbdType))
                bbdType.setAlpha (dimmedAlpha);

            // With BBD Power off the switch speaks for the pair: once it is dimmed, the slider is
            // not looked at again.
            if (! isShown (noiseSwitch))
                return false;

            noiseSwitch.setAlpha (dimmedAlpha);
            noiseSlider.setAlpha (dimmedAlpha);
            return true;
        }

        if (isDimmed (bbdType))
            bbdType.setAlpha (fullAlpha);
        if (isDimmed (noiseSwitch))
            noiseSwitch.setAlpha (fullAlpha);

        // With BBD Power back on and noise off, the switch returns to 1.0 while the slider stays
        // at 0.45, so the result is false.
        const bool noiseOn = noiseSwitch.getToggleState();
        if (noiseOn && isDimmed (noiseSlider))
            noiseSlider.setAlpha (fullAlpha);
        else if (! noiseOn && isShown (noiseSlider))
            noiseSlider.setAlpha (dimmedAlpha);
        else
            return false;
        return true;
    }

    bool isMonoTrack (const juce::AudioProcessor& processor)
    {
        const auto* bus = processor.getBus (true, 0);
        return bus == nullptr || bus->getNumberOfChannels() < 2;
    }

    bool applyMonoRule (bool mono, juce::Component& control)
    {
        if (mono && isShown (control))
        {
            control.setAlpha (dimmedAlpha);
            control.setEnabled (false);
        }
        else if (! mono && isDimmed (control))
        {
            // A control switched off by Ctrl+Alt stands at 0.5, also below 0.75, and would be
            // revived here. Callers must rule that case out first.
            control.setAlpha (fullAlpha);
            control.setEnabled (true);
        }
        else
        {
            return false;
        }

        control.repaint();
        return true;
    }

    bool switchOffTouched (PluginProcessor& processor, juce::Component& control, juce::ModifierKeys keys, bool touched)
    {
        if (! (keys.isCtrlDown() && keys.isAltDown()) || ! touched || ! processor.isControlEnabled (control.getName()))
            return false;

        processor.setControlEnabled (control.getName(), 0);
        control.setAlpha (switchedOffAlpha);
        control.setEnabled (false);
        control.repaint();
        return true;
    }

    bool restoreSwitchedOff (PluginProcessor& processor, juce::Component& control, juce::ModifierKeys keys)
    {
        // One key still held is enough to keep the control off; both must be released.
        if (keys.isCtrlDown() || keys.isAltDown() || processor.isControlEnabled (control.getName()))
            return false;

        processor.setControlEnabled (control.getName(), 1);
        control.setAlpha (fullAlpha);
        control.setEnabled (true);
        control.repaint();
        return true;
    }

    juce::String monoTrackNotice (const juce::String& controlName)
    {
        return "This is a mono track. Please Insert K562 to on a stereo track to use \"" + controlName + "\"";
    }
}
