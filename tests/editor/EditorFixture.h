#pragma once

#include "editor/TorvaneAudioProcessorEditor.h"
#include "processor/TorvaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace torvane::testing
{
// Runs the message loop for a while: delivers change messages, attachment updates from other
// threads and line redraws.
inline void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil (60); }

// The text box a slider shows its value in, or nullptr.
inline juce::Label* textBoxOf (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

// A processor with its editor window, opened as hosts open it.
struct EditorFixture : ::testing::Test
{
    TorvaneAudioProcessor processor;
    std::unique_ptr<TorvaneAudioProcessorEditor> editor;

    TorvaneAudioProcessorEditor& open()
    {
        editor.reset (dynamic_cast<TorvaneAudioProcessorEditor*> (processor.createEditorIfNeeded())); // as hosts do
        EXPECT_NE (editor, nullptr);
        settle();
        return *editor;
    }

    std::vector<bool> visibleLines() const
    {
        std::vector<bool> shown;
        for (int i = 0; i < TorvaneAudioProcessorEditor::numLines; ++i)
        {
            EXPECT_EQ (editor->getLineControl (i).isVisible(), editor->getOffsetSlider (i).isVisible()) << i;
            shown.push_back (editor->getLineControl (i).isVisible());
        }
        return shown;
    }
};
} // namespace torvane::testing
