#include "controls/ArtworkStore.h"

#if defined (__GLIBC__)
 #include <malloc.h>
#endif

namespace Artwork
{
    namespace
    {
        juce::uint32 readLittleEndian (const char* p) noexcept
        {
            return juce::ByteOrder::littleEndianInt (p);
        }

        // The bytes of one frame's PNG in a ".frames" resource; none when the resource is not one.
        bool frameBytes (const Source& source, int frame, const char*& data, size_t& size)
        {
            const int frames = source.numFrames();
            const auto header = (size_t) k562resources::FrameFile::headerSize (frames);
            if (source.size < 0 || (size_t) source.size < header
                || std::memcmp (source.data, k562resources::FrameFile::magic, sizeof (k562resources::FrameFile::magic)) != 0
                || (int) readLittleEndian (source.data + 8) != frames)
                return false;

            const auto begin = readLittleEndian (source.data + 12 + 4 * frame);
            const auto end = readLittleEndian (source.data + 12 + 4 * (frame + 1));
            if (begin < header || end <= begin || end > (juce::uint32) source.size)
                return false;

            data = source.data + begin;
            size = end - begin;
            return true;
        }

        // Writes the runs of a sparse frame into a cleared ARGB image of the frame's size.
        bool readRuns (const char* data, size_t size, juce::Image& target)
        {
            juce::GZIPDecompressorInputStream in (new juce::MemoryInputStream (data, size, false), true);
            juce::Image::BitmapData pixels (target, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < pixels.height; ++y)
            {
                const int runs = (juce::uint16) in.readShort();
                for (int r = 0; r < runs; ++r)
                {
                    const int x = (juce::uint16) in.readShort(), n = (juce::uint16) in.readShort();
                    if (x + n > pixels.width)
                        return false;
                    const auto bytes = (size_t) (n * pixels.pixelStride);
                    if ((size_t) in.read (pixels.getPixelPointer (x, y), bytes) != bytes)
                        return false;
                }
            }
            return true;
        }

        size_t bytesOf (const juce::Image& image) noexcept
        {
            return image.isValid() ? (size_t) image.getWidth() * (size_t) image.getHeight() * (image.hasAlphaChannel() ? 4u : 3u) : 0u;
        }
    }

    bool decodeInto (const Source& source, int frame, juce::Image& target)
    {
        if (! source.isValid() || ! juce::isPositiveAndBelow (frame, source.numFrames()))
            return false;

        if (source.spec->storage != k562resources::sparseFrames)
        {
            target = decode (source, frame);
            return target.isValid();
        }

        const char* data = nullptr;
        size_t size = 0;
        if (! frameBytes (source, frame, data, size))
            return false;

        // Reused when it is an ARGB image of the frame's size that nobody else holds.
        if (! target.isValid() || target.getFormat() != juce::Image::ARGB || target.getWidth() != source.width()
            || target.getHeight() != source.frameHeight() || target.getReferenceCount() > 1)
            target = juce::Image (juce::Image::ARGB, source.width(), source.frameHeight(), false, juce::SoftwareImageType());
        target.clear (target.getBounds());
        return readRuns (data, size, target);
    }

    juce::Image decode (const Source& source, int frame)
    {
        if (! source.isValid() || frame >= source.numFrames())
            return {};

        if (source.spec->storage == k562resources::sparseFrames)
        {
            juce::Image image;
            return decodeInto (source, frame, image) ? image : juce::Image();
        }

        if (source.spec->storage == k562resources::frameByFrame)
        {
            const char* data = nullptr;
            size_t size = 0;
            if (frame < 0 || ! frameBytes (source, frame, data, size))
                return {};
            return juce::ImageFileFormat::loadFrom (data, size);
        }

        const auto whole = juce::ImageFileFormat::loadFrom (source.data, (size_t) source.size);
        if (frame < 0 || ! whole.isValid())
            return whole;
        const int h = whole.getHeight() / source.numFrames();
        return whole.getClippedImage ({ 0, frame * h, whole.getWidth(), h });
    }

    //==============================================================================
    Store& Store::shared()
    {
        static Store store;
        return store;
    }

    juce::Image Store::frame (const Source& source, int index)
    {
        if (! source.isValid() || index < 0 || index >= source.numFrames())
            return {};

        if (k562resources::isStoredByFrame (*source.spec))
            return fetch (source, index);

        const auto whole = fetch (source, -1);
        if (! whole.isValid() || source.numFrames() == 1)
            return whole;
        const int h = whole.getHeight() / source.numFrames();
        return whole.getClippedImage ({ 0, index * h, whole.getWidth(), h });
    }

    juce::Image Store::image (const Source& source)
    {
        if (! source.isValid() || k562resources::isStoredByFrame (*source.spec))
            return {};
        return fetch (source, -1);
    }

    juce::Image Store::fetch (const Source& source, int frame)
    {
        const Key key { source.data, frame };
        if (auto found = entries.find (key); found != entries.end())
        {
            recentFirst.splice (recentFirst.begin(), recentFirst, found->second.recent);
            return found->second.image;
        }

        auto decoded = decode (source, frame);
        if (! decoded.isValid())
            return {};

        const auto size = bytesOf (decoded);
        trimTo (bound > size ? bound - size : 0);
        recentFirst.push_front (key);
        entries.emplace (key, Entry { decoded, size, recentFirst.begin() });
        bytes += size;
        return decoded;
    }

    void Store::trimTo (size_t limit)
    {
        while (bytes > limit && ! recentFirst.empty())
        {
            const auto oldest = entries.find (recentFirst.back());
            bytes -= oldest->second.bytes;
            entries.erase (oldest);
            recentFirst.pop_back();
        }
    }

    void Store::setBound (size_t newBound)
    {
        bound = newBound;
        trimTo (bound);
    }

    void Store::clear()
    {
        entries.clear();
        recentFirst.clear();
        bytes = 0;

       #if defined (__GLIBC__)
        // Frames are a few hundred kB each, below what the allocator hands back by itself.
        ::malloc_trim (0);
       #endif
    }

    //==============================================================================
    Store::EditorLease::EditorLease()
    {
        ++shared().editors;
    }

    Store::EditorLease::~EditorLease()
    {
        auto& store = shared();
        if (--store.editors == 0)
            store.clear();
    }
}
