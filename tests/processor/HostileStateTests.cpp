// Hostile state chunks, each restored in a child process with time and memory limits, since the
// faults they aim at crash or hang. The child starts from a known state, restores the chunk and
// checks what must hold after any restore; the parent then checks what the case expects.
#include "support/ChildRun.h"
#include "support/ProcessorTestSupport.h"
#include "processor/PluginIds.h"
#include "presets/StateChunk.h"

using namespace k562test;

namespace
{
    // The state every child starts from before the hostile restore.
    constexpr float regenBefore = 3.0f, outMixBefore = 33.0f, diffTwoBefore = 40.0f;
    // Width is a state value, not a parameter. It starts non-zero so that a kept width (1200) can
    // be told from a dropped one, which reads back as 0.
    constexpr int widthBefore = 1200;

    // Callers write return (fail (...), 3): the comma operator drops the string, and the number
    // becomes the result of the child case.
    std::string fail (const char* what)
    {
        std::fprintf (stderr, "hostile chunk: %s\n", what);
        return what;
    }

    // What any restore must leave: finite values, finite output, a chunk of known nodes only
    // that restores and saves again to the same bytes.
    int restoreHostileChunk()
    {
        // The result tells the failures apart: 2 for a file that cannot be read or written, 3 for
        // a non-finite value, 4 for non-finite output, 5 for an unstable round trip, 6 for a saved
        // chunk of the wrong shape.
        juce::MemoryBlock chunk;
        if (! juce::File (childEnvironment ("K562_CHILD_INPUT")).loadFileAsData (chunk))
            return 2;

        auto p = makeProcessor();
        p->prepareToPlay (48000.0, 64);
        // These must be set before the restore: the parent recognises a refused chunk by finding
        // exactly these values in the saved state.
        setValue (*p, PluginIds::regen, regenBefore);
        setValue (*p, PluginIds::outMix, outMixBefore);
        setValue (*p, PluginIds::diffTwo, diffTwoBefore);
        p->setStateValue (widthBefore, PluginIds::width, PluginIds::EXTRA);

        // The call reports no result, so whether the chunk was taken shows only in the state read
        // afterwards.
        p->setStateInformation (chunk.getData(), (int) chunk.getSize());

        for (const auto& id : p->getParameterIds())
            if (! std::isfinite (valueOf (*p, id)))
                return (fail ("a parameter is not finite"), 3);
        // The values handed out by slot are read through another call than the parameters above,
        // so they are checked on their own.
        for (int slot = 0; slot < ParamSlot::count; ++slot)
            if (! std::isfinite (p->getParameterValue (slot)))
                return (fail ("a dispatched value is not finite"), 3);

        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        // 40 blocks of 64 samples are 2560 samples, about 53 ms at 48 kHz. The sine's phase counts
        // on from block to block, so there is no jump at a block edge.
        for (int block = 0; block < 40; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 64; ++i)
                    buffer.setSample (ch, i, 0.5f * (float) std::sin (0.03 * (block * 64 + i)));
            p->processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 64; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        return (fail ("the output is not finite"), 4);
        }

        // The state is saved after the audio has run, then restored into the same processor. The
        // second save must match byte for byte, so anything the restore drops, adds or rounds
        // differently shows up here.
        const auto saved = stateOf (*p);
        restore (*p, saved);
        if (stateOf (*p) != saved)
            return (fail ("save, restore and save again differ"), 5);

        auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        if (xml == nullptr || xml->getTagName() != PluginIds::modelName || xml->getNumAttributes() != 0)
            return (fail ("the saved root is not ours"), 6);
        // Each saved node must be a PARAM or EXTRA with exactly two attributes and no children, so
        // junk from the hostile chunk cannot survive inside a node with a known name.
        for (auto* node : xml->getChildIterator())
            if (! (node->hasTagName (PluginIds::PARAM) || node->hasTagName (PluginIds::EXTRA))
                || node->getNumAttributes() != 2 || node->getNumChildElements() != 0)
                return (fail ("the saved chunk holds a node we do not write"), 6);
        // The shape check above would accept known nodes in any number; this bound of 66 catches a
        // chunk that makes the saved state grow.
        if (xml->getNumChildElements() > 59 + 7)
            return (fail ("the saved chunk holds more nodes than we know"), 6);

        // The parent reads this file to compare the values with its case, so a failed write must
        // not count as a pass.
        return juce::File (childEnvironment ("K562_CHILD_OUTPUT")).replaceWithData (saved.getData(), saved.getSize()) ? 0 : 2;
    }

    // The name must match the one given to runChildCase in the test below.
    const ChildCaseRegistration registration { "hostile-chunk", restoreHostileChunk };

    // Builds JUCE's binary XML layout: the four magic bytes, a little-endian 32-bit length, the
    // text and a closing zero byte. The length is a separate argument so that a case can declare
    // one that does not fit its text.
    juce::MemoryBlock binaryChunk (const std::string& text, juce::uint32 declaredLength)
    {
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        // The cast keeps the bit pattern: 0xfffffff0 is written as f0 ff ff ff.
        out.writeInt ((int) declaredLength);
        out.write (text.data(), text.size());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    // Declares the true length, without the closing zero: the 13 characters of <K562></K562> give
    // 13.
    juce::MemoryBlock binaryChunk (const std::string& text) { return binaryChunk (text, (juce::uint32) text.size()); }

    // The text decodes to a complete chunk, header included, so it must not go through binaryChunk
    // as well.
    juce::MemoryBlock fromBase64 (const char* text)
    {
        juce::MemoryOutputStream out;
        juce::Base64::convertFromBase64 (out, text);
        return out.getMemoryBlock();
    }

    juce::MemoryBlock fromHex (const char* hex)
    {
        juce::MemoryBlock block;
        block.loadFromHexString (hex);
        return block;
    }

    // Reserving the full size first avoids repeated copying for the cases that build very long
    // texts.
    std::string repeat (const std::string& s, int n)
    {
        std::string out;
        out.reserve (s.size() * (size_t) n);
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    }

    // The value is pasted in unescaped on purpose: "&#55;" must reach the parser as a character
    // reference, not as literal text.
    std::string param (const juce::String& id, const std::string& value)
    {
        return "<PARAM id=\"" + id.toStdString() + "\" value=\"" + value + "\"/>";
    }

    std::string inRoot (const std::string& body) { return "<K562>" + body + "</K562>"; }

    // The 7 differs from regenBefore (3), so a chunk that carries this node shows by the saved
    // regen whether it was taken.
    const std::string regen7 = param (PluginIds::regen, "7");

    // A refused chunk changes nothing. An accepted one replaces the state: parameters it has no
    // valid node for keep their values, state values it does not hold are gone (width 0), and
    // a state value it holds with an invalid value keeps the current one.
    struct Expected
    {
        // The defaults are the values set before the restore, so an Expected with nothing changed
        // describes a refused chunk.
        float regen = regenBefore, outMix = outMixBefore, diffTwo = diffTwoBefore;
        int width = widthBefore;
        juce::String presetName {};   // empty: not checked
    };

    const Expected refused {};

    // Width defaults to 0 because most accepted chunks hold no width node; cases that hold an
    // invalid one pass widthBefore.
    Expected accepted (float regen = regenBefore, int width = 0)
    {
        Expected e;
        e.regen = regen;
        e.width = width;
        return e;
    }

    struct HostileCase
    {
        std::string name;
        juce::MemoryBlock chunk;
        Expected expected;
    };

    std::vector<HostileCase> hostileCases()
    {
        // The root counts as a level: maxDepth nested <a> inside it reach maxDepth + 1 and are
        // refused, while maxDepth - 1 reach the limit exactly and pass. Many refused cases end in
        // regen7, so a chunk wrongly taken would save regen as 7 instead of 3. Where a chunk is
        // accepted but its node is invalid, the old value stays, as with diffTwo at 40.
        std::vector<HostileCase> cases {
            // Crashes and hangs of the parser
            { "SelfReferencingEntity", fromBase64 ("VkMyIXcAAAA8P3htbCB2ZXJzaW9uPSIxLjAiPz48IURPQ1RZUEUgSzU2MiBbPCFFTlRJVFkgeCAiJi54OyI+XT48SzU2Mj48UEFSQU0gaWQ9InF2X2s1NjJfazU3MXJlZ2VuX3NsZHIiIHZhbHVlPSImeDsiLz48L0s1NjI+AA=="), refused },
            { "DoctypeWithoutEntities", binaryChunk ("<?xml version=\"1.0\"?><!DOCTYPE K562>" + inRoot (regen7)), refused },
            { "Comment", binaryChunk (inRoot ("<!-- note -->" + regen7)), refused },
            { "CData", binaryChunk (inRoot ("<![CDATA[x]]>" + regen7)), refused },
            { "Nesting26000Levels", binaryChunk (inRoot (repeat ("<a>", 26000) + repeat ("</a>", 26000) + regen7)), refused },
            { "NestingJustPastTheLimit", binaryChunk (inRoot (repeat ("<a>", StateChunk::maxDepth) + repeat ("</a>", StateChunk::maxDepth) + regen7)), refused },
            { "NestingAtTheLimitLosesOnlyTheJunk", binaryChunk (inRoot (repeat ("<a>", StateChunk::maxDepth - 1) + repeat ("</a>", StateChunk::maxDepth - 1) + regen7)), accepted (7.0f) },
            { "TooManyElements", binaryChunk (inRoot (repeat ("<x/>", StateChunk::maxElements) + regen7)), refused },
            { "TooManyAttributes", binaryChunk (inRoot ("<x " + repeat ("a=\"\" ", StateChunk::maxAttributesPerElement + 1) + "/>" + regen7)), refused },
            { "OverTheSizeCap", binaryChunk (inRoot ("<x v=\"" + std::string (StateChunk::maxBytes, 'j') + "\"/>" + regen7)), refused },
            { "DeclaredLengthPastTheCap", binaryChunk (inRoot (regen7), (juce::uint32) StateChunk::maxBytes + 1), refused },
            { "DeclaredLengthPastTheData", binaryChunk (inRoot (regen7), 0xfffffff0u), refused },
            { "WrapperTrailerWithAHugeSize", fromHex ("564332213cc2eb0b3c4b3536323e3c504152414d2069643d2271765f6b3536325f6b353731726567656e5f736c6472222076616c75653d2237222f3e3c2f4b3536323e00000000000000000000e13d14f4ffffffff4a5543455072697661746544617461"), refused },
            { "UnclosedRoot", binaryChunk ("<K562>" + regen7), refused },

            // Text that is not UTF-8
            { "InvalidUtf8", fromBase64 ("VkMyIQsAAAA8SzU2MiBhPSL/AA=="), refused },
            { "TruncatedUtf8Sequence", binaryChunk ("<K562 a=\"\xe2\x82"), refused },
            { "OverlongUtf8", binaryChunk (inRoot ("<x v=\"\xc0\xaf\"/>" + regen7)), refused },
            { "Utf8Surrogate", binaryChunk (inRoot ("<x v=\"\xed\xa0\x80\"/>" + regen7)), refused },
            { "NulCharacterReference", binaryChunk (inRoot (param (PluginIds::regen, "&#0;"))), refused },
            { "UnknownEntity", binaryChunk (inRoot (param (PluginIds::regen, "&x;"))), refused },

            // Structure that JUCE would take, cleaned on the way in
            { "TextBeforeAChildOfExtra", fromBase64 ("VkMyIUIAAAA8SzU2Mj50PEVYVFJBIGlkPSJxdl9rNTYyX3dpZHRoIiB2YWx1ZT0iMTAwMSI+PHgvPjwvRVhUUkE+PC9LNTYyPgA="), accepted (regenBefore, widthBefore) },
            { "NaNUnderExtraNodesWithParameterIds", fromBase64 ("VkMyIWwAAAA8SzU2Mj48RVhUUkEgaWQ9InF2X2s1NjJfazU3OG1peF9zbGRyIiB2YWx1ZT0ibmFuIi8+PEVYVFJBIGlkPSJxdl9rNTYyX2s1NzFyZWdlbl9zbGRyIiB2YWx1ZT0ibmFuIi8+PC9LNTYyPgA="), accepted() },
            { "ValueUnderAnUnknownNodeType", binaryChunk (inRoot ("<FOO id=\"" + PluginIds::regen.toStdString() + "\" value=\"9\"/>")), accepted() },
            { "NaNUnderAnExtraStateValue", binaryChunk (inRoot ("<EXTRA id=\"" + PluginIds::width.toStdString() + "\" value=\"nan\"/>")), accepted (regenBefore, widthBefore) },
            { "DuplicatedAttribute", binaryChunk (inRoot ("<PARAM id=\"" + PluginIds::diffTwo.toStdString() + "\" value=\"50\" value=\"0\"/>")), accepted() },
            { "ParamWithoutValue", binaryChunk (inRoot ("<PARAM id=\"" + PluginIds::regen.toStdString() + "\"/>")), accepted() },
            { "ParamWithAThirdAttribute", binaryChunk (inRoot ("<PARAM id=\"" + PluginIds::regen.toStdString() + "\" value=\"7\" x=\"1\"/>")), accepted() },
            { "ParamWithAChild", binaryChunk (inRoot ("<PARAM id=\"" + PluginIds::regen.toStdString() + "\" value=\"7\"><x/></PARAM>")), accepted() },
            { "RepeatedParamKeepsTheFirst", binaryChunk (inRoot (regen7 + param (PluginIds::regen, "9"))), accepted (7.0f) },
            { "JunkNodesAndAttributesAreDropped", binaryChunk ("<K562 junk=\"1\">" + repeat ("<JUNK a=\"" + std::string (1000, 'j') + "\"/>", 200) + "<EXTRA id=\"qv_k562_other\" value=\"1\"/>" + regen7 + "</K562>"), accepted (7.0f) },
            { "NumericCharacterReference", binaryChunk (inRoot (param (PluginIds::regen, "&#55;"))), accepted (7.0f) },
            { "LowerCaseRoot", binaryChunk ("<k562>" + regen7 + "</k562>"), accepted (7.0f) },
        };

        // The chunk around the bad value is valid, so it is accepted: width goes to 0 and regen
        // stays 3. "5abc" and " 7" must not be read as 5 and 7, so a number has to fill the whole
        // attribute.
        for (const char* bad : { "nan", "NaN", "inf", "-inf", "1e999", "5abc", "", " 7", "0x10" })
            cases.push_back ({ std::string ("ParamValue_") + (*bad == 0 ? "empty" : bad), binaryChunk (inRoot (param (PluginIds::regen, bad))), accepted() });

        auto named = accepted (7.0f);
        // The literal is split before the last e because a hex escape takes every hex digit that
        // follows: "\x9fe" would be read as one escape that does not fit a char.
        named.presetName = juce::CharPointer_UTF8 ("Sub/Gr\xc3\xb6\xc3\x9f" "e");
        cases.push_back ({ "NonAsciiPresetName", binaryChunk (inRoot (regen7 + "<EXTRA id=\"" + PluginIds::presetName.toStdString() + "\" value=\"Sub/Gr\xc3\xb6\xc3\x9f" "e\"/>")), named });

        // GoogleTest allows only letters, digits and underscores in these names, and they must be
        // unique. "-inf" becomes ParamValue__inf, which still differs from ParamValue_inf. The
        // cast is needed because isalnum is undefined for negative char values.
        for (auto& c : cases)
            for (auto& ch : c.name)
                if (! std::isalnum ((unsigned char) ch))
                    ch = '_';
        return cases;
    }

    double savedParam (const juce::XmlElement& xml, const juce::String& id)
    {
        for (auto* node : xml.getChildWithTagNameIterator (PluginIds::PARAM))
            if (node->getStringAttribute ("id") == id)
                return node->getDoubleAttribute ("value");
        // NaN makes EXPECT_NEAR fail against any expected value, so a missing parameter cannot
        // pass as 0.
        return std::nan ("");
    }

    juce::String savedExtra (const juce::XmlElement& xml, const juce::String& id)
    {
        for (auto* node : xml.getChildWithTagNameIterator (PluginIds::EXTRA))
            if (node->getStringAttribute ("id") == id)
                return node->getStringAttribute ("value");
        // A missing node gives an empty string, which getIntValue turns into 0, the width expected
        // when the chunk dropped it.
        return {};
    }
}

class HostileChunk : public FreshHomeTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P (HostileChunk, NeitherCrashesNorHangsNorPoisonsTheState)
{
    const auto& c = GetParam();
    const auto input = home.getChildFile ("hostile.chunk");
    const auto output = home.getChildFile ("saved.chunk");
    // The chunk travels in a file and the environment carries just the paths, since a chunk holds
    // zero bytes that an environment string cannot.
    ASSERT_TRUE (input.replaceWithData (c.chunk.getData(), c.chunk.getSize()));

    // The last two arguments are the time limit and the memory limit, 2L << 30 = 2147483648 bytes.
    // The L matters: the same shift on a 32-bit int would overflow.
    const auto outcome = runChildCase ("hostile-chunk", { { "K562_CHILD_INPUT", input.getFullPathName().toStdString() },
                                                          { "K562_CHILD_OUTPUT", output.getFullPathName().toStdString() } },
                                       30000, 2L << 30);
    // This has to stop the test: a child that crashed or ran out of time may have left no output
    // file to read.
    ASSERT_TRUE (outcome.passed()) << outcome.describe();

    juce::MemoryBlock saved;
    ASSERT_TRUE (output.loadFileAsData (saved));
    auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);

    // The saved value has been through text and float conversion, so it is compared with a small
    // tolerance.
    EXPECT_NEAR (savedParam (*xml, PluginIds::regen), c.expected.regen, 1e-4);
    EXPECT_NEAR (savedParam (*xml, PluginIds::outMix), c.expected.outMix, 1e-4);
    EXPECT_NEAR (savedParam (*xml, PluginIds::diffTwo), c.expected.diffTwo, 1e-4);
    EXPECT_EQ (savedExtra (*xml, PluginIds::width).getIntValue(), c.expected.width);
    if (c.expected.presetName.isNotEmpty())
        EXPECT_EQ (savedExtra (*xml, PluginIds::presetName), c.expected.presetName);
}

// The case name becomes the last part of the test name, as in
// State/HostileChunk.NeitherCrashesNorHangsNorPoisonsTheState/Comment, so one case can be picked
// with a filter.
INSTANTIATE_TEST_SUITE_P (State, HostileChunk, ::testing::ValuesIn (hostileCases()),
                          [] (const auto& info) { return info.param.name; });
