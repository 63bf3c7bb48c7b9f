/*
 * Tests the processor's host-facing shell through a fixture that owns a processor, a test play
 * head attached in its constructor, and an empty MIDI buffer. Each test drives it as a host would:
 * it sets parameters in their own units, calls prepareToPlay, then runs processBlock through
 * process(). It then inspects the Granulator through engine(). The checks cover identity and bus
 * layouts, buffer sizing at preparation, transport-start edges and position extrapolation, mono
 * routing, unusable sample rates, and what a transport start clears.
 */
#include "TestHost.h"
#include "processor/ParameterText.h"
#include "processor/TorvaneAudioProcessor.h"

#include <gtest/gtest.h>

using namespace torvane;
using torvane::testing::rampLength;
using torvane::testing::TestPlayHead;

namespace
{
struct ShellFixture : ::testing::Test
{
    TorvaneAudioProcessor processor;
    TestPlayHead playHead;
    juce::MidiBuffer midi;

    ShellFixture() { processor.setPlayHead (&playHead); }

    // Always builds a two-channel buffer, whatever the bus layout, with every sample set to
    // inputValue, so the output can be compared against a known constant.
    void process (int numSamples, float inputValue = 0.0f)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), inputValue, numSamples);
        processor.processBlock (buffer, midi);
    }

    // Takes the value in the parameter's own range and converts it to 0..1 first, because
    // setValueNotifyingHost expects a normalised value.
    void setParameter (const char* id, float rangeValue)
    {
        auto* p = processor.getValueTreeState().getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (rangeValue));
    }

    Granulator& engine() { return processor.getGranulator(); }
};
} // namespace

TEST_F (ShellFixture, identityAndHostFacingAnswers)
{
    EXPECT_EQ (processor.getName(), "Torvane");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    // The factory bank is the host's programs; it starts on "Init", the default settings.
    EXPECT_GE (processor.getNumPrograms(), 17);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Init"); // a nameless program fails VST3 validation
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    EXPECT_NE (editor, nullptr);
}

TEST_F (ShellFixture, acceptsOneOrTwoChannelsOnEachBusOnly)
{
    using Set = juce::AudioChannelSet;
    // Each row is input set, output set, and whether the processor must accept that pair. Only
    // mono and stereo are accepted, on both buses.
    const std::tuple<Set, Set, bool> table[] {
        {Set::stereo(), Set::stereo(), true},         {Set::mono(), Set::stereo(), true},
        {Set::stereo(), Set::mono(), true},           {Set::mono(), Set::mono(), true},
        {Set::disabled(), Set::stereo(), false},      {Set::stereo(), Set::disabled(), false},
        {Set::create5point1(), Set::stereo(), false}, {Set::stereo(), Set::quadraphonic(), false},
    };
    for (const auto& [in, out, expected] : table)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), expected)
            << in.getDescription() << " -> " << out.getDescription();
    }
}

TEST_F (ShellFixture, prepareSizesTheBuffersAndStartsTheGainsAtTheDials)
{
    processor.prepareToPlay (44100.0, 512);

    const auto& history = engine().getHistory();
    // 441000 samples is ten seconds at 44100 Hz.
    EXPECT_EQ (history.getLength(), 441000);
    EXPECT_EQ (engine().getMaximumBlockSize(), 512);
    float largest = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < history.getLength(); ++i)
            largest = std::max (largest, std::abs (history.getSample (ch, i)));
    // The freshly sized history must hold only silence.
    EXPECT_EQ (largest, 0.0f);

    // The dry gain starts at zero and the wet gain at its dial's default. The wet gain has no ramp
    // in progress, so the first block does not fade in from an old value.
    EXPECT_EQ (engine().getDryGain().getCurrentValue(), 0.0f);
    EXPECT_FLOAT_EQ (engine().getWetGain().getCurrentValue(), normalisedToGain (0.85f));
    EXPECT_FALSE (engine().getWetGain().isSmoothing());
    // 441 samples is a 10 ms ramp at 44100 Hz. The freeze fade instead ramps over one block of
    // 512.
    EXPECT_EQ (rampLength (engine().getDryGain()), 441);
    EXPECT_EQ (rampLength (engine().getHistory().getFreezeFade()), 512);
    EXPECT_FLOAT_EQ (engine().getHistory().getFreezeFade().getCurrentValue(), 1.0f);
}

TEST_F (ShellFixture, gainsChangedBeforeOrBetweenPreparationsAreKept)
{
    setParameter ("dryGain", 1.0f);
    setParameter ("wetGain", 0.5f);
    processor.prepareToPlay (48000.0, 256);
    EXPECT_FLOAT_EQ (engine().getDryGain().getCurrentValue(), normalisedToGain (1.0f));
    // With the dial at 0.5 the wet gain comes out at 0.1, taken from the parameter even though it
    // was set before any preparation.
    EXPECT_NEAR (engine().getWetGain().getCurrentValue(), 0.1f, 1e-6);

    setParameter ("wetGain", 1.0f);
    processor.prepareToPlay (44100.0, 512);
    EXPECT_FLOAT_EQ (engine().getDryGain().getCurrentValue(), normalisedToGain (1.0f));
    EXPECT_FLOAT_EQ (engine().getWetGain().getCurrentValue(), normalisedToGain (1.0f));
    // A second preparation sets the gains directly to their dials, with no ramp from the earlier
    // values.
    EXPECT_FALSE (engine().getDryGain().isSmoothing());
}

TEST_F (ShellFixture, transportStartIsAnEdgeEvenWhenThePositionArrivesOnlyNowAndThen)
{
    processor.prepareToPlay (44100.0, 512);
    playHead.set (false);
    process (512);
    EXPECT_FALSE (engine().transportRestarted.load());

    playHead.set (true);
    process (512);
    EXPECT_TRUE (engine().transportRestarted.load());
    engine().transportRestarted = false; // the display clears it

    // Playing on, with the host sending a position only every third block.
    for (int block = 0; block < 12; ++block)
    {
        // Positions arrive only on blocks 0, 3, 6 and 9. The ppq advances by 512/44100 s times 2
        // beats a second, so block 3 sends about 0.0697 beats. The blocks in between must not
        // count as a fresh start.
        if (block % 3 == 0)
            playHead.set (true, 120.0, block * 512 / 44100.0 * 2.0);
        else
            playHead.position = {};
        process (512);
        EXPECT_FALSE (engine().transportRestarted.load()) << "block " << block;
    }

    // Stopped, then a block with no position at all: the stopped state is kept, so the next play
    // is seen as a new edge.
    playHead.set (false);
    process (512);
    playHead.position = {};
    process (512);
    EXPECT_FALSE (engine().transportRestarted.load());
    playHead.set (true);
    process (512);
    EXPECT_TRUE (engine().transportRestarted.load());
}

TEST_F (ShellFixture, withoutAPositionThePlayingRecordAdvancesAtItsTempo)
{
    processor.prepareToPlay (44100.0, 441);
    playHead.set (true, 120.0, 4.0);
    process (441);
    playHead.position = {};
    process (441);
    process (441);
    // Each 441-sample block is 0.01 s, which is 0.02 beats at 120 bpm. Two blocks without a
    // position advance the last record from 4.0 to 4.04.
    EXPECT_NEAR (engine().getHostPosition().ppqPosition, 4.0 + 2 * 0.01 * 2.0, 1e-9);
    EXPECT_TRUE (engine().getHostPosition().isPlaying);

    processor.setPlayHead (nullptr);
    process (441);
    // With no play head at all the record keeps advancing: a third block gives 4.06.
    EXPECT_NEAR (engine().getHostPosition().ppqPosition, 4.0 + 3 * 0.01 * 2.0, 1e-9);
}

TEST_F (ShellFixture, publishesBeatsPerBarAndTimelineBeats)
{
    processor.prepareToPlay (44100.0, 512);
    EXPECT_EQ (engine().beatsPerBar.load(), 5); // nothing published before the first block
    playHead.set (true, 120.0, 0.0, 6, 8);
    process (512);
    EXPECT_EQ (engine().beatsPerBar.load(), 6);
    // With six beats a bar the published value follows the new time signature.
    EXPECT_FLOAT_EQ (engine().timelineBeats.load(), 40.0f);

    processor.setPlayHead (nullptr); // the last record stands
    process (512);
    EXPECT_EQ (engine().beatsPerBar.load(), 6);
}

TEST_F (ShellFixture, aNewBlockLengthRetimesTheFreezeFade)
{
    processor.prepareToPlay (44100.0, 512);
    process (100);
    EXPECT_EQ (engine().getBlockSize(), 100);
    // The fade is retimed to the block actually processed, 100 then 333 samples, and it is not
    // left mid-ramp.
    EXPECT_EQ (rampLength (engine().getHistory().getFreezeFade()), 100);
    EXPECT_FALSE (engine().getHistory().getFreezeFade().isSmoothing());
    process (333);
    EXPECT_EQ (rampLength (engine().getHistory().getFreezeFade()), 333);
}

// The play head reports playing, yet the unprepared processor neither changes the samples nor
// flags a transport start.
TEST_F (ShellFixture, beforeAnyPreparationTheInputPassesUntouched)
{
    juce::AudioBuffer<float> buffer (2, 64);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            buffer.setSample (ch, i, 0.25f * (ch + 1));
    playHead.set (true);
    processor.processBlock (buffer, midi);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (buffer.getMagnitude (ch, 0, 64), 0.25f * (ch + 1));
    EXPECT_FALSE (engine().transportRestarted.load());
}

TEST_F (ShellFixture, aMonoInputFeedsBothSidesAndAMonoOutputOnlyItsOwnChannel)
{
    // Dry fully up and wet at zero, so the output should equal the input.
    setParameter ("dryGain", 1.0f);
    setParameter ("wetGain", 0.0f);

    using Set = juce::AudioChannelSet;
    // Mono in, stereo out: the 0.9 in channel 1 is not input. Both output channels and the
    // history's second channel take channel 0's 0.5.
    ASSERT_TRUE (processor.setBusesLayout ({{Set::mono()}, {Set::stereo()}}));
    processor.prepareToPlay (44100.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    for (int i = 0; i < 64; ++i)
    {
        buffer.setSample (0, i, 0.5f);
        buffer.setSample (1, i, 0.9f); // whatever the host left in the second channel
    }
    processor.processBlock (buffer, midi);
    for (int i = 0; i < 64; ++i)
    {
        EXPECT_NEAR (buffer.getSample (0, i), 0.5f, 1e-5);
        EXPECT_NEAR (buffer.getSample (1, i), 0.5f, 1e-5);
    }
    EXPECT_NEAR (engine().getHistory().getSample (1, 10), 0.5f, 1e-6);

    // Stereo in, mono out: channel 1 is left exactly as the host wrote it. After re-preparing, the
    // history's second channel stays zero in this layout.
    ASSERT_TRUE (processor.setBusesLayout ({{Set::stereo()}, {Set::mono()}}));
    processor.prepareToPlay (44100.0, 64);
    for (int i = 0; i < 64; ++i)
    {
        buffer.setSample (0, i, 0.25f);
        buffer.setSample (1, i, 0.75f);
    }
    processor.processBlock (buffer, midi);
    EXPECT_NEAR (buffer.getSample (0, 5), 0.25f, 1e-5);
    EXPECT_EQ (buffer.getSample (1, 5), 0.75f); // not an output: untouched
    EXPECT_EQ (engine().getHistory().getSample (1, 5), 0.0f);
}

TEST_F (ShellFixture, aSampleRateThatIsNotARealOneLeavesTheProcessorUnprepared)
{
    setParameter ("dryGain", 0.5f); // the dry path would change the input if the engine ran
    // Zero, negative, NaN and a fraction of a hertz. Each pass first prepares at 44100 Hz so there
    // is a working state for the bad rate to undo.
    for (double rate : {0.0, -44100.0, std::nan (""), 0.5})
    {
        processor.prepareToPlay (44100.0, 64);
        processor.prepareToPlay (rate, 64);
        EXPECT_EQ (engine().getHistory().getLength(), 0) << rate;

        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        buffer.setSample (0, 3, 0.75f);
        playHead.set (true);
        processor.processBlock (buffer, midi);
        // Sample 3 keeps its 0.75 and channel 1 stays silent: the buffer passes through unchanged.
        EXPECT_EQ (buffer.getSample (0, 3), 0.75f) << rate;
        EXPECT_EQ (buffer.getMagnitude (1, 0, 64), 0.0f) << rate;
    }
    processor.prepareToPlay (48000.0, 64); // and a real rate brings it back
    // Ten seconds at 48000 Hz.
    EXPECT_EQ (engine().getHistory().getLength(), 480000);
}

// The framework's Standalone player hands over positions with a time but no tempo, no musical
// position and "not playing".
struct TimeOnlyPlayHead : juce::AudioPlayHead
{
    juce::int64 samples = 0;
    // Reports only the sample count and its seconds at a fixed 44100 Hz. There is no tempo, no ppq
    // and no playing flag.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setTimeInSamples (samples);
        info.setTimeInSeconds (static_cast<double> (samples) / 44100.0);
        return info;
    }
};

TEST_F (ShellFixture, aHostWithoutTempoOrMusicalPositionRunsFreeSoSyncedLfosMove)
{
    TimeOnlyPlayHead timeOnly;
    processor.setPlayHead (&timeOnly);
    processor.prepareToPlay (44100.0, 441);
    setParameter ("lfo1sync", 1.0f);
    setParameter ("lfo1syncRate", 0.5f); // a quarter note: half a second at 120 bpm

    std::vector<float> values;
    for (int block = 0; block < 30; ++block)
    {
        process (441);
        timeOnly.samples += 441;
        // The LFO value is sampled after each block, 30 blocks in all.
        values.push_back (engine().lfo1.value);
    }
    const auto& position = engine().getHostPosition();
    EXPECT_TRUE (position.isPlaying);
    EXPECT_TRUE (position.freeRunning);
    // The missing host fields fall back to 120 bpm in 4/4.
    EXPECT_EQ (position.bpm, 120.0);
    EXPECT_EQ (position.timeSigNumerator, 4);
    EXPECT_NEAR (position.ppqPosition, 29 * 0.01 * 2.0, 1e-9); // 10 ms blocks at 2 beats a second
    EXPECT_FALSE (engine().transportRestarted.load());         // running free is no transport start
    // Over 0.3 s a quarter-note LFO at 120 bpm covers more than half a cycle, so its range must
    // exceed 0.5.
    EXPECT_GT (*std::max_element (values.begin(), values.end()) - *std::min_element (values.begin(), values.end()), 0.5f);

    // A host that gives a tempo keeps its transport: stopped, the synced LFO holds still.
    processor.setPlayHead (&playHead);
    // Stopped at 100 bpm, beat 3. Because the host gives a tempo, it is not treated as running
    // free.
    playHead.set (false, 100.0, 3.0);
    process (441);
    const float held = engine().lfo1.value;
    process (441);
    EXPECT_FALSE (engine().getHostPosition().isPlaying);
    EXPECT_FALSE (engine().getHostPosition().freeRunning);
    // Compared exactly: a held LFO must not drift at all.
    EXPECT_EQ (engine().lfo1.value, held);
}

TEST_F (ShellFixture, aTransportStartClearsTheHistoryAndThePendingFeedback)
{
    processor.prepareToPlay (44100.0, 512);
    juce::ValueTree fullFeedback ("feedback");
    fullFeedback.appendChild (ValueTreeControl::createPoint (0, 1, 0, 0, 0, 0, true), nullptr);
    fullFeedback.appendChild (ValueTreeControl::createPoint (1, 1, 0, 0, 0, 0, true), nullptr);
    // The engine's feedback line is given these two points, so the warm-up blocks build up audio
    // that feeds back.
    engine().feedbackLine.replacePoints (fullFeedback);
    playHead.set (false);
    for (int block = 0; block < 40; ++block) // grains play and feed back
        process (512, 0.5f);
    ASSERT_GT (engine().getLastPeak (0.0f, 0), 0.0f);

    playHead.set (true);
    process (512, 0.0f); // silence: with the feedback cleared, nothing at all is written
    EXPECT_TRUE (engine().transportRestarted.load());
    const auto& history = engine().getHistory();
    // ASSERT stops at the first non-zero sample, rather than reporting each of up to 882000
    // samples.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < history.getLength(); ++i)
            ASSERT_EQ (history.getSample (ch, i), 0.0f) << ch << ":" << i;
    EXPECT_EQ (engine().getLastPeak (0.0f, 0), 0.0f);
}
