#pragma once

#include "ArtKit.h"
#include "resources/ResourceTable.h"

// Draws one image of the resource table. Returns an invalid image for a name it does not know.
namespace artwork
{
    juce::Image paintControl (const k562resources::ImageSpec& spec);
    juce::Image paintBackground (const k562resources::ImageSpec& spec, bool delayOnLeft);
    juce::Image paintImage (const k562resources::ImageSpec& spec);
}
