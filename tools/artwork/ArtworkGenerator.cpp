// Draws every image of the resource table and writes them as PNG files:
//     k562artwork <output folder> <typeface file>
// The typeface is the one the editor embeds, so the captions match the editor's own text. Two runs
// write identical bytes: no clock, no system font, no unseeded randomness.
#include "Painters.h"

#include <iostream>

namespace
{
    juce::MemoryBlock pngOf (const juce::Image& image)
    {
        juce::MemoryOutputStream png;
        juce::PNGImageFormat().writeImageToStream (image, png);
        return png.getMemoryBlock();
    }

    // The visible pixels of a frame as runs (k562resources::FrameFile). The pixels are those a
    // reader gets from the frame's PNG, so both forms draw the same.
    juce::MemoryBlock sparseFrameOf (const juce::Image& frame)
    {
        const auto png = pngOf (frame);
        const auto decoded = juce::PNGImageFormat().decodeImage (*std::make_unique<juce::MemoryInputStream> (png, false))
                                 .convertedToFormat (juce::Image::ARGB);
        const juce::Image::BitmapData pixels (decoded, juce::Image::BitmapData::readOnly);
        auto visible = [&] (int x, int y) { return reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (x, y))->getAlpha() != 0; };

        juce::MemoryOutputStream runs;
        for (int y = 0; y < pixels.height; ++y)
        {
            juce::Array<juce::Range<int>> row;
            for (int x = 0; x < pixels.width;)
            {
                if (! visible (x, y)) { ++x; continue; }
                const int start = x;
                while (x < pixels.width && visible (x, y))
                    ++x;
                row.add ({ start, x });
            }
            runs.writeShort ((short) row.size());
            for (const auto& r : row)
            {
                runs.writeShort ((short) r.getStart());
                runs.writeShort ((short) r.getLength());
                runs.write (pixels.getPixelPointer (r.getStart(), y), (size_t) (r.getLength() * pixels.pixelStride));
            }
        }
        return runs.getMemoryBlock();
    }

    // The strip cut into its frames, each stored on its own behind a table of offsets
    // (k562resources::FrameFile), so a reader decodes one frame without the others.
    juce::MemoryBlock frameFile (const juce::Image& strip, const k562resources::ImageSpec& spec)
    {
        juce::MemoryOutputStream frames;
        juce::Array<juce::uint32> offsets;
        const auto start = (juce::uint32) k562resources::FrameFile::headerSize (spec.frames);
        for (int i = 0; i < spec.frames; ++i)
        {
            offsets.add (start + (juce::uint32) frames.getDataSize());
            const auto frame = strip.getClippedImage ({ 0, i * spec.frameHeight(), spec.width, spec.frameHeight() });
            if (spec.storage == k562resources::sparseFrames)
                frames << sparseFrameOf (frame);
            else
                juce::PNGImageFormat().writeImageToStream (frame, frames);
        }
        offsets.add (start + (juce::uint32) frames.getDataSize());

        juce::MemoryOutputStream out;
        out.write (k562resources::FrameFile::magic, sizeof (k562resources::FrameFile::magic));
        out.writeInt (spec.frames);
        for (auto offset : offsets)
            out.writeInt ((int) offset);
        out << frames.getMemoryBlock();
        return out.getMemoryBlock();
    }
}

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

        const auto bytes = k562resources::isStoredByFrame (spec) ? frameFile (image, spec) : pngOf (image);
        const auto target = outputFolder.getChildFile (k562resources::storedFileName (spec));
        if (! target.replaceWithData (bytes.getData(), bytes.getSize()))
        {
            std::cerr << "k562artwork: cannot write " << target.getFullPathName() << "\n";
            return 1;
        }
    }
    return 0;
}
