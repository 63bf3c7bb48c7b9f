// Files loaded into the history while the audio thread plays: the loading thread, the message
// thread that starts loads (each abandoning the one before) and the audio thread that takes the
// loaded ring share nothing unsynchronised (ThreadSanitizer says so), only the last load arrives,
// and a processor destroyed in the middle of a load stops its loader cleanly.
#include "processor/TorvaneAudioProcessor.h"
#include "processor/engine/HistoryPicture.h"

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <thread>

using namespace torvane;

namespace
{
juce::File writeTone (const juce::File& file, float level, double rate)
{
    const int frames = static_cast<int> (4 * rate);
    juce::AudioBuffer<float> audio (2, frames);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < frames; ++i)
            audio.setSample (ch, i, level * std::sin (static_cast<float> (i) * 0.03f));
    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (new juce::FileOutputStream (file), rate, 2, 24, {}, 0));
    writer->writeFromAudioSampleBuffer (audio, 0, frames);
    return file;
}

float newestPeak (const juce::AudioBuffer<float>& block) { return block.getMagnitude (0, 0, block.getNumSamples()); }
} // namespace

TEST (HistoryFileLoad, loadsOverlapWhileTheAudioThreadPlaysAndOnlyTheLastArrives)
{
    juce::TemporaryFile folderFile;
    const auto folder = folderFile.getFile();
    folder.createDirectory();
    // At another rate than the engine's: every load is resampled on the loading thread.
    std::vector<juce::File> files;
    for (int i = 1; i <= 4; ++i)
        files.push_back (writeTone (folder.getChildFile ("tone" + juce::String (i) + ".wav"), 0.2f * i, 44100.0));

    TorvaneAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    processor.getValueTreeState().getParameter ("dryGain")->setValueNotifyingHost (0.0f);

    std::atomic<bool> running {true};
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> block (2, 256);
            juce::MidiBuffer midi;
            while (running.load())
            {
                block.clear();
                processor.processBlock (block, midi);
                newestPeak (block);
            }
        });

    for (int round = 0; round < 3; ++round)
        for (const auto& file : files)
            processor.loadAudioFile (file);
    for (int i = 0; i < 500 && processor.getHistoryFileLoader().isLoading(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    running = false;
    audio.join();

    const auto& status = processor.getHistoryFileLoader().status();
    ASSERT_EQ (status.state, HistoryFileLoader::State::loaded);
    EXPECT_EQ (status.file, files.back());
    // Only the last file arrived (the loads it abandoned never did), and it is what plays.
    EXPECT_EQ (processor.getEngineView().historyLoads(), 1u);
    const auto history = processor.getGranulator().frozenHistory();
    ASSERT_TRUE (history.has_value());
    EXPECT_EQ (history->sampleRate, 48000);
    EXPECT_NEAR (pictureOf (*history).upper[10], 0.8f, 0.01f); // a second back, clear of the end's ringing

    // Gone while a load runs: nothing is delivered to the destroyed processor.
    for (int i = 0; i < 5; ++i)
    {
        TorvaneAudioProcessor leaving;
        leaving.prepareToPlay (48000.0, 256);
        leaving.loadAudioFile (files[static_cast<size_t> (i % 4)]);
        std::this_thread::sleep_for (std::chrono::milliseconds (i));
    }
    folder.deleteRecursively();
}
