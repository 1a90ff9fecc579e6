/*
 * Turns embedded image bytes into juce::Images and caches the results. Store::frame and
 * Store::image both go through fetch, which looks up the bytes' address plus a frame number and,
 * on a miss, calls decode and makes room before inserting. decode follows the storage named in the
 * source's row: sparse runs drawn by a temporary FrameCanvas, one picture per frame, or one
 * picture holding the strip. A FrameCanvas can also be used without the store, reusing a single
 * image.
 */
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
            // The size test has to stay first, since the comparisons after it read from the
            // header.
            if (source.size < 0 || (size_t) source.size < header
                || std::memcmp (source.data, k562resources::FrameFile::magic, sizeof (k562resources::FrameFile::magic)) != 0
                || (int) readLittleEndian (source.data + 8) != frames)
                return false;

            // A frame ends where the next one begins, so the table has one entry more than there
            // are frames. Frame 2 reads its begin at byte 20 and its end at byte 24.
            const auto begin = readLittleEndian (source.data + 12 + 4 * frame);
            const auto end = readLittleEndian (source.data + 12 + 4 * (frame + 1));
            // Once end > begin holds, the unsigned subtraction below cannot wrap.
            if (begin < header || end <= begin || end > (juce::uint32) source.size)
                return false;

            data = source.data + begin;
            size = end - begin;
            return true;
        }

        // An estimate for the store's budget, row padding not counted: 100 by 50 pixels give 20000
        // with alpha, 15000 without.
        size_t bytesOf (const juce::Image& image) noexcept
        {
            return image.isValid() ? (size_t) image.getWidth() * (size_t) image.getHeight() * (image.hasAlphaChannel() ? 4u : 3u) : 0u;
        }
    }

    //==============================================================================
    bool FrameCanvas::show (const Source& source, int frame)
    {
        if (! source.isValid() || source.spec->storage != k562resources::sparseFrames
            || ! juce::isPositiveAndBelow (frame, source.numFrames()))
            return false;

        const char* data = nullptr;
        size_t size = 0;
        if (! frameBytes (source, frame, data, size))
            return false;

        if (! image.isValid() || image.getWidth() != source.width() || image.getHeight() != source.frameHeight())
        {
            // The new image starts out transparent, and the old runs are positions in the one it
            // replaces.
            image = juce::Image (juce::Image::ARGB, source.width(), source.frameHeight(), true, juce::SoftwareImageType());
            runs.clear();
        }

        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

        // Only what the last frame drew needs clearing: the rest is transparent already.
        for (const auto& run : runs)
            std::memset (pixels.getPixelPointer (run.getX(), run.getY()), 0, (size_t) (run.getWidth() * pixels.pixelStride));
        runs.clear();

        const auto* p = reinterpret_cast<const juce::uint8*> (data);
        const auto* end = p + size;
        // Reads a little-endian value and advances p without a test, so the remaining length is
        // checked before the calls.
        auto next16 = [&p] { const int v = p[0] | (p[1] << 8); p += 2; return v; };

        // Each row is a run count, then for each run x, length n and n pixels, copied unconverted
        // and so already in the image's own layout. At a stride of 4, a run of 3 pixels takes 4 +
        // 12 = 16 bytes.
        for (int y = 0; y < pixels.height; ++y)
        {
            if (end - p < 2)
                return false;
            for (int r = next16(); r > 0; --r)
            {
                if (end - p < 4)
                    return false;
                const int x = next16(), n = next16();
                const auto bytes = (size_t) (n * pixels.pixelStride);
                if (x + n > pixels.width || (size_t) (end - p) < bytes)
                    return false;
                std::memcpy (pixels.getPixelPointer (x, y), p, bytes);
                p += bytes;
                // Recorded as soon as its pixels are written, so the next show() clears this run
                // even if the data fails further on.
                runs.push_back ({ x, y, n, 1 });
            }
        }
        shown = frame;
        return true;
    }

    void FrameCanvas::reset()
    {
        // With shown at -1 no frame index matches, so ExtraComponent::paint calls show() again.
        image = {};
        runs.clear();
        shown = -1;
    }

    juce::Image decode (const Source& source, int frame)
    {
        // Frame -1 passes this test but yields a picture only on the last path; the other two
        // reject it.
        if (! source.isValid() || frame >= source.numFrames())
            return {};

        if (source.spec->storage == k562resources::sparseFrames)
        {
            FrameCanvas canvas;
            // The returned Image shares the reference-counted pixels, which therefore outlive the
            // canvas.
            return canvas.show (source, frame) ? canvas.getImage() : juce::Image();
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

        // The strip is cached once, under -1, and its frames are clips sharing those pixels. In a
        // strip 400 high with 4 frames, index 2 covers rows 200 to 299.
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
            // splice moves the node without invalidating iterators, so the entry's stored position
            // stays right.
            recentFirst.splice (recentFirst.begin(), recentFirst, found->second.recent);
            return found->second.image;
        }

        // A failed decode is not remembered: the next request tries again.
        auto decoded = decode (source, frame);
        if (! decoded.isValid())
            return {};

        const auto size = bytesOf (decoded);
        // Room is made before inserting, and the test avoids an unsigned wrap. An image larger
        // than the bound empties the store and is then kept alone, above the bound.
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
            // The key is read from the list's back, so the entry goes first and the list node
            // last.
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
        // The bound and the editor count stay as they are. Images already handed out keep their
        // pixels through their own references.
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
