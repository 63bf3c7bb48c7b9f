// Granulating a file from the window: a drop on the line area (through the framework's own drag
// and drop, from a window's peer) or "Load audio...", loaded off the message thread, shown whole
// in the waveform, refused with the reason in the window, and kept with the project.

#include "EditorFixture.h"
#include "EditorMouse.h"
#include "processor/engine/HistoryFromAudio.h"
#include "tests/Fixtures.h"

#include "tests/editor/HeadlessWindow.h"
#include "tests/editor/Pictures.h"
#include <juce_audio_formats/juce_audio_formats.h>

#include <filesystem>
#include <sys/stat.h>

using namespace torvane;
using namespace torvane::testing;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// The message loop runs until the loader is done (a guard against a hang, not a measure).
bool waitForLoad (const TorvaneAudioProcessor& processor)
{
    for (int i = 0; i < 500 && processor.getHistoryFileLoader().isLoading(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    settle();
    return ! processor.getHistoryFileLoader().isLoading();
}

// The view reads the loader's status from its timer, which a loaded machine may run late: wait
// until the window has caught up with the end of the load as well.
bool waitForLoad (const TorvaneAudioProcessor& processor, const HistoryLoadView& view)
{
    if (! waitForLoad (processor))
        return false;
    for (int i = 0; i < 250 && view.getBannerText().startsWith ("Loading "); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    return ! view.getBannerText().startsWith ("Loading ");
}

// A 32-bit float WAV, so that its samples arrive exactly.
juce::AudioBuffer<float> writeWav (const juce::File& file, int channels, int frames, double sampleRate,
                                   const std::function<float (int channel, int frame)>& sample)
{
    juce::AudioBuffer<float> audio (channels, frames);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < frames; ++i)
            audio.setSample (ch, i, sample (ch, i));
    file.deleteFile();
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
        new juce::FileOutputStream (file), sampleRate, static_cast<unsigned> (channels), 32, {}, 0));
    EXPECT_NE (writer, nullptr);
    writer->writeFromAudioSampleBuffer (audio, 0, frames);
    return audio;
}

// Ten seconds: the older half loud (0.8 left, 0.6 right), the newer half soft (0.2, 0.1).
float halves (int channel, int frame)
{
    const bool older = frame < 5 * static_cast<int> (rate);
    const float level = older ? (channel == 0 ? 0.8f : 0.6f) : (channel == 0 ? 0.2f : 0.1f);
    return level * std::sin (static_cast<float> (frame) * 0.05f);
}

struct HistoryLoad : EditorFixture
{
    juce::TemporaryFile folderFile;
    juce::File folder = folderFile.getFile();
    juce::AudioBuffer<float> block {2, blockSize};
    juce::MidiBuffer midi;

    HistoryLoad()
    {
        folder.createDirectory();
        processor.prepareToPlay (rate, blockSize);
    }
    ~HistoryLoad() override { folder.deleteRecursively(); }

    void playBlock()
    {
        block.clear();
        processor.processBlock (block, midi);
    }

    bool frozen() { return processor.getValueTreeState().getRawParameterValue ("freeze")->load() >= 0.5f; }

    // What the history holds once the audio thread has taken what was loaded.
    std::vector<float> playedHistory()
    {
        playBlock();
        const auto history = processor.getGranulator().frozenHistory();
        return history.has_value() ? history->frames : std::vector<float>();
    }
};

// A window in a headless top-level window, so that drags arrive through its peer as the
// operating system's would, at a scale.
struct OnScreen
{
    HeadlessWindow host;
    TorvaneAudioProcessorEditor& window;

    OnScreen (TorvaneAudioProcessorEditor& editor, float scale) : window (editor)
    {
        window.setSize (juce::roundToInt (640 * scale), juce::roundToInt (480 * scale));
        host.setBounds (window.getLocalBounds());
        host.addAndMakeVisible (window);
        host.open();
    }

    // A layout point of the window, in the peer's pixels.
    juce::Point<int> at (juce::Point<int> layout) const { return window.getLocalPoint (&window.getContent(), layout); }

    bool dragTo (const juce::StringArray& files, juce::Point<int> layout)
    {
        return host.getPeer()->handleDragMove ({files, {}, at (layout)});
    }
    bool dropAt (const juce::StringArray& files, juce::Point<int> layout)
    {
        const bool taken = host.getPeer()->handleDragDrop ({files, {}, at (layout)});
        settle(); // the framework delivers a drop with a message
        return taken;
    }
};

// The rows of a column of the waveform that the outline covers above the centre line.
int outlineTop (const juce::Image& picture, int x) { return inkRows (picture, {x, 2, 1, 50}, juce::Colours::black).getStart(); }
} // namespace

// A file dragged over the window highlights the line area only while it is over it, at any
// window scale; dropped there, it is loaded off the message thread into the history, Freeze
// turns on, and the waveform shows its ten seconds at once: the soft newer half on the left,
// the loud older half on the right.
TEST_F (HistoryLoad, aFileDroppedOnTheLineAreaBecomesTheHistoryAndShowsWhole)
{
    const auto file = folder.getChildFile ("halves.wav");
    const auto audio = writeWav (file, 2, 10 * static_cast<int> (rate), rate, halves);
    const juce::StringArray files {file.getFullPathName()};

    for (const float scale : {1.0f, 2.0f})
    {
        auto& window = open();
        OnScreen screen (window, scale);
        auto& view = window.getHistoryLoadView();
        const struct
        {
            juce::Point<int> layout;
            bool highlighted;
        } moves[] {{{300, 100}, true}, {{300, 300}, false}, {{40, 90}, true}, {{620, 185}, true}, {{300, 200}, false}};
        for (const auto& move : moves)
        {
            EXPECT_TRUE (screen.dragTo (files, move.layout));
            EXPECT_EQ (view.isHighlighted(), move.highlighted) << scale << " " << move.layout.toString();
        }
        // Dropped beside the line area: nothing happens.
        EXPECT_TRUE (screen.dropAt (files, {300, 300}));
        EXPECT_FALSE (processor.getHistoryFileLoader().isLoading());
        EXPECT_FALSE (frozen());
        editor.reset();
    }

    auto& window = open();
    OnScreen screen (window, 1.0f);
    EXPECT_TRUE (screen.dragTo (files, {300, 100}));
    const auto highlight = paint (window);
    savePicture (highlight, "history-drop-highlight");
    EXPECT_TRUE (pixelIs (highlight, 36, 130, juce::Colour (0xff13c4f7), 40)) << "the highlight's frame";

    const auto loadsBefore = processor.getEngineView().historyLoads();
    EXPECT_TRUE (screen.dropAt (files, {300, 100}));
    EXPECT_FALSE (window.getHistoryLoadView().isHighlighted());
    ASSERT_TRUE (waitForLoad (processor, window.getHistoryLoadView()));
    EXPECT_EQ (processor.getEngineView().historyLoads(), loadsBefore + 1);
    EXPECT_TRUE (frozen());
    EXPECT_EQ (window.getHistoryLoadView().getBannerText(), "Loaded halves.wav (10 s): Freeze is on");

    const auto expected = historyFromAudio (audio, rate);
    EXPECT_EQ (playedHistory(), expected.frames);

    auto& waveform = window.getScrollingWaveform();
    waveform.waveformColour = juce::Colours::white;
    waveform.timerCallback();
    ASSERT_EQ (waveform.getPeaks().size(), 100);
    const auto picture = paint (waveform);
    savePicture (paint (window), "history-loaded-window");
    // Soft newest half: the upper contour at 0.2 of the half height; loud older half at 0.8.
    EXPECT_NEAR (outlineTop (picture, 100), 100 * (0.5 - 0.5 * 0.2), 2);
    EXPECT_NEAR (outlineTop (picture, 500), 100 * (0.5 - 0.5 * 0.8), 2);
    EXPECT_NEAR (inkRows (picture, {500, 52, 1, 50}, juce::Colours::black).getEnd(), 100 * (0.5 + 0.5 * 0.6), 2);

    // The banner says Freeze is on: once the user turns it off, the banner goes with the next look.
    processor.getValueTreeState().getParameter ("freeze")->setValueNotifyingHost (0.0f);
    for (int i = 0; i < 100 && window.getHistoryLoadView().getBannerText().isNotEmpty(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (window.getHistoryLoadView().getBannerText(), "");
}

// Files that cannot be used never reach the engine: the window says why, in a banner over the
// line area that a click dismisses, and the history, Freeze and the waveform stay as they were.
TEST_F (HistoryLoad, aFileThatCannotBeUsedIsRefusedInTheWindowWithTheReason)
{
    const auto write = [this] (const char* name, const juce::MemoryBlock& bytes)
    {
        auto file = folder.getChildFile (name);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        file.create();
        return file;
    };
    const auto text = [] (const char* s) { return juce::MemoryBlock (s, std::strlen (s)); };
    // 16-bit mono WAV headers: one that claims 4 GB of samples over 100 bytes of them, one with none.
    const auto wavHeader = [] (juce::uint32 dataBytes, int bytesPresent)
    {
        juce::MemoryOutputStream out;
        out.write ("RIFF", 4);
        out.writeInt (36 + bytesPresent);
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        out.writeShort (1);
        out.writeShort (1);
        out.writeInt (44100);
        out.writeInt (88200);
        out.writeShort (2);
        out.writeShort (16);
        out.write ("data", 4);
        out.writeInt (static_cast<int> (dataBytes));
        out.writeRepeatedByte (0, static_cast<size_t> (bytesPresent));
        return out.getMemoryBlock();
    };
    // A real FLAC cut in the middle of its frames.
    juce::MemoryBlock flac;
    {
        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::FlacAudioFormat().createWriterFor (new juce::MemoryOutputStream (flac, false), 44100.0, 1, 16, {}, 0));
        juce::AudioBuffer<float> tone (1, 44100);
        for (int i = 0; i < 44100; ++i)
            tone.setSample (0, i, 0.5f * std::sin (static_cast<float> (i) * 0.06f));
        writer->writeFromAudioSampleBuffer (tone, 0, 44100);
    }
    flac.setSize (flac.getSize() / 2);
    const auto fifo = folder.getChildFile ("endless.wav");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    // A hostile saved state found by outside testing, dropped as if it were audio.
    const auto hostileState = fixture ("state-hang.xml");
    ASSERT_TRUE (hostileState.existsAsFile());
    const auto directory = folder.getChildFile ("folder.wav");
    directory.createDirectory();

    const struct
    {
        const char* kind;
        juce::File file;
        const char* reason;
    } cases[] {
        {"unreadable: missing", folder.getChildFile ("gone.wav"), "it does not exist"},
        {"unreadable: a directory", directory, "it is a directory, not a file"},
        {"unreadable: endless", fifo, "it is a FIFO (named pipe), not a file"},
        {"unsupported: text", write ("notes.wav", text ("these are words, not samples")), "it is not a WAV, AIFF or FLAC file"},
        {"unsupported: a saved state", hostileState, "it is not a WAV, AIFF or FLAC file"},
        {"empty", write ("empty.aiff", {}), "it is empty"},
        {"empty: no samples", write ("silent.wav", wavHeader (0, 0)), "it holds no audio"},
        {"too large: a header's claim", write ("claims.wav", wavHeader (0xfffffffeu, 100)),
         "it holds 50 sample frames but its header claims 2147483647"},
        {"damaged", write ("cut.flac", flac), "it is damaged"},
    };

    auto& window = open();
    OnScreen screen (window, 1.0f);
    auto& view = window.getHistoryLoadView();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kind);
        EXPECT_TRUE (screen.dropAt ({c.file.getFullPathName()}, {300, 120}));
        ASSERT_TRUE (waitForLoad (processor, view));
        const auto banner = view.getBannerText();
        EXPECT_TRUE (banner.startsWith ("Cannot load " + c.file.getFileName() + ": " + c.reason)) << banner;
        EXPECT_EQ (processor.getHistoryFileLoader().status().state, HistoryFileLoader::State::refused);
        EXPECT_EQ (processor.getEngineView().historyLoads(), 0u);
        EXPECT_FALSE (frozen());
    }
    EXPECT_EQ (playedHistory(), std::vector<float>()); // not frozen: nothing held

    // The banner lies over the line area and goes with a click; the line editors keep the rest.
    const auto banner = view.getBannerBounds();
    EXPECT_TRUE (view.getLocalBounds().contains (banner));
    EXPECT_EQ (window.getComponentAt (window.getLocalPoint (&view, banner.getCentre())), &view);
    EXPECT_EQ (window.getComponentAt (window.getLocalPoint (&view, juce::Point<int> (banner.getCentreX(), 80))),
               &window.getLineControl (0));
    EditorMouse (view).click (banner.getCentre().toFloat());
    EXPECT_EQ (view.getBannerText(), juce::String());
    EXPECT_EQ (window.getComponentAt (window.getLocalPoint (&view, banner.getCentre())), &window.getLineControl (0));
}

// The window may close while a load runs: the load finishes into the processor, which outlives
// every window, and the next window shows the texture whole from its first frame. A processor
// that goes while loading stops its loader and delivers nothing.
TEST_F (HistoryLoad, theWindowMayCloseWhileAFileLoadsAndTheNextOneShowsIt)
{
    const auto file = folder.getChildFile ("halves.wav");
    const auto audio = writeWav (file, 2, 10 * static_cast<int> (rate), rate, halves);

    auto& window = open();
    window.filesDropped ({file.getFullPathName()}, 300, 120); // as the framework delivers a drop
    EXPECT_EQ (window.getHistoryLoadView().getBannerText(), "Loading halves.wav into the history...");
    EXPECT_TRUE (processor.getHistoryFileLoader().isLoading());
    editor.reset();
    ASSERT_TRUE (waitForLoad (processor));
    EXPECT_TRUE (frozen());
    EXPECT_EQ (playedHistory(), historyFromAudio (audio, rate).frames);

    auto& again = open();
    EXPECT_EQ (again.getHistoryLoadView().getBannerText(), juce::String()); // old news
    auto& waveform = again.getScrollingWaveform();
    waveform.waveformColour = juce::Colours::white;
    waveform.timerCallback();
    const auto picture = paint (waveform);
    EXPECT_NEAR (outlineTop (picture, 100), 40, 2);
    EXPECT_NEAR (outlineTop (picture, 500), 10, 2);

    {
        TorvaneAudioProcessor leaving;
        leaving.loadAudioFile (file);
    }
}

// A loaded file is part of the project: saved, restored into a new processor, the same history
// plays; a window on the restored processor shows it whole.
TEST_F (HistoryLoad, aLoadedFileIsSavedWithTheProject)
{
    const auto file = folder.getChildFile ("mono.wav");
    const auto audio = writeWav (file, 1, 3 * static_cast<int> (rate), rate,
                                 [] (int, int i) { return 0.7f * std::sin (static_cast<float> (i) * 0.01f); });
    auto& window = open();
    OnScreen screen (window, 1.0f);
    screen.dropAt ({file.getFullPathName()}, {100, 150});
    ASSERT_TRUE (waitForLoad (processor, window.getHistoryLoadView()));
    EXPECT_EQ (window.getHistoryLoadView().getBannerText(), "Loaded mono.wav (3.0 s): Freeze is on");
    const auto loaded = playedHistory();
    ASSERT_EQ (loaded, historyFromAudio (audio, rate).frames);

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    TorvaneAudioProcessor reopened;
    reopened.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    reopened.prepareToPlay (rate, blockSize);
    block.clear();
    reopened.processBlock (block, midi);
    const auto restored = reopened.getGranulator().frozenHistory();
    ASSERT_TRUE (restored.has_value());
    EXPECT_EQ (restored->frames, loaded);

    std::unique_ptr<TorvaneAudioProcessorEditor> view (
        dynamic_cast<TorvaneAudioProcessorEditor*> (reopened.createEditorIfNeeded()));
    settle();
    auto& waveform = view->getScrollingWaveform();
    waveform.waveformColour = juce::Colours::white;
    waveform.timerCallback();
    const auto picture = paint (waveform);
    savePicture (picture, "history-restored-waveform");
    // Three seconds of a 0.7 tone at the newest end, silence before them.
    EXPECT_NEAR (outlineTop (picture, 100), 100 * (0.5 - 0.5 * 0.7), 2);
    EXPECT_TRUE (inkRows (picture, {300, 2, 1, 46}, juce::Colours::black).isEmpty()) << "silence before them";
    view.reset();
}

// A file of any size costs ten seconds of reading: a 3 GB WAV (sparse on disk) loads its first
// ten seconds, and the window says how much of it that was.
TEST_F (HistoryLoad, aHugeFileLoadsOnlyItsFirstTenSeconds)
{
    const auto file = folder.getChildFile ("huge.wav");
    constexpr juce::int64 dataBytes = 3'000'000'000; // 16-bit mono at 48 kHz: about 8.7 hours
    {
        juce::FileOutputStream out (file);
        out.write ("RIFF", 4);
        out.writeInt (static_cast<int> (static_cast<juce::uint32> (36 + dataBytes)));
        out.write ("WAVEfmt ", 8);
        for (const int v : {16, 0x00010001, 48000, 96000, 0x00100002})
            out.writeInt (v);
        out.write ("data", 4);
        out.writeInt (static_cast<int> (static_cast<juce::uint32> (dataBytes)));
        // A full-scale step at the start, so the loaded ten seconds are told from silence.
        for (int i = 0; i < 48000; ++i)
            out.writeShort (16000);
    }
    std::filesystem::resize_file (file.getFullPathName().toStdString(), 44 + dataBytes);

    auto& window = open();
    OnScreen screen (window, 1.0f);
    screen.dropAt ({file.getFullPathName()}, {300, 150});
    ASSERT_TRUE (waitForLoad (processor, window.getHistoryLoadView()));
    EXPECT_EQ (window.getHistoryLoadView().getBannerText(), "Loaded huge.wav (the first 10 s of 31250 s): Freeze is on");
    const auto history = playedHistory();
    ASSERT_EQ (history.size(), size_t (2 * 480000));
    EXPECT_FLOAT_EQ (history[0], 16000.0f / 32768.0f); // the file's first second is the history's oldest
    EXPECT_FLOAT_EQ (history[2 * 48000 + 1], 0.0f);
    file.deleteFile();
}
