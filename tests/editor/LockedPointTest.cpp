// A preset may hold a locked inner point: the one rule of a line keeps it locked through the
// restore, the shape tools that keep the line's points, and the save.

#include "editor/LineControl.h"
#include "modulation/LineIds.h"
#include "processor/TorvaneAudioProcessor.h"

#include <gtest/gtest.h>

using namespace torvane;

TEST (LockedInnerPoint, staysLockedThroughRestoreShapeToolsAndSave)
{
    TorvaneAudioProcessor processor;
    juce::MemoryBlock preset;
    // Three points, each with lockX, including the inner one at x 0.3.
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (R"(<savedParameters version="1"><lines><gain>
        <point x="0" y="1" lockX="1"/><point x="0.3" y="0.6" lockX="1"/><point x="1" y="0" lockX="1"/>
        </gain></lines></savedParameters>)"),
                                           preset);
    processor.setStateInformation (preset.getData(), static_cast<int> (preset.getSize()));

    ValueTreeControl& gain = processor.getEngineView().line (1);
    LineControl control (processor, gain);
    LineClipboard clipboard;
    control.setClipboard (&clipboard);
    ASSERT_TRUE (static_cast<bool> (gain.tree.getChild (1)[lineIds::lockX]));

    struct Step
    {
        ShapeTool tool;
        double innerX;
    } steps[] = {{ShapeTool::flipHorizontally, 0.7},
                 {ShapeTool::flipVertically, 0.7},
                 {ShapeTool::copy, 0.7},
                 {ShapeTool::flipHorizontally, 0.3},
                 {ShapeTool::paste, 0.7}};
    // Flipping horizontally maps the inner x to 1 - x, so 0.3 becomes 0.7. The vertical flip and
    // copy keep 0.7, the second horizontal flip returns to 0.3, and paste brings back the copied
    // 0.7. After every step the point count stays 3 and lockX stays set.
    for (const auto& step : steps)
    {
        control.applyTool (step.tool);
        ASSERT_EQ (gain.tree.getNumChildren(), 3) << static_cast<int> (step.tool);
        const auto inner = gain.tree.getChild (1);
        EXPECT_NEAR (static_cast<double> (inner[lineIds::x]), step.innerX, 1e-9) << static_cast<int> (step.tool);
        EXPECT_TRUE (static_cast<bool> (inner[lineIds::lockX])) << static_cast<int> (step.tool);
    }

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), static_cast<int> (saved.getSize()));
    ASSERT_NE (xml, nullptr);
    const auto* savedGain = xml->getChildByName ("lines")->getChildByName ("gain");
    // The inner point's lockX must still be written as "1" in the saved state.
    EXPECT_EQ (savedGain->getChildElement (1)->getStringAttribute ("lockX"), "1");
}
