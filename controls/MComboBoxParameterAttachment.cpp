/*
 * Translates between a box index and a parameter value by way of the normalised 0..1 range. A
 * selection in the box goes through comboBoxChanged to the parameter, and a parameter change comes
 * back through setIndexFromValue. Both directions use the box's item count at that moment, so the
 * items must be in the box before the attachment is made.
 */
#include "controls/MComboBoxParameterAttachment.h"

std::unique_ptr<MComboBoxParameterAttachment> MComboBoxParameterAttachment::create (juce::AudioProcessorValueTreeState& state,
                                                                                    const juce::String& parameterId,
                                                                                    MComboBox& box)
{
    if (auto* parameter = state.getParameter (parameterId))
        return std::make_unique<MComboBoxParameterAttachment> (*parameter, box, state.undoManager);

    return {};
}

MComboBoxParameterAttachment::MComboBoxParameterAttachment (juce::RangedAudioParameter& p, MComboBox& b,
                                                            juce::UndoManager* undoManager)
    : box (b),
      parameter (p),
      attachment (p, [this] (float value) { setIndexFromValue (value); }, undoManager)
{
    // Runs setIndexFromValue, which uses the other members, so it has to wait for the constructor
    // body.
    attachment.sendInitialUpdate();
    box.addListener (this);
}

MComboBoxParameterAttachment::~MComboBoxParameterAttachment()
{
    box.removeListener (this);
}

float MComboBoxParameterAttachment::indexToNormalised (int index, int numItems) noexcept
{
    // The test for two items avoids a division by zero. The clamp turns index -1, nothing
    // selected, into 0.
    const float normalised = numItems >= 2 ? (float) index / (float) (numItems - 1) : 0.0f;
    return juce::jlimit (0.0f, 1.0f, normalised);
}

int MComboBoxParameterAttachment::normalisedToIndex (float normalised, int numItems) noexcept
{
    return juce::roundToInt ((float) (numItems - 1) * normalised);
}

void MComboBoxParameterAttachment::comboBoxChanged (MComboBox*)
{
    if (ignoreCallbacks)
        return;

    const auto& range = parameter.getNormalisableRange();
    const float normalised = indexToNormalised (box.getSelectedItemIndex(), box.getNumItems());
    // With three items and a range of 0..4 in whole steps, index 1 becomes 0.5 and then the value
    // 2.
    attachment.setValueAsCompleteGesture (range.snapToLegalValue (range.convertFrom0to1 (normalised)));
}

void MComboBoxParameterAttachment::setIndexFromValue (float plainValue)
{
    const auto& range = parameter.getNormalisableRange();
    const int index = normalisedToIndex (range.convertTo0to1 (range.snapToLegalValue (plainValue)), box.getNumItems());

    if (index != box.getSelectedItemIndex())
    {
        const juce::ScopedValueSetter<bool> ignoring (ignoreCallbacks, true);
        box.setSelectedItemIndex (index);
    }
}
