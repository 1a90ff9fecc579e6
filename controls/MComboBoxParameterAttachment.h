#pragma once

#include <memory>
#include <juce_audio_processors/juce_audio_processors.h>

#include "controls/MComboBox.h"

/** Binds an MComboBox to a choice parameter: item i of n stands for the normalised value
    i / (n - 1), so the box and the parameter may list different numbers of choices. Changes from
    any thread reach the box on the message thread through juce::ParameterAttachment. */
class MComboBoxParameterAttachment : private MComboBox::Listener
{
public:
    /** Attaches the box to the parameter with this id, or returns nothing when there is none. */
    static std::unique_ptr<MComboBoxParameterAttachment> create (juce::AudioProcessorValueTreeState& state,
                                                                 const juce::String& parameterId,
                                                                 MComboBox& box);

    MComboBoxParameterAttachment (juce::RangedAudioParameter& parameter, MComboBox& box,
                                  juce::UndoManager* undoManager = nullptr);
    ~MComboBoxParameterAttachment() override;

    /** i / (n - 1) clamped to 0..1, and 0 for fewer than two items. */
    static float indexToNormalised (int index, int numItems) noexcept;

    /** (n - 1) * normalised, rounded to the nearest index. */
    static int normalisedToIndex (float normalised, int numItems) noexcept;

private:
    void comboBoxChanged (MComboBox*) override;
    void setIndexFromValue (float plainValue);

    MComboBox& box;
    juce::RangedAudioParameter& parameter;
    juce::ParameterAttachment attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MComboBoxParameterAttachment)
};
