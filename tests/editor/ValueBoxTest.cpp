// Every value box of the window reads what the user types as the box shows it: units, "-inf",
// division names, a bare number in the box's own unit. Text that means nothing leaves the value
// (and the box) as it was.

#include "EditorFixture.h"

using namespace torvane;
using torvane::testing::EditorFixture;

namespace
{
// Finds the slider's text label through textBoxOf. When there is none, it records a non-fatal
// failure and hands back one shared empty label, so callers still get a reference and the case
// fails on its text instead of stopping the whole test.
juce::Label& textBox (juce::Slider& slider)
{
    if (auto* label = torvane::testing::textBoxOf (slider))
        return *label;
    ADD_FAILURE() << "the slider has no text box";
    static juce::Label none;
    return none;
}

// Types into the box as a user does: the text, then Return.
void type (juce::Slider& slider, const juce::String& text)
{
    auto& box = textBox (slider);
    // Opening the editor is what makes getCurrentTextEditor non-null. If it stays null, the
    // assertion returns from this helper only, and the caller's checks then see an unchanged box.
    box.showEditor();
    auto* editor = box.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    // The false argument sets the text without a change message, so only the Return key below
    // commits it, as a user's Return would.
    editor->setText (text, false);
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    torvane::testing::settle(); // the text editor reports Return through a message
}
} // namespace

TEST_F (EditorFixture, everyValueBoxReadsTypedTextAsItShowsIt)
{
    auto& window = open();
    auto& lfo1 = window.getLfoController (1);
    auto& lfo2 = window.getLfoController (2);
    struct Box
    {
        const char* name;
        juce::Slider& slider;
    };
    const Box boxes[] {{"Grain Length", window.getGrainLengthSlider()},
                       {"Grain Density", window.getGrainDensitySlider()},
                       {"Dry Gain", window.getDryGainSlider()},
                       {"Wet Gain", window.getWetGainSlider()},
                       {"LFO 1 Rate", lfo1.getRateSlider()},
                       {"LFO 1 Sync Rate", lfo1.getSyncRateSlider()},
                       {"LFO 1 Phase", lfo1.getPhaseSlider()},
                       {"LFO 2 Rate", lfo2.getRateSlider()},
                       {"LFO 2 Sync Rate", lfo2.getSyncRateSlider()},
                       {"LFO 2 Phase", lfo2.getPhaseSlider()}};
    // Looks a slider up by its table name. A name missing from the list records a failure and
    // falls back to the first slider so the loop can go on.
    auto box = [&] (const juce::String& name) -> juce::Slider&
    {
        for (const auto& b : boxes)
            if (name == b.name)
                return b.slider;
        ADD_FAILURE() << name;
        return boxes[0].slider;
    };

    // "" in the shown column: the box keeps what it showed before the typing.
    struct Case
    {
        const char* box;
        const char* typed;
        const char* shown;
    };
    // Traced examples: "0.25s" in Grain Length is converted to 250.0ms, while "2s" lands on
    // 500.0ms, the box's top. Grain Density's "0" shows 1.0, its bottom. "+3dB" stops at 0.0dB and
    // "50Hz" at 20.0Hz. A wrong unit, such as "3Hz" for a length or "2ms" for a rate, counts as
    // text that means nothing.
    const Case table[] {
        {"Grain Length", "0.25s", "250.0ms"},
        {"Grain Length", "120ms", "120.0ms"},
        {"Grain Length", "80", "80.0ms"},
        {"Grain Length", "2s", "500.0ms"},
        {"Grain Length", "long", ""},
        {"Grain Length", "3Hz", ""},
        {"Grain Density", "20", "20.0"},
        {"Grain Density", "0", "1.0"},
        {"Grain Density", "dense", ""},
        {"Dry Gain", "-inf", "-infdB"},
        {"Dry Gain", "-6dB", "-6.0dB"},
        {"Dry Gain", "-12", "-12.0dB"},
        {"Dry Gain", "loud", ""},
        {"Dry Gain", "", ""},
        {"Dry Gain", "+3dB", "0.0dB"},
        {"Wet Gain", "-INF", "-infdB"},
        {"Wet Gain", "-3.5 dB", "-3.5dB"},
        {"Wet Gain", "max", ""},
        {"LFO 1 Rate", "2Hz", "2.00Hz"},
        {"LFO 1 Rate", "0.5", "0.50Hz"},
        {"LFO 1 Rate", "50Hz", "20.0Hz"},
        {"LFO 1 Rate", "slow", ""},
        {"LFO 1 Rate", "2ms", ""},
        {"LFO 1 Sync Rate", "1/8", "1/8"},
        {"LFO 1 Sync Rate", "2 bars", "2 bars"},
        {"LFO 1 Sync Rate", "1/5", ""},
        {"LFO 1 Phase", "90deg", "90.0\xc2\xb0"},
        {"LFO 1 Phase", "-45", "-45.0\xc2\xb0"},
        {"LFO 1 Phase", "east", ""},
        {"LFO 2 Rate", "10 hz", "10.0Hz"},
        {"LFO 2 Rate", "-", ""},
        {"LFO 2 Sync Rate", "1/64", "1/64"},
        {"LFO 2 Sync Rate", "fast", ""},
        {"LFO 2 Phase", "180\xc2\xb0", "180.0\xc2\xb0"},
        {"LFO 2 Phase", "nan", ""},
    };
    for (const auto& c : table)
    {
        auto& slider = box (c.box);
        // Start each case from a value the text does not mean.
        slider.setValue (slider.getMinimum() + 0.3 * (slider.getMaximum() - slider.getMinimum()), juce::sendNotificationSync);
        // Both are taken after the reset value is applied, so an ignored entry is checked against
        // what the box showed just before typing.
        const auto before = textBox (slider).getText();
        const auto valueBefore = slider.getValue();
        type (slider, juce::String::fromUTF8 (c.typed));
        const auto expected = juce::String::fromUTF8 (c.shown);
        // Labels every failure below with the box and the text typed into it.
        SCOPED_TRACE (juce::String (c.box) + " <- '" + juce::String::fromUTF8 (c.typed) + "'");
        // For unreadable text, both the value and the shown text must stay as they were. For
        // readable text, only the shown string is compared, which also checks the box's formatting
        // and rounding.
        if (expected.isEmpty())
        {
            EXPECT_EQ (slider.getValue(), valueBefore);
            EXPECT_EQ (textBox (slider).getText(), before);
        }
        else
            EXPECT_EQ (textBox (slider).getText(), expected);
    }
}

TEST_F (EditorFixture, minusInfinityTypedIntoDryGainSilencesIt)
{
    auto& window = open();
    auto& dry = *processor.getValueTreeState().getParameter ("dryGain");
    // Starting at the top of the range makes the drop to zero observable.
    dry.setValueNotifyingHost (1.0f);
    type (window.getDryGainSlider(), "-inf");
    EXPECT_EQ (dry.getValue(), 0.0f);
    // Also checks that the gain worked out from the stored value is exactly zero: silence, not a
    // very low level.
    EXPECT_EQ (normalisedToGain (processor.getValueTreeState().getRawParameterValue ("dryGain")->load()), 0.0f);
}
