#include "processor/TorvaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <thread>

using namespace torvane;

namespace
{
// Counts what the processor tells its host, as a format wrapper hears it.
struct HostEar : juce::AudioProcessorListener
{
    int stateChanges = 0;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++stateChanges;
    }
};

struct HostNotificationFixture : ::testing::Test
{
    TorvaneAudioProcessor processor;
    HostEar host;

    HostNotificationFixture() { processor.addListener (&host); }
    ~HostNotificationFixture() override { processor.removeListener (&host); }

    // The notifications of a burst arrive on the next turns of the message loop.
    int heardAfterMessages()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        return std::exchange (host.stateChanges, 0);
    }

    ValueTreeControl& pitchLine() { return processor.getGranulator().pitchLine; }

    juce::MemoryBlock savedState()
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }
};
} // namespace

TEST_F (HostNotificationFixture, editsInTheWindowTellTheHostOncePerBurst)
{
    // Edits the window announces, as it does after each finished drag or shape: two lines in one
    // burst are one notification.
    ASSERT_TRUE (pitchLine().addPoint (1, 0.5f, 0.5f, 0, 0, 0, 0, false));
    pitchLine().noteUserEdit();
    auto& gainLine = processor.getGranulator().gainLine;
    ASSERT_TRUE (gainLine.addPoint (1, 0.3f, 0.2f, 0, 0, 0, 0, false));
    gainLine.noteUserEdit();
    EXPECT_EQ (heardAfterMessages(), 1);
    pitchLine().noteUserEdit();
    EXPECT_EQ (heardAfterMessages(), 1);

    // A change made by code, not announced as the user's, is not an edit.
    ASSERT_TRUE (pitchLine().addPoint (1, 0.6f, 0.5f, 0, 0, 0, 0, false));
    EXPECT_EQ (heardAfterMessages(), 0);

    // The window's size is part of the state; setting the size it already has is no edit.
    processor.setEditorSize (EditorSize {EditorSize::defaultStep + 1});
    EXPECT_EQ (heardAfterMessages(), 1);
    processor.setEditorSize (EditorSize {EditorSize::defaultStep + 1});
    EXPECT_EQ (heardAfterMessages(), 0);

    processor.stateEditedInWindow();
    EXPECT_EQ (heardAfterMessages(), 1);

    // So are the line-view switches, each change once.
    processor.getLineViewSettings().set ({false, false});
    EXPECT_EQ (heardAfterMessages(), 1);
    processor.getLineViewSettings().set ({false, false});
    EXPECT_EQ (heardAfterMessages(), 0);
    processor.getLineViewSettings().set ({false, true});
    EXPECT_EQ (heardAfterMessages(), 1);
}

TEST_F (HostNotificationFixture, restoresAndOtherThreadsAreNotEdits)
{
    ASSERT_TRUE (pitchLine().addPoint (1, 0.5f, 0.9f, 0, 0, 0, 0, false));
    processor.setEditorSize (EditorSize {EditorSize::defaultStep + 2});
    processor.getLineViewSettings().set ({false, true});
    const auto edited = savedState();
    heardAfterMessages();

    TorvaneAudioProcessor fresh;
    juce::MemoryBlock defaults;
    fresh.getStateInformation (defaults);

    // The host restores, on its own thread or on the message thread: it knows, nothing to tell.
    processor.setStateInformation (defaults.getData(), static_cast<int> (defaults.getSize()));
    EXPECT_EQ (heardAfterMessages(), 0);
    std::thread restore ([&] { processor.setStateInformation (edited.getData(), static_cast<int> (edited.getSize())); });
    restore.join();
    EXPECT_EQ (heardAfterMessages(), 0);
    EXPECT_EQ (savedState(), edited);

    // Only the message thread edits.
    std::thread elsewhere ([&] { pitchLine().noteUserEdit(); });
    elsewhere.join();
    EXPECT_EQ (heardAfterMessages(), 0);

    // Parameters reach the host through their own notifications.
    processor.getParameters()[0]->setValueNotifyingHost (0.7f);
    EXPECT_EQ (heardAfterMessages(), 0);
}
