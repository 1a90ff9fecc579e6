#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The one way in for state bytes that come from outside: the host's chunk, the Default preset
// and every preset file the browser loads. Nothing here trusts the bytes: they are size-capped,
// checked as UTF-8 and scanned for markup declarations and structure limits before JUCE's
// recursive XML parser sees them, and what survives is rebuilt as a clean tree holding only the
// nodes this plug-in writes.
namespace StateChunk
{
    // Limits far above anything the plug-in writes (a chunk of about 3 KB, two levels deep, some
    // 70 elements of two attributes each), and far below what hurts a parser or a save.
    inline constexpr size_t maxBytes = 1u << 20;
    inline constexpr int maxDepth = 16;
    inline constexpr int maxElements = 4096;
    inline constexpr int maxAttributesPerElement = 16;
    inline constexpr int maxTextValueLength = 4096;

    // The XML of a chunk in JUCE's binary form ("VC2!", length, UTF-8 text), or nullptr when the
    // chunk is refused: wrong magic, a declared length over maxBytes, text that is not valid
    // UTF-8, any "<!" declaration (DTD, entity, comment, CDATA), or structure over the limits.
    std::unique_ptr<juce::XmlElement> parse (const void* data, size_t sizeInBytes);

    // The same checks for the XML text alone (no binary header); nullptr when refused.
    std::unique_ptr<juce::XmlElement> parseText (const char* utf8, size_t numBytes);

    // A clean state tree from parsed XML, or an invalid tree when the root is not rootType
    // (compared ignoring case). The result holds only:
    //  - PARAM nodes whose "id" is a parameter of `parameters` and whose "value" is one finite
    //    number, one node per parameter (the first);
    //  - EXTRA nodes whose "id" is a known state value (ignoring case) with a valid value, one
    //    per id (the first);
    // each with exactly the attributes "id" and "value". A node with any other attribute, a
    // repeated attribute, children, or a missing or non-finite value is dropped; an EXTRA node
    // dropped that way keeps the value the same id has in `current`, if any.
    juce::ValueTree makeCleanTree (const juce::XmlElement& xml,
                                   const juce::Identifier& rootType,
                                   const juce::AudioProcessorValueTreeState& parameters,
                                   const juce::ValueTree& current);

    // The bytes of a preset file: only a regular file (after following links) is read, with no
    // blocking open, and only up to maxBytes. False, with data emptied, for anything else.
    bool readFile (const juce::File& file, juce::MemoryBlock& data);

    // The same read, telling a file that is refused for what it is (a link where links are not
    // followed, a folder, a FIFO, a device, a socket, or over the cap) from one that could not
    // be read (missing, no permission, a read error). Data is emptied unless read.
    enum class FileRead { read, refused, unreadable };
    FileRead readPresetFile (const juce::File& file, juce::MemoryBlock& data, bool followLinks);

    // Whether the text is one finite number in plain decimal or exponent form, nothing else
    // around it ("nan", "inf", "1e999", "5abc" and "" are not).
    bool isFiniteNumber (const juce::String& text);
}
