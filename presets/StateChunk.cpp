/*
 * Takes saved state from a file or memory block to a ValueTree through successive checks.
 * readPresetFile fetches the bytes under the same size cap that parse accepts; parse checks the
 * binary header and hands the text to parseText, which tests the UTF-8, then the structure, and
 * only then calls JUCE's parser. makeCleanTree copies what it recognises from the parsed XML into
 * a new tree and can fall back on the current state for a bad value. Failures come back as a null
 * pointer, an invalid tree or a result code, and nothing is shared between calls.
 */
#include "presets/StateChunk.h"
#include "processor/PluginIds.h"

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace StateChunk
{
namespace
{
    // JUCE's binary XML chunk: this magic number, then the text's length, then the text.
    constexpr juce::uint32 magicXmlNumber = 0x21324356;
    // Two little-endian 32-bit numbers of four bytes each: the magic number at offset 0 and the
    // text's length at offset 4.
    constexpr size_t headerSize = 8;

    // Length of a well-formed UTF-8 sequence starting at p (at most `left` bytes available), or
    // 0 when it is not one: no overlong forms, no surrogates, nothing past U+10FFFF.
    size_t utf8SequenceLength (const unsigned char* p, size_t left) noexcept
    {
        // Needs left to be at least 1, which the loop in isValidUtf8 ensures.
        const unsigned c = p[0];
        if (c < 0x80)
            return 1;

        size_t length = 0;
        // The first byte fixes the length and sometimes narrows the second byte's range. After
        // 0xe0 a second byte below 0xa0 would be an overlong form, after 0xed one above 0x9f would
        // be a surrogate (ed a0 80 is U+D800), and after 0xf4 one above 0x8f would pass U+10FFFF.
        unsigned low = 0x80, high = 0xbf;   // allowed range of the second byte
        if (c >= 0xc2 && c <= 0xdf)       length = 2;
        else if (c == 0xe0)               { length = 3; low = 0xa0; }
        else if (c >= 0xe1 && c <= 0xec)  length = 3;
        else if (c == 0xed)               { length = 3; high = 0x9f; }
        else if (c >= 0xee && c <= 0xef)  length = 3;
        else if (c == 0xf0)               { length = 4; low = 0x90; }
        else if (c >= 0xf1 && c <= 0xf3)  length = 4;
        else if (c == 0xf4)               { length = 4; high = 0x8f; }
        else                              return 0;

        // The length is compared first, so p[1] and the later bytes are read only when they lie
        // inside the buffer.
        if (length > left || p[1] < low || p[1] > high)
            return 0;

        for (size_t i = 2; i < length; ++i)
            if (p[i] < 0x80 || p[i] > 0xbf)
                return 0;

        return length;
    }

    bool isValidUtf8 (const char* text, size_t numBytes) noexcept
    {
        const auto* p = reinterpret_cast<const unsigned char*> (text);
        for (size_t i = 0; i < numBytes;)
        {
            const size_t length = utf8SequenceLength (p + i, numBytes - i);
            if (length == 0)
                return false;
            // A sequence never reaches past the bytes that are left, so i lands exactly on
            // numBytes at the end of valid text.
            i += length;
        }
        return true;
    }

    // A strict, non-recursive check of the XML text against the plain form JUCE's writer
    // produces: an optional "<?xml ...?>" header, one root element, elements with quoted
    // attributes, text, and the five named or numeric character references. Anything else
    // (declarations, comments, CDATA, processing instructions inside, stray markup) is refused,
    // so JUCE's parser, which recurses once per level, only ever sees text whose structure
    // has been counted here.
    class StructureCheck
    {
    public:
        // Keeps pointers into the caller's text, not a copy, so the text must outlive the check.
        // run() moves p and counts elements, so one object checks one text once.
        StructureCheck (const char* t, size_t n) noexcept : text (t), end (t + n), p (t) {}

        bool run() noexcept
        {
            skipSpace();
            if (startsWith ("<?xml"))
            {
                if (! skipPast ("?>"))
                    return false;
                skipSpace();
            }

            // The root must follow the header directly. This refuses leading text and markup such
            // as "<!DOCTYPE", and it means the loop below starts with a start tag, so a closing
            // tag never meets a depth of 0.
            if (! (p < end && *p == '<' && p + 1 < end && isNameChar (p[1])))
                return false;

            // The number of elements now open. For "<a><b/></a>" it goes to 1 at <a>, stays 1 at
            // <b/>, and falls to 0 at </a>, which ends the loop.
            int depth = 0;
            while (p < end)
            {
                if (*p == '<')
                {
                    ++p;
                    if (p < end && *p == '/')
                    {
                        ++p;
                        if (! readName())
                            return false;
                        skipSpace();
                        if (! consume ('>'))
                            return false;
                        if (--depth == 0)
                            break;
                    }
                    else
                    {
                        bool selfClosing = false;
                        // Each start tag counts, self-closing or not, so many small siblings are
                        // limited as well as deep nesting.
                        if (! readStartTag (selfClosing) || ++elements > maxElements)
                            return false;
                        // A self-closing root is the whole document. It never raises the depth, so
                        // it needs its own way out of the loop.
                        if (selfClosing && depth == 0)
                            break;
                        if (! selfClosing && ++depth > maxDepth)
                            return false;
                    }
                }
                else if (*p == '&')
                {
                    if (! readReference())
                        return false;
                }
                else
                {
                    ++p;
                }
            }

            // Still above 0 when the text ran out before the root was closed.
            if (depth != 0)
                return false;

            skipSpace();
            // Only blanks may follow the root; a second root or trailing text leaves p short of
            // the end.
            return p == end;
        }

    private:
        const char* text;
        const char* end;
        const char* p;
        int elements = 0;

        static bool isSpace (char c) noexcept   { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
        static bool isNameChar (char c) noexcept
        {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                || c == '_' || c == '-' || c == ':' || c == '.';
        }

        void skipSpace() noexcept               { while (p < end && isSpace (*p)) ++p; }
        bool consume (char c) noexcept          { if (p < end && *p == c) { ++p; return true; } return false; }

        bool startsWith (const char* s) const noexcept
        {
            const size_t n = std::strlen (s);
            return (size_t) (end - p) >= n && std::memcmp (p, s, n) == 0;
        }

        bool skipPast (const char* s) noexcept
        {
            const size_t n = std::strlen (s);
            for (; (size_t) (end - p) >= n; ++p)
                if (std::memcmp (p, s, n) == 0)
                {
                    p += n;
                    return true;
                }
            return false;
        }

        // A name ends where JUCE's ends too: the next character must be one JUCE never takes
        // into a name.
        bool readName() noexcept
        {
            const char* start = p;
            while (p < end && isNameChar (*p))
                ++p;
            // Reaching the end of the text also fails, since a name inside a tag must be followed
            // by something. This lets the line below read *p.
            if (p == start || p == end)
                return false;
            // A character such as "é" after the ASCII part is refused, as JUCE would take it into
            // the name and see a different name from the one checked here.
            return isSpace (*p) || *p == '/' || *p == '>' || *p == '=';
        }

        bool readStartTag (bool& selfClosing) noexcept
        {
            if (! readName())
                return false;

            for (int attributes = 0;;)
            {
                // Noted before the blanks are skipped, because an attribute needs a blank in front
                // of it: a="1"b="2" is refused at the b.
                const bool spaced = p < end && isSpace (*p);
                skipSpace();
                if (p >= end)
                    return false;

                if (*p == '/')
                {
                    ++p;
                    selfClosing = true;
                    // The slash must be followed at once by ">", so "/ >" is refused.
                    return consume ('>');
                }

                if (*p == '>')
                {
                    ++p;
                    selfClosing = false;
                    return true;
                }

                // The name is read before the count is raised, so exactly maxAttributesPerElement
                // attributes still pass and the next one fails.
                if (! spaced || ! readName() || ++attributes > maxAttributesPerElement)
                    return false;

                skipSpace();
                if (! consume ('='))
                    return false;
                skipSpace();
                if (! readQuoted())
                    return false;
            }
        }

        bool readQuoted() noexcept
        {
            if (p >= end || (*p != '"' && *p != '\''))
                return false;

            const char quote = *p++;
            while (p < end && *p != quote)
            {
                // A raw "<" is refused inside a value. The other kind of quote is an ordinary
                // character here, as only the opening kind ends the value.
                if (*p == '<')
                    return false;
                if (*p == '&')
                {
                    if (! readReference())
                        return false;
                }
                else
                {
                    ++p;
                }
            }
            // Fails when the text ended before the closing quote.
            return consume (quote);
        }

        // "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" or a numeric reference to a character
        // other than NUL and the surrogates, as JUCE's writer escapes them.
        bool readReference() noexcept
        {
            // Matched with the semicolon and in exact letter case, so "&amp" or "&AMP;" finds no
            // match here and fails at the "&#" test.
            for (const char* named : { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" })
                if (startsWith (named))
                {
                    p += std::strlen (named);
                    return true;
                }

            if (! startsWith ("&#"))
                return false;
            p += 2;

            const bool hex = p < end && (*p == 'x' || *p == 'X');
            if (hex)
                ++p;

            juce::uint32 code = 0;
            int digits = 0;
            for (; p < end && *p != ';'; ++p, ++digits)
            {
                const int digit = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *p)
                                      : (*p >= '0' && *p <= '9' ? *p - '0' : -1);
                // At most seven digits are taken, leading zeros included. The largest code is then
                // 0xfffffff, so the 32-bit sum below cannot overflow before its range is tested.
                if (digit < 0 || digits >= 7)
                    return false;
                // For "&#x41;" code becomes 4, then 4 * 16 + 1 = 65, the letter A.
                code = code * (hex ? 16u : 10u) + (juce::uint32) digit;
            }

            // Refuses "&#;" and "&#x;", which hold no digits, and a reference cut off before its
            // semicolon.
            if (digits == 0 || ! consume (';'))
                return false;

            return code != 0 && code <= 0x10ffff && ! (code >= 0xd800 && code <= 0xdfff);
        }
    };

    bool isNumericExtra (const juce::String& id)
    {
        // Compares exactly, so it expects the spelling that knownExtraId returns.
        return id == PluginIds::width || id == PluginIds::height || id == PluginIds::redDotState
            || id == PluginIds::ioMeterMode || id == PluginIds::clockRateUnit;
    }

    // The known state value an id names (ignoring case), spelled as the plug-in spells it.
    juce::String knownExtraId (const juce::String& id)
    {
        // Returning the plug-in's own spelling lets the duplicate check and the new tree use one
        // form, however the file wrote the id. An empty result means the id is unknown.
        for (const auto* known : { &PluginIds::version, &PluginIds::redDotState, &PluginIds::width,
                                   &PluginIds::height, &PluginIds::presetName, &PluginIds::ioMeterMode,
                                   &PluginIds::clockRateUnit })
            if (id.equalsIgnoreCase (*known))
                return *known;
        return {};
    }

    // The "id" and "value" of a node that has exactly these two attributes, once each, and no
    // children; false otherwise.
    bool readIdAndValue (const juce::XmlElement& node, juce::String& id, juce::String& value)
    {
        if (node.getNumAttributes() != 2 || node.getFirstChildElement() != nullptr)
            return false;

        // With exactly two attributes, a repeated or foreign name takes the last branch, so
        // success means both were found. On failure id and value may already be partly filled;
        // makeCleanTree sets them again in that case.
        bool hasId = false, hasValue = false;
        for (int i = 0; i < 2; ++i)
        {
            const auto& name = node.getAttributeName (i);
            if (name == "id" && ! hasId)             { id = node.getAttributeValue (i); hasId = true; }
            else if (name == "value" && ! hasValue)  { value = node.getAttributeValue (i); hasValue = true; }
            else                                     return false;
        }
        return hasId && hasValue;
    }

    juce::ValueTree makeNode (const juce::String& type, const juce::String& id, const juce::var& value)
    {
        juce::ValueTree node { juce::Identifier (type) };
        node.setProperty ("id", id, nullptr);
        node.setProperty ("value", value, nullptr);
        return node;
    }

    juce::ValueTree currentExtra (const juce::ValueTree& current, const juce::String& id)
    {
        // The first match wins. When there is none, the returned tree is invalid, which callers
        // test with isValid().
        for (const auto& child : current)
            if (child.getType().toString().equalsIgnoreCase (PluginIds::EXTRA)
                && child.getProperty ("id").toString().equalsIgnoreCase (id))
                return child;
        return {};
    }
}

// Accepts plain decimal text only: an optional sign, digits with an optional point, and an
// optional exponent. "-1.5e3", ".5" and "5." pass; "nan", "0x10", "1,5", "1e" and text with blanks
// around it fail.
bool isFiniteNumber (const juce::String& text)
{
    auto p = text.getCharPointer();
    auto digitsFrom = [&p]
    {
        int count = 0;
        while (*p >= '0' && *p <= '9')
        {
            ++p;
            ++count;
        }
        return count;
    };

    if (*p == '-' || *p == '+')
        ++p;

    const int whole = digitsFrom();
    int fraction = 0;
    if (*p == '.')
    {
        ++p;
        fraction = digitsFrom();
    }
    // A digit on either side of the point is enough, but "." or a sign alone is not a number.
    if (whole + fraction == 0)
        return false;

    if (*p == 'e' || *p == 'E')
    {
        ++p;
        if (*p == '-' || *p == '+')
            ++p;
        if (digitsFrom() == 0)
            return false;
    }

    // Both halves matter: the first refuses anything after the number, the second a well-formed
    // number that converts to infinity.
    return p.isEmpty() && std::isfinite (text.getDoubleValue());
}

std::unique_ptr<juce::XmlElement> parseText (const char* utf8, size_t numBytes)
{
    if (utf8 == nullptr || numBytes == 0 || numBytes > maxBytes)
        return {};

    // The text ends at its first NUL, as JUCE's reader takes it.
    const auto* nul = static_cast<const char*> (std::memchr (utf8, 0, numBytes));
    // Only the part before the NUL is checked and parsed, so the checks and JUCE's parser see the
    // same bytes.
    const size_t length = nul != nullptr ? (size_t) (nul - utf8) : numBytes;

    // The order counts: StructureCheck works byte by byte and runs on text already known to be
    // valid UTF-8, and parseXML is reached only when both checks pass. An empty text gives a null
    // pointer.
    if (length == 0 || ! isValidUtf8 (utf8, length) || ! StructureCheck (utf8, length).run())
        return {};

    return juce::parseXML (juce::String::fromUTF8 (utf8, (int) length));
}

std::unique_ptr<juce::XmlElement> parse (const void* data, size_t sizeInBytes)
{
    // At least one byte of text must follow the header. The extra byte in the upper limit leaves
    // room for the zero that JUCE writes after the text.
    if (data == nullptr || sizeInBytes <= headerSize || sizeInBytes > maxBytes + headerSize + 1)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != magicXmlNumber)
        return {};

    const juce::uint32 declared = juce::ByteOrder::littleEndianInt (bytes + 4);
    if (declared == 0 || declared > maxBytes)
        return {};

    // The declared length can shorten the text but never extend it past the block: with 108 bytes
    // in the block, a declared 500 parses 100 bytes and a declared 40 parses 40.
    return parseText (bytes + headerSize, juce::jmin (sizeInBytes - headerSize, (size_t) declared));
}

// Builds the tree node by node instead of converting the XML whole, so unknown tags, ids and
// attributes cannot get in. Nodes keep the order of the XML. What the XML does not mention is left
// out too: current is consulted only for a known state value that is present but bad.
juce::ValueTree makeCleanTree (const juce::XmlElement& xml,
                               const juce::Identifier& rootType,
                               const juce::AudioProcessorValueTreeState& parameters,
                               const juce::ValueTree& current)
{
    // Letter case is ignored in the root's name, but the new tree carries rootType as given.
    if (! xml.getTagName().equalsIgnoreCase (rootType.toString()))
        return {};

    juce::ValueTree tree (rootType);
    // Ids already placed in the tree. The prefixes "P:" and "E:" keep a parameter and a state
    // value with the same id from blocking each other.
    juce::StringArray seen;

    for (auto* child : xml.getChildIterator())
    {
        if (child->isTextElement())
            continue;

        const auto& tag = child->getTagName();
        const bool isParam = tag.equalsIgnoreCase (PluginIds::PARAM);
        const bool isExtra = tag.equalsIgnoreCase (PluginIds::EXTRA);
        if (! isParam && ! isExtra)
            continue;

        // An id that is not one of ours: its node is dropped before anything looks at its value.
        juce::String id, value;
        const bool wellFormed = readIdAndValue (*child, id, value);
        if (! wellFormed)
        {
            // The id is still wanted from a malformed node, so that a known state value can be
            // kept from current further down. A malformed parameter node is simply skipped.
            id = child->getStringAttribute ("id");
            value = {};
        }

        if (isParam)
        {
            // JUCE binds a parameter by its exact id.
            if (! wellFormed || parameters.getParameter (id) == nullptr || seen.contains ("P:" + id)
                || ! isFiniteNumber (value))
                continue;

            // Marked only after every test has passed, so the first usable node wins: a parameter
            // given as "nan" and then as "0.5" gets 0.5.
            seen.add ("P:" + id);
            tree.appendChild (makeNode (PluginIds::PARAM, id, value), nullptr);
            continue;
        }

        // Unlike parameter ids, these match in any letter case, and the known spelling is used
        // from here on.
        const auto knownId = knownExtraId (id);
        if (knownId.isEmpty() || seen.contains ("E:" + knownId))
            continue;

        // The numeric values must be finite numbers; the others are free text, limited in
        // characters, not bytes.
        const bool valid = wellFormed && (isNumericExtra (knownId) ? isFiniteNumber (value)
                                                                   : value.length() <= maxTextValueLength);
        if (valid)
        {
            seen.add ("E:" + knownId);
            tree.appendChild (makeNode (PluginIds::EXTRA, knownId, value), nullptr);
        }
        else if (auto kept = currentExtra (current, knownId); kept.isValid())
        {
            // The kept value takes the id's place, so a later node with the same id is ignored
            // even when it is good: width "abc" with 800 in current gives 800, also when width
            // "900" follows. When current has no such value, the id stays open for a later node.
            seen.add ("E:" + knownId);
            tree.appendChild (makeNode (PluginIds::EXTRA, knownId, kept.getProperty ("value")), nullptr);
        }
    }

    return tree;
}

// data holds the file's bytes only when the result is FileRead::read; otherwise it is empty. An
// empty file counts as read and gives zero bytes, which parse and parseText then turn down.
FileRead readPresetFile (const juce::File& file, juce::MemoryBlock& data, bool followLinks)
{
    data.reset();

   #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    // Non-blocking, so a FIFO cannot hold the open; the type is checked on the open descriptor,
    // so nothing can be swapped in between the check and the read.
    const int fd = ::open (file.getFullPathName().toRawUTF8(),
                           O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
    // ELOOP is what a link gives under O_NOFOLLOW, and ENXIO comes from a socket, for example: the
    // path exists but is not a file to read. Other errors, such as a missing file or no
    // permission, count as unreadable.
    if (fd < 0)
        return errno == ELOOP || errno == ENXIO ? FileRead::refused : FileRead::unreadable;

    // The largest chunk parse accepts: header, text and the closing zero byte.
    const size_t cap = maxBytes + headerSize + 1;
    struct stat info {};
    if (::fstat (fd, &info) != 0)
    {
        ::close (fd);
        return FileRead::unreadable;
    }
    // Folders, FIFOs and devices end here, before any read. The size is only a first test, since
    // the file can still grow, so the loop below keeps its own limit.
    if (! S_ISREG (info.st_mode) || (juce::uint64) info.st_size > cap)
    {
        ::close (fd);
        return FileRead::refused;
    }

    auto result = FileRead::read;
    // One byte more than the file's size, so an unchanged file never fills the buffer: 300 bytes
    // get a capacity of 301, the first read can bring all 300, and the next returns 0 and ends the
    // loop.
    size_t capacity = juce::jlimit ((size_t) 1, cap + 1, (size_t) info.st_size + 1);
    size_t used = 0;
    data.setSize (capacity);

    for (;;)
    {
        if (used == capacity)
        {
            if (capacity > cap)
            {
                result = FileRead::refused;   // grew past the cap while being read
                break;
            }
            // Doubling keeps the number of resizes small for a growing file. The ceiling is cap +
            // 1, so a completely full buffer at that size proves the file is over the cap. setSize
            // keeps the bytes already read.
            capacity = juce::jmin (cap + 1, capacity * 2);
            data.setSize (capacity);
        }

        const auto got = ::read (fd, static_cast<char*> (data.getData()) + used, capacity - used);
        if (got < 0)
        {
            // A signal interrupted the call before it read anything, so the same read is tried
            // again.
            if (errno == EINTR)
                continue;
            result = FileRead::unreadable;
            break;
        }
        if (got == 0)
            break;
        // A read may return less than was asked for, so the next one continues behind the bytes
        // already there.
        used += (size_t) got;
    }

    ::close (fd);
    if (result == FileRead::read && used > cap)
        result = FileRead::refused;

    // Cuts off the spare capacity, so that data's size is the number of bytes read.
    if (result == FileRead::read)
        data.setSize (used);
    else
        data.reset();
    return result;
   #else
    juce::ignoreUnused (followLinks);
    if (! file.existsAsFile())
        return FileRead::unreadable;
    if (file.getSize() > (juce::int64) (maxBytes + headerSize + 1))
        return FileRead::refused;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return FileRead::unreadable;

    // Asks for one byte more than the limit. Getting it shows that the file is too large even if
    // it passed the size test above, for instance because it grew in between.
    const auto got = in.readIntoMemoryBlock (data, (juce::ssize_t) (maxBytes + headerSize + 2));
    if (got > maxBytes + headerSize + 1)
    {
        data.reset();
        return FileRead::refused;
    }
    return FileRead::read;
   #endif
}

bool readFile (const juce::File& file, juce::MemoryBlock& data)
{
    // Links are followed here, and callers cannot tell a refused file from an unreadable one;
    // readPresetFile makes that difference.
    return readPresetFile (file, data, true) == FileRead::read;
}
}
