// Saved states made to hang, crash or exhaust a host, one test per kind of attack, all through
// setStateInformation as a host calls it. A refused state leaves the plug-in as it was; a state
// that is read loads what it says and nothing else.
#include "EngineFixture.h"
#include "tests/Fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace torvane;
using torvane::testing::EngineFixture;

namespace
{
// XML text in the framework's binary wrapping, byte for byte as given: no terminator, nothing
// repaired.
juce::MemoryBlock wrapped (const std::string& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (static_cast<int> (stateReader::binaryMarker));
    out.writeInt (static_cast<int> (text.size()));
    out.write (text.data(), text.size());
    out.flush();
    return block;
}

std::string repeated (const std::string& piece, int times)
{
    std::string text;
    text.reserve (piece.size() * static_cast<size_t> (times));
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

const std::string head = R"(<savedParameters version="1">)";
const std::string tail = "</savedParameters>";

struct HostileStateFixture : EngineFixture
{
    juce::MemoryBlock before;

    HostileStateFixture()
    {
        setParameter ("grainLength", 0.31f);
        setParameter ("freeze", 1.0f);
        engine().positionLine.addPoint (2, 0.4f, 0.7f, 0.5f, 0.0f, 0.0f, 0.0f, false);
        before = saved();
    }

    juce::MemoryBlock saved()
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    void restore (const juce::MemoryBlock& data)
    {
        processor.setStateInformation (data.getData(), static_cast<int> (data.getSize()));
    }

    float value (const char* id)
    {
        auto* p = processor.getValueTreeState().getParameter (id);
        return p->convertFrom0to1 (p->getValue());
    }

    void expectRefused (const std::string& text)
    {
        EXPECT_NO_THROW (restore (wrapped (text)));
        EXPECT_EQ (saved(), before) << text.substr (0, 120);
    }
};
} // namespace

// A processing instruction inside an element, followed by text, used to make the reader loop
// for ever. Such a state is well-formed: it loads, and the instruction and the text are skipped.
TEST_F (HostileStateFixture, processingInstructionsBetweenElementsNeitherHangNorHideTheState)
{
    restore (wrapped (head + R"(<?a?>x<PARAM id="grainLength" value="0.2"/><?b c?>text<lines><?c?>y</lines>)" + tail));
    EXPECT_FLOAT_EQ (value ("grainLength"), 0.2f);
    EXPECT_EQ (value ("freeze"), 0.0f); // not in the state: its default

    // What a fuzzer found, a damaged state with processing instructions inside tags.
    juce::MemoryBlock found;
    ASSERT_TRUE (fixture ("state-hang.xml").loadFileAsData (found));
    restore (before);
    expectRefused (found.toString().toStdString());
}

// A character reference cut off by the end of the text used to be read past the end.
TEST_F (HostileStateFixture, referencesCutOffAtTheEndOfTheTextAreRefused)
{
    for (const auto* end : {"&#x", "&#", "&#x4", "&", "&am", "&#x110000;", "&#0;"})
        expectRefused (head + R"(<PARAM id="grainLength" value="0.2"/>)" + end);
    for (const auto* end : {R"(<PARAM id="grainLength" value="&#x)", R"(<PARAM id="grainLength" value="0.2&)"})
        expectRefused (head + end);
}

// Entities defined in a DTD used to be expanded: one that names itself recursed until the
// stack overflowed, one that doubles grew its text without bound. No state of ours has a
// DTD, so any DOCTYPE refuses the state and no entity is ever expanded.
TEST_F (HostileStateFixture, statesWithADocumentTypeAreRefusedAndNoEntityIsExpanded)
{
    const std::string laughs = R"(<!DOCTYPE savedParameters [<!ENTITY a "lol"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">)"
                               R"(<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;"><!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">]>)";
    const std::vector<std::string> states {
        R"(<!DOCTYPE savedParameters [<!ENTITY e "&e;">]>)" + head + "&e;" + tail,
        R"(<!DOCTYPE savedParameters [<!ENTITY e "x&e;x">]>)" + head + R"(<PARAM id="grainLength" value="&e;"/>)" + tail,
        laughs + head + R"(<PARAM id="grainLength" value="&d;&d;&d;&d;"/>)" + tail,
        R"(<!DOCTYPE savedParameters SYSTEM "file:///dev/zero">)" + head + tail,
        R"(<!DOCTYPE savedParameters>)" + head + R"(<PARAM id="grainLength" value="0.2"/>)" + tail,
        head + R"(<PARAM id="grainLength" value="&undefined;"/>)" + tail,
    };
    for (const auto& text : states)
        expectRefused (text);
}

// An attribute named "base64:..." used to be decoded into a block of whatever size its text
// claimed: a negative size threw std::bad_alloc out of the plug-in, a large one took gigabytes.
// Attributes are read as the text they are; such an attribute is just an unknown one.
TEST_F (HostileStateFixture, attributesNamedBase64AreTextAndAllocateNothing)
{
    for (const auto* claim : {"-1.AAAA", "-2147483648.", "2147483647.A", "4294967295.AAAA", "99999999999999999999.A"})
    {
        restore (before);
        const auto text = head + R"(<PARAM id="grainLength" base64:value=")" + claim + R"(" value="0.2"/>)" +
                          R"(<PARAM id="dryGain" base64:x=")" + claim + R"("/>)" + tail;
        ASSERT_NO_THROW (restore (wrapped (text))) << claim;
        EXPECT_FLOAT_EQ (value ("grainLength"), 0.2f) << claim;
    }
}

// The old nesting guard counted every "/>" in the text, also inside attribute values, so a
// hundred thousand levels passed it and overflowed the stack. The limits now count what the
// parser sees: nesting, elements and attributes, each far above what a state of ours holds.
TEST_F (HostileStateFixture, deepNestingAndHugeStatesAreRefusedWhateverTheAttributesSay)
{
    const std::string paramsThenLevels = head + R"(<PARAM id="grainLength" value="0.2"/>)";
    const std::vector<std::string> states {
        head.substr (0, head.size() - 1) + R"( note=")" + repeated ("/>", 100000) + R"(">)" + repeated ("<a>", 100000),
        paramsThenLevels + repeated ("<a>", stateReader::deepestNesting) + repeated ("</a>", stateReader::deepestNesting) + tail,
        paramsThenLevels + repeated ("<a/>", stateReader::mostElements) + tail,
        paramsThenLevels + "<a " +
            []
            {
                std::string attributes;
                for (int i = 0; i <= stateReader::mostAttributes; ++i)
                    attributes += "a" + std::to_string (i) + "=\"\" ";
                return attributes;
            }() +
            "/>" + tail,
        paramsThenLevels + "<a b=\"" + std::string (stateReader::largestText, 'x') + "\"/>" + tail,
    };
    for (const auto& text : states)
        expectRefused (text);

    // One level less than the limit is still read.
    restore (wrapped (paramsThenLevels + repeated ("<a>", stateReader::deepestNesting - 1) +
                      repeated ("</a>", stateReader::deepestNesting - 1) + tail));
    EXPECT_FLOAT_EQ (value ("grainLength"), 0.2f);
}
