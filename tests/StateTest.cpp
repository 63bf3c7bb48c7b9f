/*
 * Tests how the processor saves and restores its state. It checks exact round trips of parameters,
 * lines and rendered audio, refusal of data that is not a valid state (with a reason), the
 * bringing of out-of-range values and misshapen lines into shape, the editor size and line view
 * switches, and older saved formats. It also covers a frozen history, whose samples travel as
 * bytes after the XML text. The helpers in the first anonymous namespace turn a state into
 * comparable forms; StateFixture's changeEverything moves the state away from its defaults, and
 * FrozenFixture builds a frozen history by playing 3 s of audio.
 */
#include "EngineFixture.h"
#include "modulation/LineIds.h"
#include "processor/PluginState.h"
#include "processor/engine/HistoryCodec.h"
#include "tests/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>

using namespace torvane;
using torvane::testing::EngineFixture;

namespace
{
juce::MemoryBlock saveState (TorvaneAudioProcessor& p)
{
    // A fresh block per save lets two saves be compared byte for byte.
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

juce::String xmlOf (const juce::MemoryBlock& state)
{
    // Returns only the tree that stateReader reads from the binary state, as XML text; comparisons
    // on this text look at the text part of a state.
    return stateReader::fromBinary (state.getData(), static_cast<int> (state.getSize())).tree.toXmlString();
}

juce::MemoryBlock binaryOf (const juce::String& xml)
{
    juce::MemoryBlock block;
    // If the text does not parse, the block stays empty.
    if (auto element = juce::parseXML (xml))
        juce::AudioProcessor::copyXmlToBinary (*element, block);
    return block;
}

std::vector<float> parameterValues (TorvaneAudioProcessor& p)
{
    std::vector<float> values;
    // The values are normalised, in the order getParameters gives them, so two processors can be
    // compared element by element.
    for (auto* parameter : p.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

juce::String pointsOf (TorvaneAudioProcessor& p)
{
    juce::String text;
    auto& g = p.getGranulator();
    // The XML of each line's tree is joined in the order lines() returns, so any added, lost or
    // changed point changes the string.
    for (auto* line : g.lines())
        text << line->tree.toXmlString();
    return text;
}

struct StateFixture : EngineFixture
{
    // Moves parameters of several kinds and three lines off their defaults, so a save or restore
    // that dropped any of them shows up in a comparison.
    void changeEverything()
    {
        setParameter ("grainLength", 0.31f);
        setParameter ("freeze", 1.0f);
        setParameter ("lfo2syncRate", 0.25f);
        setParameter ("grainWindow", 3.0f);
        setParameter ("feedbackOffset", 0.8f);
        auto& e = engine();
        e.positionLine.addPoint (2, 0.4f, 0.7f, 0.5f, 0.0f, -0.25f, 0.75f, false);
        // Sets point properties directly on the trees: random on the second pitch point and lfo1
        // on the first pan point.
        e.pitchLine.tree.getChild (1).setProperty (lineIds::random, 0.6, nullptr);
        e.panLine.tree.getChild (0).setProperty (lineIds::lfo1, -1.0, nullptr);
    }
};
} // namespace

TEST_F (StateFixture, aSavedProjectReopensExactlyAndSoundsTheSame)
{
    changeEverything();
    setParameter ("freeze", 0.0f);
    const auto saved = saveState (processor);

    // A freshly built processor must end up with the same parameters and points, and must save XML
    // identical to the saved state.
    TorvaneAudioProcessor reopened;
    reopened.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    EXPECT_EQ (parameterValues (reopened), parameterValues (processor));
    EXPECT_EQ (pointsOf (reopened), pointsOf (processor));
    EXPECT_EQ (xmlOf (saveState (reopened)), xmlOf (saved));

    // With the same seed, the same audio sample for sample.
    auto render = [this] (TorvaneAudioProcessor& p)
    {
        // Both processors get the same play head, rate, block size and seed, with the seed set
        // after prepareToPlay.
        p.setPlayHead (&playHead);
        p.prepareToPlay (44100.0, 512);
        p.setRandomSeed (77);
        std::vector<float> out;
        juce::AudioBuffer<float> block (2, 512);
        for (int b = 0; b < 100; ++b)
        {
            for (int i = 0; i < 512; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    block.setSample (ch, i, std::sin (0.02f * static_cast<float> (b * 512 + i)));
            p.processBlock (block, midi);
            out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + 512);
        }
        return out;
    };
    EXPECT_EQ (render (reopened), render (processor));
}

TEST_F (StateFixture, dataThatIsNotAStateOfOursChangesNothing)
{
    changeEverything();
    // before is the reference that every rejected input must leave unchanged; valid is the source
    // of the cut-down copies.
    const auto before = saveState (processor);
    const auto valid = saveState (processor);

    std::vector<juce::MemoryBlock> hostile {
        juce::MemoryBlock(),
        juce::MemoryBlock (valid.getData(), 4),
        juce::MemoryBlock (valid.getData(), valid.getSize() / 2), // truncated
        juce::MemoryBlock ("garbage garbage garbage", 23),
        binaryOf ("<someOtherPlugin><PARAM id=\"dryGain\" value=\"1\"/></someOtherPlugin>"),
        binaryOf ("<savedParameters version=\"2\"><PARAM id=\"dryGain\" value=\"1\"/></savedParameters>"),
        binaryOf ("<savedParameters version=\"banana\"><PARAM id=\"dryGain\" value=\"1\"/></savedParameters>"),
        binaryOf ("<savedParameters/>"),
    };
    // 100,000 nested opening tags, with no closing tags.
    const auto deep = juce::String::repeatedString ("<a>", 100000);
    juce::MemoryBlock deeplyNested;
    {
        juce::MemoryOutputStream out (deeplyNested, false);
        // Built by hand rather than through binaryOf, which only yields a block for text that
        // parses: a header value, then the text's byte length, then the text.
        out.writeInt (0x21324356);
        out.writeInt (deep.getNumBytesAsUTF8());
        out.write (deep.toRawUTF8(), deep.getNumBytesAsUTF8());
    }
    hostile.push_back (deeplyNested);

    // An unfinished multi-byte character at the end of an unfinished quoted value: the
    // framework's XML reader would read past the end of the text.
    const char brokenUtf8[] = "<savedParameters version=\"1\"><PARAM id=\"dryGain\" value=\"\xc6\xc6\xc6";
    juce::MemoryBlock unfinished;
    {
        juce::MemoryOutputStream out (unfinished, false);
        out.writeInt (0x21324356);
        // The length leaves out the array's terminating null.
        out.writeInt (static_cast<int> (sizeof (brokenUtf8) - 1));
        out.write (brokenUtf8, sizeof (brokenUtf8) - 1);
    }
    hostile.push_back (unfinished);

    // A null pointer with a positive size and a valid pointer with a negative size must also
    // change nothing; the first comparison in the loop checks this.
    processor.setStateInformation (nullptr, 100);
    processor.setStateInformation (valid.getData(), -5);
    for (const auto& data : hostile)
    {
        // Each input must get a non-empty reason from restoreState and leave the next save
        // byte-identical to before; a failure message shows the input's first 60 characters.
        EXPECT_TRUE (processor.restoreState (data.getData(), static_cast<int> (data.getSize())).isNotEmpty());
        processor.setStateInformation (data.getData(), static_cast<int> (data.getSize()));
        ASSERT_EQ (saveState (processor), before) << data.toString().substring (0, 60);
    }
}

// A value that is not wholly a number reads as a missing one, however it is written: the
// parameter's default, a point's property 0. ("0,9" and "0.9abc" once read as 0 and 0.9.)
TEST_F (StateFixture, aValueThatIsNotANumberReadsAsMissing)
{
    auto* grainLength = processor.getValueTreeState().getParameter ("grainLength");
    for (const juce::String text : {"", "0,9", "0x10", "NaN", "0.9abc", "inf", "--1", "1e999"})
    {
        // The parameter is set to 0.9 first, so keeping the old value instead of taking the
        // default fails the check.
        grainLength->setValueNotifyingHost (0.9f);
        // The same text is used for the parameter's value and for the last pitch point's y and
        // lfo1.
        const auto data = binaryOf (R"(<savedParameters version="1"><PARAM id="grainLength" value=")" + text +
                                    R"("/><lines><pitch><point x="0" y="0.5"/><point x="1" y=")" + text + R"(" lfo1=")" + text +
                                    R"("/></pitch></lines></savedParameters>)");
        processor.setStateInformation (data.getData(), static_cast<int> (data.getSize()));
        EXPECT_EQ (grainLength->getValue(), grainLength->getDefaultValue()) << "'" << text << "'";
        const auto last = engine().pitchLine.tree.getChild (1);
        // A point property that is not a number reads as 0, the value of a missing one.
        EXPECT_EQ (static_cast<double> (last[lineIds::y]), 0.0) << "'" << text << "'";
        EXPECT_EQ (static_cast<double> (last[lineIds::lfo1]), 0.0) << "'" << text << "'";
    }
}

// A refused state says why, so that a tool that loads a state file can say it too.
TEST_F (StateFixture, aRefusedStateSaysWhy)
{
    const std::pair<const char*, const char*> cases[] {
        {R"(<savedParameters version="2"><PARAM id="dryGain" value="1"/></savedParameters>)",
         "it was saved by a later version of Torvane (state version 2; this one reads up to 1)"},
        {R"(<savedParameters version=""><PARAM id="dryGain" value="1"/></savedParameters>)",
         "its version '' is not a state version"},
        {R"(<savedParameters version="1.5"><PARAM id="dryGain" value="1"/></savedParameters>)",
         "it was saved by a later version of Torvane (state version 1.5;"},
        {R"(<savedParameters/>)", "it names none of Torvane's parameters and holds no lines"},
        {R"(<someOtherPlugin version="1"/>)", "its root element is <someOtherPlugin>, not <savedParameters>"},
        {R"(<savedParameters><a>)", "it is not well-formed XML ("},
    };
    for (const auto& [xml, reason] : cases)
    {
        const auto data = binaryOf (xml);
        // Reasons are matched by their start, so the "1.5" case and the XML case only fix the
        // opening words.
        EXPECT_TRUE (processor.restoreState (data.getData(), static_cast<int> (data.getSize())).startsWith (reason)) << xml;
    }
    const auto good = binaryOf (R"(<savedParameters version="1"><PARAM id="dryGain" value="0.5"/></savedParameters>)");
    // A state that is accepted returns an empty reason.
    EXPECT_EQ (processor.restoreState (good.getData(), static_cast<int> (good.getSize())), juce::String());
}

TEST_F (StateFixture, everyValueIsBroughtIntoRangeAndEveryLineIntoShape)
{
    const auto restore = [this] (const juce::String& xml)
    {
        const auto data = binaryOf (xml);
        processor.setStateInformation (data.getData(), static_cast<int> (data.getSize()));
    };
    restore (R"(<savedParameters version="1">
                  <PARAM id="dryGain" value="nan"/><PARAM id="wetGain" value="7"/><PARAM id="grainWindow" value="2.6"/>
                  <PARAM id="lfo1syncRate" value="0.3"/><PARAM id="grainLength" value="-inf"/><PARAM id="freeze" value="text"/>
                  <lines>
                    <gain><point x="0.9" y="2" lfo1="-9"/><point x="nan" y="0.5"/><point x="0.2" y="inf" random="0.5"/></gain>
                    <pan><point x="0.5" y="0.5"/></pan>
                    <pitch><point x="0" y="0.5" lockX="1"/><point x="0.5" y="1"/><somethingElse x="0.7"/><point x="1" y="0.5" lockX="1"/></pitch>
                  </lines>
                </savedParameters>)");

    auto value = [this] (const char* id)
    {
        auto* p = processor.getValueTreeState().getParameter (id);
        // Values are compared in the parameter's own units, not normalised; for example,
        // grainWindow saved as 2.6 comes back as 3.
        return p->convertFrom0to1 (p->getValue());
    };
    EXPECT_EQ (value ("dryGain"), 0.0f); // non-finite: the default
    EXPECT_EQ (value ("wetGain"), 1.0f);
    EXPECT_EQ (value ("grainWindow"), 3.0f);
    EXPECT_FLOAT_EQ (value ("lfo1syncRate"), 0.3125f);
    EXPECT_NEAR (value ("grainLength"), 24.0f / 49.0f, 1e-6);
    EXPECT_EQ (value ("freeze"), 0.0f);
    EXPECT_FLOAT_EQ (value ("lfo2phase"), 0.5f); // missing: the default

    const auto& gain = engine().gainLine.tree;
    // Three points remain, sorted by x: the point saved with x "nan" comes first at 0; the point
    // with y "inf" reads y as 0; y 2 and lfo1 -9 become 1 and -1; both ends come back locked.
    ASSERT_EQ (gain.getNumChildren(), 3);
    // x, y, lfo1, lockX: the last point, saved at 0.9, is moved to the timeline's end.
    const double expected[][4] {{0.0, 0.5, 0, 1}, {0.2, 0.0, 0, 0}, {1.0, 1.0, -1, 1}};
    for (int i = 0; i < 3; ++i)
    {
        const auto point = gain.getChild (i);
        EXPECT_EQ (static_cast<double> (point[lineIds::x]), expected[i][0]) << i;
        EXPECT_EQ (static_cast<double> (point[lineIds::y]), expected[i][1]) << i;
        EXPECT_EQ (static_cast<double> (point[lineIds::lfo1]), expected[i][2]) << i;
        EXPECT_EQ (static_cast<bool> (point[lineIds::lockX]), expected[i][3] != 0) << i;
    }
    // A single point is not a line, so the default line replaces it.
    EXPECT_EQ (engine().panLine.tree.getNumChildren(), 2);      // one point: the default line
    EXPECT_EQ (engine().pitchLine.tree.getNumChildren(), 3);    // foreign children dropped
    EXPECT_EQ (engine().positionLine.tree.getNumChildren(), 3); // missing: the default line

    // The engine reads the restored lines: rising to the last point, not held at its value past 0.9
    // (the spread left of it is 0.5 at 0.2 and 0 at 1, so a draw moves the value by at most 0.016).
    EXPECT_NEAR (engine().gainLine.getLineValue (0.95f), 0.9375f, 0.016f);
}

TEST_F (StateFixture, linesBeyondTheCapKeepTheirEnds)
{
    juce::String xml = R"(<savedParameters version="1"><lines><feedback>)";
    // 301 points, evenly spaced from x 0 to x 1, one more than the loop's upper bound.
    for (int i = 0; i <= 300; ++i)
        xml << "<point x=\"" << (i / 300.0) << "\" y=\"0.5\"/>";
    xml << "</feedback></lines></savedParameters>";
    const auto data = binaryOf (xml);
    processor.setStateInformation (data.getData(), static_cast<int> (data.getSize()));
    const auto& line = engine().feedbackLine.tree;
    // The line is cut to maxPoints, but the first and last points survive, so inner points are the
    // ones dropped.
    ASSERT_EQ (line.getNumChildren(), ValueTreeControl::maxPoints);
    EXPECT_EQ (static_cast<double> (line.getChild (0)[lineIds::x]), 0.0);
    EXPECT_EQ (static_cast<double> (line.getChild (ValueTreeControl::maxPoints - 1)[lineIds::x]), 1.0);
}

TEST_F (StateFixture, restoredLinesSpanTheWholeTimeline)
{
    // Hand-edited ends inside the timeline: the line would hold full feedback after 0.7, behind a
    // locked point the user cannot move.
    const auto data = binaryOf (R"(<savedParameters version="1"><lines><feedback>
                                     <point x="0.3" y="0.5" lockX="1"/><point x="0.7" y="1" lockX="1"/>
                                   </feedback></lines></savedParameters>)");
    processor.setStateInformation (data.getData(), static_cast<int> (data.getSize()));
    const auto& line = engine().feedbackLine.tree;
    ASSERT_EQ (line.getNumChildren(), 2);
    // Both ends are moved out to 0 and 1, while their y values are kept.
    EXPECT_EQ (static_cast<double> (line.getChild (0)[lineIds::x]), 0.0);
    EXPECT_EQ (static_cast<double> (line.getChild (1)[lineIds::x]), 1.0);
    // At 0.85 the line from (0, 0.5) to (1, 1) gives 0.5 + 0.85 × 0.5 = 0.925.
    EXPECT_NEAR (engine().feedbackLine.getLineValue (0.85f), 0.925f, 1e-6);
}

TEST_F (StateFixture, theWindowSizeIsSavedAndAnySavedSizeComesBackLegal)
{
    processor.setEditorSize (EditorSize::nearest (1280.0, 960.0));
    const auto saved = saveState (processor);
    // The size is saved as two integer attributes on the root.
    EXPECT_TRUE (xmlOf (saved).contains (R"(editorWidth="1280" editorHeight="960")"));
    TorvaneAudioProcessor reopened;
    reopened.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    EXPECT_EQ (reopened.getEditorSize().width(), 1280);
    EXPECT_EQ (reopened.getEditorSize().height(), 960);

    struct Case
    {
        const char* attributes;
        int width, height;
    };
    const Case cases[] {
        {"", 640, 480}, // saved before the window could be resized
        {R"(editorWidth="960" editorHeight="720")", 960, 720},
        {R"(editorWidth="1000" editorHeight="480")", 872, 654}, // off the ratio: the nearest 4:3 size
        {R"(editorWidth="-300" editorHeight="-1")", 640, 480},
        {R"(editorWidth="1e300" editorHeight="99999999")", 1920, 1440},
        {R"(editorWidth="nan" editorHeight="nan")", 640, 480},
        {R"(editorWidth="banana" editorHeight="")", 640, 480},
        {R"(editorWidth="inf" editorHeight="720")", 960, 720}, // a number that is not one counts as missing
        {R"(editorWidth="1280")", 1280, 960},                  // one of the two says the size
        {R"(editorHeight="720")", 960, 720},
    };
    for (const auto& c : cases)
    {
        // Each case starts from 1920 wide, so a restore that ignored the attributes would fail
        // rather than pass by chance.
        reopened.setEditorSize (EditorSize::forWidth (1920.0));
        const auto data = binaryOf (juce::String ("<savedParameters version=\"1\" ") + c.attributes +
                                    "><PARAM id=\"dryGain\" value=\"0.5\"/></savedParameters>");
        reopened.setStateInformation (data.getData(), static_cast<int> (data.getSize()));
        EXPECT_EQ (reopened.getEditorSize().width(), c.width) << c.attributes;
        EXPECT_EQ (reopened.getEditorSize().height(), c.height) << c.attributes;
    }
}

TEST_F (StateFixture, theLineViewSwitchesAreSavedAndAnySavedValueReadsAsOneOrTheDefault)
{
    processor.getLineViewSettings().set ({false, true});
    const auto saved = saveState (processor);
    // showGrainMarks and snapToTicks are saved as "0" or "1".
    EXPECT_TRUE (xmlOf (saved).contains (R"(showGrainMarks="0")"));
    EXPECT_TRUE (xmlOf (saved).contains (R"(snapToTicks="1")"));
    TorvaneAudioProcessor reopened;
    reopened.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    EXPECT_EQ (reopened.getLineViewSettings().get(), (LineViewOptions {false, true}));

    struct Case
    {
        const char* attributes;
        bool showGrainMarks, snapToTicks;
    };
    const Case cases[] {
        {"", true, false}, // saved before the switches existed
        {R"(showGrainMarks="1" snapToTicks="0")", true, false},
        {R"(showGrainMarks="0")", false, false},
        {R"(snapToTicks="1")", true, true},
        {R"(showGrainMarks=" FALSE " snapToTicks="true")", false, true},
        {R"(showGrainMarks="0.0" snapToTicks="1.0")", false, true},
        {R"(showGrainMarks="2" snapToTicks="-1")", true, false},
        {R"(showGrainMarks="nan" snapToTicks="inf")", true, false},
        {R"(showGrainMarks="" snapToTicks="yes")", true, false},
        {R"(showGrainMarks="0.5" snapToTicks="1e999")", true, false},
        {R"(showGrainMarks="0x0" snapToTicks="1 1")", true, false},
    };
    for (const auto& c : cases)
    {
        // Each case starts from the opposite of its expected result, so an ignored attribute
        // fails.
        reopened.getLineViewSettings().set ({! c.showGrainMarks, ! c.snapToTicks});
        const auto data = binaryOf (juce::String ("<savedParameters version=\"1\" ") + c.attributes +
                                    "><PARAM id=\"dryGain\" value=\"0.5\"/></savedParameters>");
        reopened.setStateInformation (data.getData(), static_cast<int> (data.getSize()));
        EXPECT_EQ (reopened.getLineViewSettings().get(), (LineViewOptions {c.showGrainMarks, c.snapToTicks})) << c.attributes;
    }

    // A preset keeps the window's view, as it keeps its size.
    processor.getLineViewSettings().set ({true, false});
    const auto shown = saveState (processor);
    reopened.getLineViewSettings().set ({false, true});
    ASSERT_TRUE (
        reopened.loadPreset (stateReader::fromBinary (shown.getData(), static_cast<int> (shown.getSize())).tree, "shown"));
    EXPECT_EQ (reopened.getLineViewSettings().get(), (LineViewOptions {false, true}));
}

TEST_F (StateFixture, everySavedVersionStillLoads)
{
    // One fixture per state format the plug-in has written.
    for (const auto& name : {"state-v1.bin"})
    {
        const auto file = fixture (name);
        // With this environment variable set, the fixture file is first written again from
        // changeEverything's state; otherwise the stored file is read as it is.
        if (juce::SystemStats::getEnvironmentVariable ("TORVANE_UPDATE_STATE_FIXTURE", {}).isNotEmpty())
        {
            changeEverything();
            const auto data = saveState (processor);
            file.replaceWithData (data.getData(), data.getSize());
        }
        juce::MemoryBlock data;
        ASSERT_TRUE (file.loadFileAsData (data)) << name;
        TorvaneAudioProcessor fresh;
        // The size and switches are set away from their defaults, so the checks show the old
        // format resetting them.
        fresh.setEditorSize (EditorSize::forWidth (1920.0));
        fresh.getLineViewSettings().set ({false, true});
        fresh.setStateInformation (data.getData(), static_cast<int> (data.getSize()));
        EXPECT_EQ (fresh.getEditorSize(), EditorSize {}) << name;                  // saved before the window had sizes: 640 x 480
        EXPECT_EQ (fresh.getLineViewSettings().get(), LineViewOptions {}) << name; // marks shown, no snapping
        auto* length = fresh.getValueTreeState().getParameter ("grainLength");
        // 0.31 is the grain length that changeEverything sets.
        EXPECT_NEAR (length->convertFrom0to1 (length->getValue()), 0.31f, 1e-6) << name;
        // The default position line's 3 points plus the one that changeEverything adds.
        EXPECT_EQ (fresh.getGranulator().positionLine.tree.getNumChildren(), 4) << name;
    }
}

namespace
{
// A processor that has played 3 s of a tone and noise at 44.1 kHz and then froze, with no grain
// left playing and the scheduler where a fresh one starts: grains of one block each, one a block.
struct FrozenFixture : StateFixture
{
    FrozenFixture()
    {
        // 441 samples at 44.1 kHz is 10 ms per block.
        processor.prepareToPlay (44100.0, 441);
        setParameter ("grainLength", 0.0f); // 441 samples
        setParameter ("grainDensity", 0.0f);
        juce::Random noise (3);
        juce::AudioBuffer<float> block (2, 441);
        // 300 blocks × 441 = 132,300 samples, 3 s; freeze is switched on for the last block. The
        // input is a 0.4 sine plus 0.1 noise seeded with 3, so it is the same on every run.
        for (int b = 0; b < 300; ++b)
        {
            if (b == 299)
                setParameter ("freeze", 1.0f);
            for (int i = 0; i < 441; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    block.setSample (ch, i,
                                     0.4f * std::sin (0.05f * static_cast<float> (b * 441 + i)) + 0.1f * noise.nextFloat());
            processor.processBlock (block, midi);
        }
        setPoints (engine().positionLine, {{0.0f, 0.0f}, {1.0f, 0.0f}}); // no new grains: the pool empties
        // Grains last one block, so two more blocks leave none playing.
        process (441);
        process (441);
    }

    static std::vector<float> frozenFrames (TorvaneAudioProcessor& p) { return p.getGranulator().getHistory().snapshot().frames; }

    // Silence in, the texture out: the same seed and the same lines, block by block.
    std::vector<float> render (TorvaneAudioProcessor& p)
    {
        // render changes the lines of the processor it is given, in the same way each time, so
        // every processor renders from the same settings.
        p.setRandomSeed (99);
        setPoints (p.getGranulator().positionLine, {{0.0f, 1.0f}, {1.0f, 1.0f}});
        p.getGranulator().pitchLine.addPoint (1, 0.5f, 0.5f, 0.0f, 1.0f, 0.0f, 0.0f, false); // pitch spread
        std::vector<float> out;
        juce::AudioBuffer<float> block (2, 441);
        for (int b = 0; b < 60; ++b)
        {
            block.clear();
            p.processBlock (block, midi);
            // Input is silence; 60 blocks of channel 1 are kept, 26,460 samples.
            out.insert (out.end(), block.getReadPointer (1), block.getReadPointer (1) + 441);
        }
        return out;
    }
};
} // namespace

TEST_F (FrozenFixture, aFrozenHistoryReopensWithTheProjectAndPlaysTheSame)
{
    const auto saved = saveState (processor);
    EXPECT_GT (saved.getSize(), 100'000u); // the samples travel after the text
    EXPECT_FALSE (xmlOf (saved).contains ("data=")) << "the XML text stays small for older builds";

    std::vector<std::unique_ptr<TorvaneAudioProcessor>> reopened;
    for (const bool preparedFirst : {false, true}) // hosts restore before or after preparing
    {
        auto& p = *reopened.emplace_back (std::make_unique<TorvaneAudioProcessor>());
        p.setPlayHead (&playHead);
        if (preparedFirst)
            p.prepareToPlay (44100.0, 441);
        p.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
        if (! preparedFirst)
            p.prepareToPlay (44100.0, 441);
        juce::AudioBuffer<float> none (2, 0);
        p.processBlock (none, midi); // the hand-over happens at a block's start

        EXPECT_EQ (frozenFrames (p), frozenFrames (processor)) << "lossless, frame for frame";
        // The write position, the last peak and the re-saved XML must also match the source.
        EXPECT_EQ (p.getGranulator().getHistory().getWritePosition(), engine().getHistory().getWritePosition());
        EXPECT_EQ (p.getGranulator().getLastPeak (0.0f, 0), engine().getLastPeak (0.0f, 0));
        EXPECT_EQ (xmlOf (saveState (p)), xmlOf (saved)); // and saved again as it came
    }

    const auto original = render (processor);
    // The rendered texture has to be audible, so the equality below is not silence against
    // silence.
    EXPECT_GT (*std::max_element (original.begin(), original.end()), 0.05f);
    for (auto& p : reopened)
        EXPECT_EQ (render (*p), original);
}

TEST_F (FrozenFixture, aDamagedHistoryIsRefusedAndTheRestOfTheStateKept)
{
    const auto saved = saveState (processor);
    const auto text = xmlOf (saved);
    // The history's sample bytes, taken from after the XML text of the saved state.
    const auto bytes = pluginState::appendedHistory (saved.getData(), saved.getSize());
    const auto element =
        stateReader::fromBinary (saved.getData(), static_cast<int> (saved.getSize())).tree.getChildWithName ("history");
    // The history element with its bytes written into it, on one line with no header: the readable
    // form a preset file uses.
    const auto readable =
        historyCodec::withData (element, bytes).toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    // The untouched element and bytes must unpack, so every refusal below comes from its own
    // damage.
    ASSERT_TRUE (historyCodec::unpack (element, bytes).has_value());

    juce::MemoryBlock truncated (bytes.getData(), bytes.getSize() / 2), flipped (bytes);
    // One byte, a third of the way in, is XORed with 0x5a.
    static_cast<char*> (flipped.getData())[bytes.getSize() / 3] ^= 0x5a;
    HistorySnapshot withNaN = *historyCodec::unpack (element, bytes);
    withNaN.frames[1000] = std::numeric_limits<float>::quiet_NaN();
    // A NaN is put at index 1000 and packed again, so the encoding is intact but one sample is not
    // finite.
    const auto nanPacked = historyCodec::pack (withNaN);

    struct Case
    {
        const char* what;
        juce::String xml;
        juce::MemoryBlock appended;
    };
    const auto replaced = [&] (const juce::String& from, const juce::String& to) { return text.replace (from, to); };
    const Case cases[] {
        {"half the bytes", text, truncated},
        {"a flipped byte", text, flipped},
        {"no bytes", text, {}},
        {"a sample that is not finite", text, nanPacked.bytes},
        {"another frame count", replaced ("frames=\"441000\"", "frames=\"441001\""), bytes},
        {"a rate beyond 192 kHz", replaced ("sampleRate=\"44100\" frames=\"441000\"", "sampleRate=\"384000\" frames=\"3840000\""),
         bytes},
        {"a write position outside the ring", replaced ("writePosition=\"", "writePosition=\"9"), bytes},
        {"three planes said, four stored", replaced ("planes=\"4\"", "planes=\"3\""), bytes},
        {"Base64 that is not",
         text.replace ("<history", "<historyX")
             .replace ("</savedParameters>", readable.replace ("data=\"", "data=\"!!") + "</savedParameters>"),
         {}},
    };
    for (const auto& c : cases)
    {
        auto state = binaryOf (c.xml);
        if (c.appended.getSize() > 0)
        {
            // The bytes go after the XML as the saved state carries them: a header value, the byte
            // count, then the bytes.
            juce::MemoryOutputStream out (state, true);
            out.writeInt (0x73487654);
            out.writeInt (static_cast<int> (c.appended.getSize()));
            out << c.appended;
        }
        TorvaneAudioProcessor reopened;
        reopened.prepareToPlay (44100.0, 441);
        reopened.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        juce::AudioBuffer<float> none (2, 0);
        reopened.processBlock (none, midi);
        // A peak of 0 means the ring was left silent; matching parameters and points show that the
        // rest of the state was still restored.
        EXPECT_EQ (reopened.getGranulator().getLastPeak (0.0f, 0), 0.0f) << c.what; // the ring stays silent
        EXPECT_EQ (parameterValues (reopened), parameterValues (processor)) << c.what;
        EXPECT_EQ (pointsOf (reopened), pointsOf (processor)) << c.what;
    }

    // The readable form (a preset file) carries the samples in the element and restores them.
    TorvaneAudioProcessor fromText;
    fromText.prepareToPlay (44100.0, 441);
    // The same renaming, with the readable element left intact, must restore the frames exactly.
    const auto textState =
        binaryOf (text.replace ("<history", "<historyX").replace ("</savedParameters>", readable + "</savedParameters>"));
    fromText.setStateInformation (textState.getData(), static_cast<int> (textState.getSize()));
    juce::AudioBuffer<float> none (2, 0);
    fromText.processBlock (none, midi);
    EXPECT_EQ (frozenFrames (fromText), frozenFrames (processor));
}

TEST_F (FrozenFixture, aHistoryRestoredAtAnotherRateIsResampled)
{
    const auto saved = saveState (processor);
    for (const double rate : {22050.0, 48000.0, 96000.0})
    {
        TorvaneAudioProcessor reopened;
        // The state is restored before preparing, at a rate other than the saved 44.1 kHz.
        reopened.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
        reopened.prepareToPlay (rate, 512);
        const auto original = engine().getHistory().snapshot();
        const auto resampled = reopened.getGranulator().getHistory().snapshot();
        // The history still holds 10 s, so at 48 kHz it holds 480,000 frames.
        ASSERT_EQ (resampled.numFrames(), static_cast<int> (rate) * 10);

        // The tone (0.05 rad per sample at 44.1 kHz, 351 Hz) is where it was in time: compare
        // the newest second, away from the ring's ends, at the same moments.
        double error = 0.0, level = 0.0;
        for (int k = 1; k < 400; ++k)
        {
            // k from 1 to 399 samples the moments 1.002 s to 1.798 s before the newest frame.
            const double seconds = 1.0 + k * 0.002; // before the newest frame
            const auto at = [seconds] (const HistorySnapshot& h) {
                return h
                    .frames[static_cast<size_t> (2 * (h.numFrames() - static_cast<int> (std::lround (seconds * h.sampleRate))))];
            };
            error += std::pow (at (resampled) - at (original), 2.0);
            level += std::pow (at (original), 2.0);
        }
        // The squared error must stay under 5% of the tone's squared level.
        EXPECT_LT (error / level, 0.05) << rate; // the noise is band-limited away at 22.05 kHz, the tone stays
    }
}
