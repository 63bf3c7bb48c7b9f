// The audio thread processes blocks while the message thread (the display, line edits and a
// line editor following its line), an automation thread and a host's state-restoring thread do
// all they may do at the same time: under ThreadSanitizer, any unsynchronised sharing is
// reported.
#include "modulation/LineIds.h"
#include "processor/TorvaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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

TEST (ProcessorConcurrency, audioAutomationEditsAndRestoresOnTheirOwnThreadsRunTogether)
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

    // A host restoring states on a thread of its own.
    std::atomic<int> restores {0};
    std::thread restore (
        [&]
        {
            while (running.load())
            {
                processor.setStateInformation (savedState.getData(), static_cast<int> (savedState.getSize()));
                ++restores;
                std::this_thread::sleep_for (std::chrono::microseconds (200));
            }
        });

    // A line editor on the message thread: it follows its line's change messages and reads the
    // tree, as a paint does, under the line's edit lock.
    struct Follower : juce::ChangeListener
    {
        ValueTreeControl& line;
        int changes = 0, points = 0;
        explicit Follower (ValueTreeControl& l) : line (l) { line.addChangeListener (this); }
        ~Follower() override { line.removeChangeListener (this); }
        void changeListenerCallback (juce::ChangeBroadcaster*) override
        {
            const ValueTreeControl::ScopedEdit edit (line.getEditLock());
            ++changes;
            for (const auto& point : line.tree)
                points += static_cast<double> (point[lineIds::x]) >= 0.0 ? 1 : 0;
        }
    };

    // The message thread's side: the display's read-outs and line edits.
    auto& view = processor.getEngineView();
    Follower follower (view.line (4));
    juce::Random random (4);
    float sink = 0.0f;
    for (int round = 0; round < 400 || blocks.load() < 200 || restores.load() < 20; ++round)
    {
        sink += view.getLastPeak (0.0f, round % 2) + view.timelineBeats() + static_cast<float> (view.beatsPerBar());
        view.takeTransportRestarted();

        auto& line = view.line (round % 3 == 0 ? 0 : 4);
        {
            const ValueTreeControl::ScopedEdit edit (line.getEditLock());
            if (line.tree.getNumChildren() < 10)
                line.addPoint (1, 0.01f + 0.5f * random.nextFloat() * 0.01f, random.nextFloat(), 0, random.nextFloat(), 0.5f, 0,
                               false);
            else if (line.tree.getNumChildren() > 2)
                line.tree.removeChild (1, nullptr);
            if (line.tree.getNumChildren() > 2)
                line.tree.getChild (1).setProperty (lineIds::y, random.nextDouble(), nullptr);
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    running = false;
    audio.join();
    automation.join();
    restore.join();
    EXPECT_GT (follower.changes, 0);
    EXPECT_TRUE (std::isfinite (sink));
    EXPECT_GE (blocks.load(), 200);
}
