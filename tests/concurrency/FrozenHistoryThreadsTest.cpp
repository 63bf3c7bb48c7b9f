// A frozen texture reached from every thread a host may use at once: the host restores a project
// with a frozen history on a thread of its own and saves on another, the window draws the frozen
// history, and the audio thread plays. Under ThreadSanitizer nothing may be shared
// unsynchronised, and every save holds the whole texture.
#include "processor/TorvaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace torvane;

namespace
{
juce::AudioBuffer<float> tone (int sampleRate)
{
    juce::AudioBuffer<float> audio (2, 10 * sampleRate);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (ch, i, 0.5f * std::sin (0.01f * static_cast<float> (i)));
    return audio;
}

juce::MemoryBlock frozenProject()
{
    TorvaneAudioProcessor maker;
    maker.prepareToPlay (8000.0, 64);
    maker.loadAudioIntoHistory (tone (8000), 8000.0);
    juce::MemoryBlock state;
    maker.getStateInformation (state);
    return state;
}

// The history a saved state carries, as a new processor restores it.
std::optional<HistorySnapshot> historyIn (const juce::MemoryBlock& state)
{
    TorvaneAudioProcessor reader;
    reader.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    return reader.getGranulator().frozenHistory();
}
} // namespace

TEST (FrozenHistoryThreads, restoresSavesPreparationsAndThePictureRunTogether)
{
    const auto project = frozenProject();
    const auto expected = historyIn (project);
    ASSERT_TRUE (expected.has_value());

    TorvaneAudioProcessor processor;
    processor.prepareToPlay (8000.0, 64);
    processor.setStateInformation (project.getData(), static_cast<int> (project.getSize()));

    std::atomic<bool> running {true};
    std::atomic<int> restores {0};
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> block (2, 64);
            juce::MidiBuffer midi;
            while (running.load())
            {
                block.clear();
                processor.processBlock (block, midi);
            }
        });
    std::thread host (
        [&]
        {
            while (running.load())
            {
                processor.setStateInformation (project.getData(), static_cast<int> (project.getSize()));
                ++restores;
            }
        });

    std::vector<juce::MemoryBlock> saves;
    auto& view = processor.getEngineView();
    for (int round = 0; round < 10 || restores.load() < 10; ++round)
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        if (round % 4 == 0)
            saves.push_back (state);
        EXPECT_TRUE (view.frozenHistoryPicture().has_value());
    }
    running = false;
    audio.join();
    host.join();

    for (const auto& state : saves)
    {
        const auto saved = historyIn (state);
        ASSERT_TRUE (saved.has_value());
        EXPECT_EQ (saved->sampleRate, expected->sampleRate);
        EXPECT_TRUE (saved->frames == expected->frames);
        EXPECT_EQ (saved->writePosition, expected->writePosition);
    }
}
