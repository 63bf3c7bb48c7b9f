// The audio thread processes blocks while the message thread and an automation thread do all
// they may do at the same time: under ThreadSanitizer, any unsynchronised sharing is reported.
#include "modulation/LineIds.h"
#include "processor/TorvaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace torvane;

namespace
{
struct PlayingHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (128.0);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature {7, 8});
        return info;
    }
};
} // namespace

TEST (ProcessorConcurrency, audioAutomationEditorAndRestoreRunTogether)
{
    TorvaneAudioProcessor processor;
    PlayingHead head;
    processor.setPlayHead (&head);
    processor.prepareToPlay (44100.0, 256);

    juce::MemoryBlock savedState;
    processor.getStateInformation (savedState);

    std::atomic<bool> running {true};
    std::atomic<int> blocks {0};

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            while (running.load())
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 256; ++i)
                        buffer.setSample (ch, i, std::sin (0.03f * static_cast<float> (i)));
                processor.processBlock (buffer, midi);
                ++blocks;
            }
        });

    std::thread automation (
        [&]
        {
            juce::Random random (3);
            const auto& parameters = processor.getParameters();
            while (running.load())
                parameters[random.nextInt (parameters.size())]->setValueNotifyingHost (random.nextFloat());
        });

    // The message thread's side: the display's read-outs, line edits and state restores.
    auto& g = processor.getGranulator();
    juce::Random random (4);
    float sink = 0.0f;
    for (int round = 0; round < 400 || blocks.load() < 200; ++round)
    {
        sink += g.getLastPeak (0.0f, round % 2) + g.timelineBeats.load() + static_cast<float> (g.beatsPerBar.load());
        if (g.transportRestarted.load())
            g.transportRestarted = false;

        auto& line = round % 3 == 0 ? g.positionLine : g.pitchLine;
        if (line.tree.getNumChildren() < 10)
            line.addPoint (1, 0.01f + 0.5f * random.nextFloat() * 0.01f, random.nextFloat(), 0, random.nextFloat(), 0.5f, 0,
                           false);
        else
            line.tree.removeChild (1, nullptr);

        if (round % 50 == 0)
            processor.setStateInformation (savedState.getData(), static_cast<int> (savedState.getSize()));
        std::this_thread::yield();
    }

    running = false;
    audio.join();
    automation.join();
    EXPECT_TRUE (std::isfinite (sink));
    EXPECT_GE (blocks.load(), 200);
}
