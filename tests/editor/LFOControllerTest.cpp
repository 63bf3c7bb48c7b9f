/*
 * Tests the LFO panel that LFOController builds for one LFO index. Each test opens a panel on a
 * shared processor through the LfoPanel fixture and finds controls by their position in the
 * panel's child list. Parameters are written and read through the processor's value tree state, so
 * the tests check the link in both directions: the sync parameter swapping the two rate dials,
 * clicks, drags and typed text setting parameters, plus fixed layout, colours per index and
 * painted pixels.
 */
#include "editor/LFOController.h"
#include "EditorMouse.h"
#include "Pictures.h"
#include "lookandfeel/CustomDial.h"
#include "processor/Parameters.h"

#include <gtest/gtest.h>

#include <memory>

using namespace torvane;
using torvane::testing::EditorMouse;

namespace
{
// The panel's children in the order it adds them.
enum Child
{
    // The enum values are passed straight to getChildComponent as indices, so they must follow the
    // order in which the panel adds its children; if that order changes, every lookup here reads
    // the wrong control.
    rateDial,
    syncRateDial,
    phaseDial,
    waveformKnob,
    syncButton
};

struct LfoPanel : ::testing::Test
{
    TorvaneAudioProcessor processor;
    std::unique_ptr<LFOController> panel;

    // Replaces any earlier panel so one test can reopen on another index, while the processor and
    // its parameter values carry over between openings.
    void open (int index)
    {
        panel = std::make_unique<LFOController> (processor, index);
        panel->setBounds (0, 0, 240, 100);
    }

    juce::RangedAudioParameter& parameter (int index, const char* suffix)
    {
        // The result of getParameter is dereferenced without a check, so the suffix must name an
        // existing LFO parameter for that index.
        return *processor.getValueTreeState().getParameter (ids::lfo (index, suffix));
    }

    // A dynamic_cast to a reference throws std::bad_cast when the child is of another type, so a
    // wrong child order fails the test instead of reading the wrong control.
    juce::Slider& slider (Child child) { return dynamic_cast<juce::Slider&> (*panel->getChildComponent (child)); }
    juce::TextButton& button() { return dynamic_cast<juce::TextButton&> (*panel->getChildComponent (syncButton)); }

    void expectSynced (bool synced)
    {
        // Exactly one of the two rate dials is visible, and the button text names the mode
        // currently shown.
        EXPECT_EQ (slider (rateDial).isVisible(), ! synced);
        EXPECT_EQ (slider (syncRateDial).isVisible(), synced);
        EXPECT_EQ (button().getToggleState(), synced);
        EXPECT_EQ (button().getButtonText(), synced ? "Sync" : "Hz");
    }
};
} // namespace

TEST_F (LfoPanel, startsInTheStateOfTheSyncParameter)
{
    // Set before the panel exists, so the panel must read the parameter when it is built; LFO 1
    // keeps its default and opens unsynced.
    parameter (2, "sync").setValueNotifyingHost (1.0f);
    open (2);
    expectSynced (true);

    open (1);
    expectSynced (false);
}

TEST_F (LfoPanel, swapsTheRateDialsWhenTheSyncParameterChangesFromOutside)
{
    open (1);
    // 0.7, 1.0 and 0.51 show the synced dial, while 0.3 and 0.0 do not, so the panel switches on
    // value > 0.5.
    for (const float value : {0.7f, 0.3f, 1.0f, 0.0f, 0.51f})
    {
        SCOPED_TRACE (value);
        parameter (1, "sync").setValueNotifyingHost (value);
        expectSynced (value > 0.5f);
    }

    // And from a click on the button, which sets the parameter.
    open (2);
    // (25, 9) lies inside the 50 x 18 button, and each click flips the parameter between 0 and 1.
    EditorMouse mouse (button());
    mouse.click ({25, 9});
    expectSynced (true);
    EXPECT_EQ (parameter (2, "sync").getValue(), 1.0f);
    mouse.click ({25, 9});
    expectSynced (false);
    EXPECT_EQ (parameter (2, "sync").getValue(), 0.0f);
}

TEST_F (LfoPanel, accentAndButtonColoursByIndex)
{
    // Indices 2 and 3 expect the same pair of colours, while index 1 has its own.
    struct Case
    {
        int index;
        juce::uint32 accent, buttonOn;
    } cases[] = {{1, 0xff07dca6, 0xff05b78a}, {2, 0xff08e485, 0xff06be6e}, {3, 0xff08e485, 0xff06be6e}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        open (c.index);
        for (int i = 0; i < panel->getNumChildComponents(); ++i)
        {
            // Every child, dials and button alike, must use a CustomDial look-and-feel carrying
            // the accent; the ASSERT ends the case at the first child without one.
            auto* style = dynamic_cast<CustomDial*> (&panel->getChildComponent (i)->getLookAndFeel());
            ASSERT_NE (style, nullptr) << i;
            EXPECT_EQ (style->accentColour.getARGB(), c.accent);
            EXPECT_EQ (style->findColour (juce::TextButton::buttonOnColourId).getARGB(), c.buttonOn);
        }
        // The button's off colour is the same for every index.
        EXPECT_EQ (button().findColour (juce::TextButton::buttonColourId).getARGB(), 0xff181818u);
    }
}

TEST_F (LfoPanel, controlsSitAtFixedPlacesWhateverThePanelSize)
{
    open (1);
    // Neither a moved origin nor a larger size changes the controls' bounds, so the layout is
    // fixed relative to the panel. The two rate dials share one place because only one of them is
    // visible at a time.
    for (const auto& size : {juce::Rectangle<int> (0, 0, 240, 100), juce::Rectangle<int> (10, 20, 500, 300)})
    {
        panel->setBounds (size);
        EXPECT_EQ (slider (rateDial).getBounds(), juce::Rectangle<int> (0, 0, 60, 78));
        EXPECT_EQ (slider (syncRateDial).getBounds(), juce::Rectangle<int> (0, 0, 60, 78));
        EXPECT_EQ (slider (phaseDial).getBounds(), juce::Rectangle<int> (154, 0, 60, 78));
        EXPECT_EQ (slider (waveformKnob).getBounds(), juce::Rectangle<int> (92, 9, 30, 30));
        EXPECT_EQ (button().getBounds(), juce::Rectangle<int> (82, 60, 50, 18));
    }
}

TEST_F (LfoPanel, dialsShowAndAcceptTheParameterTextsBelowThemAndTheKnobHasNone)
{
    open (1);
    for (const auto& [child, suffix] :
         {std::pair {rateDial, "rate"}, std::pair {syncRateDial, "syncRate"}, std::pair {phaseDial, "phase"}})
    {
        SCOPED_TRACE (suffix);
        auto& dial = slider (child);
        EXPECT_EQ (dial.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
        EXPECT_EQ (dial.getTextBoxPosition(), juce::Slider::TextBoxBelow);
        EXPECT_EQ (dial.getTextBoxWidth(), 60);
        EXPECT_EQ (dial.getTextBoxHeight(), 18);
        EXPECT_TRUE (dial.isTextBoxEditable());
        // The dial's text for its own value must equal the text the parameter gives for its
        // current value.
        EXPECT_EQ (dial.getTextFromValue (dial.getValue()), parameter (1, suffix).getCurrentValueAsText());

        // Text typed into the box sets the parameter through its own text reading.
        juce::Label* box = nullptr;
        for (auto* component : dial.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (component))
                box = label;
        ASSERT_NE (box, nullptr);
        // (A sync rate is typed as a plain number, not as a division name.)
        const auto typed = child == syncRateDial ? juce::String ("0.75") : parameter (1, suffix).getText (0.75f, 0);
        box->setText (typed, juce::sendNotificationSync);
        EXPECT_NEAR (parameter (1, suffix).getValue(), 0.75f, 0.01f);
    }
    EXPECT_EQ (slider (waveformKnob).getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (slider (waveformKnob).getTextBoxPosition(), juce::Slider::NoTextBox);
}

TEST_F (LfoPanel, eightyPixelsOfDragSweepTheWholeWaveformRangeInItsSteps)
{
    open (2);
    auto& knob = slider (waveformKnob);
    EditorMouse mouse (knob);

    struct Case
    {
        float up;
        float value;
    } cases[] = {{80, 1.0f}, {20, 0.25f}, {28, 0.25f}, {32, 0.5f}, {-10, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.up);
        // Reset before each case so every drag starts from 0.
        parameter (2, "waveform").setValueNotifyingHost (0.0f);
        mouse.press ({15, 15});
        mouse.drag ({15, 15 - c.up});
        mouse.release ({15, 15 - c.up});
        EXPECT_EQ (parameter (2, "waveform").getValue(), c.value);
    }

    // The dials keep the framework's 250 pixels: 80 pixels move the phase a third of the way.
    auto& phase = slider (phaseDial);
    parameter (2, "phase").setValueNotifyingHost (0.0f);
    EditorMouse phaseMouse (phase);
    phaseMouse.press ({30, 30});
    // From y 30 to -50 is 80 pixels up, and 80 / 250 gives 0.32.
    phaseMouse.drag ({30, -50});
    phaseMouse.release ({30, -50});
    EXPECT_NEAR (parameter (2, "phase").getValue(), 80.0f / 250.0f, 0.01f);
}

TEST_F (LfoPanel, dialRingsAndPointersShowTheAccentOfTheirLfo)
{
    for (const auto& [index, accent] : {std::pair {1, 0xff07dca6u}, std::pair {2, 0xff08e485u}})
    {
        SCOPED_TRACE (index);
        // The rate is set to full before the panel opens, so the painted ring runs all the way
        // round and covers the top pixel.
        parameter (index, "rate").setValueNotifyingHost (1.0f);
        open (index);
        // Paints the panel over a dark grey background and keeps the picture under a name for each
        // index.
        const auto picture = torvane::testing::paint (*panel, juce::Colour (0xff404040));
        torvane::testing::savePicture (picture, "lfo-panel-" + juce::String (index));

        // A full rate dial: the accent ring (radius 28.5 about (30, 30), 2 pixels wide) passes
        // through the top of the dial.
        EXPECT_TRUE (torvane::testing::pixelIs (picture, 30, 1, juce::Colour (accent), 2));
        // The phase dial at 0.5 points straight up in the accent: its pointer spans radii 3..21.
        EXPECT_TRUE (torvane::testing::pixelIs (picture, 154 + 30, 30 - 15, juce::Colour (accent), 2));
    }
}
