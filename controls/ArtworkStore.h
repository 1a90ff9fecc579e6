#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <list>
#include <vector>
#include <map>
#include "resources/ResourceTable.h"

namespace Artwork
{
    // One embedded image of the resource table: its bytes and its row (size, frames, storage).
    struct Source
    {
        const char* data = nullptr;
        int size = 0;
        const k562resources::ImageSpec* spec = nullptr;

        bool isValid() const noexcept         { return data != nullptr && size > 0 && spec != nullptr; }
        int numFrames() const noexcept        { return spec != nullptr ? spec->frames : 0; }
        int width() const noexcept            { return spec != nullptr ? spec->width : 0; }
        int frameHeight() const noexcept      { return spec != nullptr ? spec->frameHeight() : 0; }
    };

    // Names an embedded image: BinaryData's bytes with the table's row for the file name.
    #define K562_ARTWORK(symbol, fileName) \
        ::Artwork::Source { BinaryData::symbol, BinaryData::symbol##Size, &::k562resources::specOf (fileName) }

    // Decodes one frame, or a whole image (frame -1), straight from the embedded bytes, without
    // keeping it: for a reader that holds what it draws itself (the star field).
    juce::Image decode (const Source&, int frame);

    // The frames of a strip stored as sparse frames, shown one after another in one image:
    // showing a frame clears what the last one drew and copies in the new one's runs, with no
    // allocation after the first. Message thread only.
    class FrameCanvas
    {
    public:
        // False, and nothing shown, for a source that is not a sparse strip or a frame outside it.
        bool show (const Source&, int frame);
        void reset();

        const juce::Image& getImage() const noexcept   { return image; }
        int getShownFrame() const noexcept             { return shown; }
        // Where the frame shown has pixels that are not transparent, one row each.
        const std::vector<juce::Rectangle<int>>& getRuns() const noexcept   { return runs; }

    private:
        juce::Image image;
        std::vector<juce::Rectangle<int>> runs;   // where the frame shown has visible pixels
        int shown = -1;
    };

    // The decoded artwork of the process, shared by every editor of every instance. Nothing is
    // decoded until it is drawn; frames and images are kept for the next paint within a bound,
    // the least recently drawn dropped first, and all of it is let go when the last editor
    // closes. Message thread only.
    class Store
    {
    public:
        static constexpr size_t defaultBound = 24 * 1024 * 1024;

        static Store& shared();

        // Frame `index` of the image (0 for a single picture): cut from the decoded image when it
        // is stored whole, decoded alone when it is stored frame by frame. Invalid for an index
        // outside the image's frames or an invalid source.
        juce::Image frame (const Source&, int index);

        // The whole image, decoded as one (backgrounds, lamps, icons: images stored whole).
        juce::Image image (const Source&);

        bool holds (const Source& source, int frame) const   { return entries.count ({ source.data, frame }) > 0; }
        size_t bytesHeld() const noexcept    { return bytes; }
        int numHeld() const noexcept         { return (int) entries.size(); }
        size_t getBound() const noexcept     { return bound; }
        void setBound (size_t newBound);
        void clear();

        // Held by every open editor: the last one to close empties the store.
        class EditorLease
        {
        public:
            EditorLease();
            ~EditorLease();
            JUCE_DECLARE_NON_COPYABLE (EditorLease)
        };

        int numEditors() const noexcept      { return editors; }

    private:
        Store() = default;

        using Key = std::pair<const char*, int>;   // the bytes, the frame (-1: the whole image)
        struct Entry
        {
            juce::Image image;
            size_t bytes;
            std::list<Key>::iterator recent;
        };

        juce::Image fetch (const Source&, int frame);
        void trimTo (size_t limit);

        std::map<Key, Entry> entries;
        std::list<Key> recentFirst;
        size_t bytes = 0, bound = defaultBound;
        int editors = 0;
    };
}
