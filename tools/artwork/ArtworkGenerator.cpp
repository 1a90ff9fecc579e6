// Draws every image of the resource table and writes them as PNG files:
//     k562artwork <output folder> <typeface file>
// The typeface is the one the editor embeds, so the captions match the editor's own text. Two runs
// write identical bytes: no clock, no system font, no unseeded randomness.
#include "Painters.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: k562artwork <output folder> <typeface file>\n";
        return 2;
    }

    const juce::File outputFolder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File fontFile (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    juce::MemoryBlock fontData;
    if (! fontFile.loadFileAsData (fontData) || fontData.getSize() == 0)
    {
        std::cerr << "k562artwork: cannot read " << fontFile.getFullPathName() << "\n";
        return 1;
    }
    artkit::setTypeface (juce::Typeface::createSystemTypefaceFor (fontData.getData(), fontData.getSize()));

    if (! outputFolder.createDirectory())
    {
        std::cerr << "k562artwork: cannot create " << outputFolder.getFullPathName() << "\n";
        return 1;
    }

    for (const auto& spec : k562resources::imageSpecs)
    {
        const juce::Image image = artwork::paintImage (spec);
        if (! image.isValid() || image.getWidth() != spec.width || image.getHeight() != spec.height)
        {
            std::cerr << "k562artwork: no picture of the listed size for " << spec.fileName << "\n";
            return 1;
        }

        juce::MemoryOutputStream png;
        juce::PNGImageFormat().writeImageToStream (image, png);
        const auto target = outputFolder.getChildFile (spec.fileName);
        if (! target.replaceWithData (png.getData(), png.getDataSize()))
        {
            std::cerr << "k562artwork: cannot write " << target.getFullPathName() << "\n";
            return 1;
        }
    }
    return 0;
}
