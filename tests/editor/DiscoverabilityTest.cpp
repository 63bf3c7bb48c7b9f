// What a new user can find out from the window itself: tooltips with values and gestures, the
// line area's meanings and the hint under an empty modulation tab, a keyboard focus that always
// shows, and the preset box.

#include "EditorFixture.h"
#include "EditorMouse.h"
#include "modulation/LineIds.h"
#include "processor/FactoryPresets.h"
#include "tests/editor/HeadlessWindow.h"

using namespace torvane;
using torvane::testing::EditorFixture;
using torvane::testing::EditorMouse;
using torvane::testing::HeadlessWindow;
using torvane::testing::PeerInput;
using torvane::testing::settle;

namespace
{
void collect (juce::Component& parent, std::vector<juce::Component*>& controls)
{
    for (auto* child : parent.getChildren())
    {
        if (dynamic_cast<juce::Button*> (child) != nullptr || dynamic_cast<juce::Slider*> (child) != nullptr ||
            dynamic_cast<juce::ComboBox*> (child) != nullptr)
            controls.push_back (child);
        else
            collect (*child, controls);
    }
}

juce::String tooltipOf (juce::Component* c)
{
    auto* client = dynamic_cast<juce::TooltipClient*> (c);
    return client != nullptr ? client->getTooltip() : juce::String();
}
} // namespace

TEST_F (EditorFixture, everyControlHasATooltipWithItsNameAndValue)
{
    auto& window = open();
    std::vector<juce::Component*> controls;
    collect (window.getContent(), controls);
    ASSERT_GT (controls.size(), 30u);
    for (auto* control : controls)
        EXPECT_TRUE (tooltipOf (control).isNotEmpty()) << control->getName() << " " << typeid (*control).name();

    EXPECT_TRUE (tooltipOf (&window.getGrainLengthSlider()).startsWith ("Grain Length: 250.0ms\n"));
    EXPECT_TRUE (tooltipOf (&window.getGrainLengthSlider()).contains ("Shift-drag"));
    window.getDryGainSlider().setValue (0.85, juce::sendNotificationSync);
    EXPECT_TRUE (tooltipOf (&window.getDryGainSlider()).startsWith ("Dry Gain: -6.0dB\n"));
    EXPECT_TRUE (tooltipOf (&window.getWindowBox()).startsWith ("Grain Window: Hanning"));
    EXPECT_TRUE (tooltipOf (window.getPropertyTabs().getTabButton (4)).contains ("top +12 st, bottom -12 st"));
    EXPECT_TRUE (tooltipOf (window.getModulationTabs().getTabButton (2)).contains ("Shift-drag"));
    for (int i = 0; i < TorvaneAudioProcessorEditor::numLines; ++i)
        for (const char* gesture :
             {"Double-click", "Shift-drag", "Shift-double-click", "Ctrl", "Right-click", "Alt-drag", "Snap", "Rest on a point"})
            EXPECT_TRUE (tooltipOf (&window.getLineControl (i)).contains (gesture)) << i << " " << gesture;
    EXPECT_TRUE (tooltipOf (&window.getLfoController (2).getWaveformSlider()).startsWith ("LFO 2 Waveform: Sine"));
    EXPECT_TRUE (tooltipOf (&window.getGrainMarksButton()).startsWith ("Grain marks: On\n"));
    EXPECT_TRUE (tooltipOf (&window.getSnapButton()).startsWith ("Snap: Off\n"));
    EXPECT_TRUE (tooltipOf (&window.getSnapButton()).contains ("Alt-drag"));
    window.getSnapButton().setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (tooltipOf (&window.getSnapButton()).startsWith ("Snap: On\n"));
}

TEST_F (EditorFixture, theLineAreaSaysWhatItsEndsMeanAndHowToSetAnEmptyAmount)
{
    auto& window = open();
    auto& guide = window.getLineGuide();
    EXPECT_EQ (guide.hint(), ""); // Offset: the slider, not the points
    window.getModulationTabs().setCurrentTabIndex (2);
    settle();
    EXPECT_EQ (guide.hint(), "Shift-drag a point to set its LFO 1 depth");
    window.getModulationTabs().setCurrentTabIndex (1);
    settle();
    EXPECT_EQ (guide.hint(), ""); // the position line has no random spread
    window.getPropertyTabs().setCurrentTabIndex (2);
    settle();
    EXPECT_EQ (guide.hint(), ""); // the pan line starts with a random spread
    window.getPropertyTabs().setCurrentTabIndex (4);
    window.getModulationTabs().setCurrentTabIndex (3);
    settle();
    EXPECT_EQ (guide.hint(), "Shift-drag a point to set its LFO 2 depth");

    // Once a point has an amount, the hint goes.
    auto& pitch = processor.getEngineView().line (4);
    {
        const ValueTreeControl::ScopedEdit edit (pitch.getEditLock());
        pitch.tree.getChild (0).setProperty (lineIds::lfo2, 0.3, nullptr);
    }
    EXPECT_EQ (guide.hint(), "");
}

TEST_F (EditorFixture, aClickLeavesNoControlWithHiddenFocusAndTabShowsWhereTheFocusIs)
{
    HeadlessWindow host;
    host.setBounds (0, 0, 640, 480);
    auto& window = open();
    host.addAndMakeVisible (window);
    host.open();
    PeerInput input {*host.getPeer()};

    // Clicking the Freeze button, then a tab and the line area: the window holds the focus.
    auto& freeze = window.getFreezeButton();
    input.click (freeze, {20, 10});
    EXPECT_TRUE (freeze.getToggleState());
    EXPECT_FALSE (freeze.hasKeyboardFocus (false));
    input.click (*window.getPropertyTabs().getTabButton (1), {10, 10});
    input.click (window.getLineControl (1), {300, 5});
    EXPECT_TRUE (window.hasKeyboardFocus (false));
    EXPECT_EQ (window.getFocusFrame().ringedControl(), nullptr);
    // Return and Space change nothing: no control holds the focus unseen.
    input.key (juce::KeyPress (juce::KeyPress::returnKey));
    input.key (juce::KeyPress (juce::KeyPress::spaceKey));
    settle();
    EXPECT_TRUE (freeze.getToggleState());

    // Tab enters the controls in reading order, starting with the preset box, each one ringed.
    EXPECT_TRUE (input.key (juce::KeyPress (juce::KeyPress::tabKey)));
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), &window.getPresetBar().getPreviousButton());
    EXPECT_EQ (window.getFocusFrame().ringedControl(), &window.getPresetBar().getPreviousButton());
    std::vector<juce::Component*> order;
    for (int i = 0; i < 60; ++i)
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_NE (focused, nullptr);
        // A dial's value box, reached by Tab, opens for typing: the dial around it is ringed.
        auto* dial = focused->findParentComponentOfClass<juce::Slider>();
        EXPECT_EQ (window.getFocusFrame().ringedControl(), dial != nullptr ? dial : focused) << "step " << i;
        if (! order.empty() && focused == order.front())
            break;
        order.push_back (focused);
        input.key (juce::KeyPress (juce::KeyPress::tabKey));
    }
    auto position = [&] (juce::Component* c)
    { return static_cast<int> (std::find (order.begin(), order.end(), c) - order.begin()); };
    const int count = static_cast<int> (order.size());
    EXPECT_LT (position (&freeze), position (&window.getGrainMarksButton()));
    EXPECT_LT (position (&window.getGrainMarksButton()), position (&window.getSnapButton()));
    EXPECT_LT (position (&window.getSnapButton()), position (&window.getTimeButton()));
    EXPECT_LT (position (&window.getTimeButton()), position (&window.getLfoController (1).getPhaseSlider()));
    EXPECT_LT (position (&window.getLfoController (1).getPhaseSlider()), position (&window.getGrainLengthSlider()));
    EXPECT_LT (position (&window.getGrainLengthSlider()), position (&window.getWetGainSlider()));
    EXPECT_LT (position (&window.getWetGainSlider()), count);

    // Return on the focused, ringed Freeze button switches it.
    freeze.grabKeyboardFocus();
    EXPECT_EQ (window.getFocusFrame().ringedControl(), &freeze);
    input.key (juce::KeyPress (juce::KeyPress::returnKey));
    settle(); // a button reports a key's click through a message
    EXPECT_FALSE (freeze.getToggleState());

    // A focused dial moves with the arrow keys, as one undo step.
    window.getDryGainSlider().grabKeyboardFocus();
    const auto before = window.getDryGainSlider().getValue();
    EXPECT_TRUE (input.key (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_NEAR (window.getDryGainSlider().getValue(), before + 0.01, 1e-6);
    EXPECT_TRUE (input.key (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_NEAR (window.getDryGainSlider().getValue(), before, 1e-6);

    // With nothing focused at all (a text box just closed), the keys still undo and redo.
    juce::Component::unfocusAllComponents();
    EXPECT_TRUE (input.key (juce::KeyPress ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_NEAR (window.getDryGainSlider().getValue(), before + 0.01, 1e-6);
    EXPECT_FALSE (input.key (juce::KeyPress ('q', juce::ModifierKeys::commandModifier, 0))); // left to the host
    host.removeChildComponent (&window);
}

TEST_F (EditorFixture, thePresetBoxSwitchesPresetsAndMarksEdits)
{
    auto& window = open();
    auto& bar = window.getPresetBar();
    juce::TemporaryFile folder;
    bar.userFolder = folder.getFile();
    settle();
    EXPECT_EQ (bar.getNameButton().getButtonText(), "Init");

    // The menu: one submenu per category, the user section, Save as... and Delete.
    const auto menu = bar.createMenu();
    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.add (it.getItem().text);
    for (const auto& preset : factoryPresets())
        EXPECT_TRUE (items.contains (preset.category)) << preset.category;
    EXPECT_TRUE (items.contains ("Save as..."));
    EXPECT_TRUE (items.contains ("Delete"));

    bar.step (1);
    EXPECT_EQ (processor.getPresetName(), factoryPresets()[1].name);
    bar.step (-1);
    bar.step (-1); // wraps around to the last choice
    EXPECT_EQ (processor.getPresetName(), factoryPresets().back().name);

    window.getGrainLengthSlider().setValue (0.1, juce::sendNotificationSync);
    bar.refresh();
    EXPECT_TRUE (bar.getNameButton().getButtonText().endsWith (" *"));

    ASSERT_TRUE (bar.saveAs ("Mine"));
    EXPECT_TRUE (folder.getFile().getChildFile ("Mine.xml").existsAsFile());
    EXPECT_EQ (bar.getNameButton().getButtonText(), "Mine");
    EXPECT_TRUE (processor.isUserPreset());
    EXPECT_TRUE (bar.deleteCurrent());
    EXPECT_FALSE (folder.getFile().getChildFile ("Mine.xml").existsAsFile());
    folder.getFile().deleteRecursively();
}
