// The editor window built headless: its children, tabs, the window curve, the Time button, and
// how it follows the processor (automation, a restored state, reopening).

#include "editor/TorvaneAudioProcessorEditor.h"
#include "editor/WindowShapeCurve.h"
#include "lookandfeel/CustomDial.h"
#include "lookandfeel/TabStyle.h"
#include "modulation/LineIds.h"
#include "processor/Parameters.h"
#include "processor/TorvaneAudioProcessor.h"
#include "tests/editor/EditorFixture.h"
#include "tests/editor/Pictures.h"

#include <gtest/gtest.h>

#include <thread>

namespace juce
{
// Readable failures for curve points.
inline void PrintTo (const Point<float>& p, std::ostream* out) { *out << "(" << p.x << ", " << p.y << ")"; }
} // namespace juce

namespace torvane
{
using testing::EditorFixture;
using testing::settle;

namespace
{
    // Offset parameter ids in property-tab order (Position, Gain, Pan, Reverse, Pitch, Feedback).
    // Entry i belongs to line i and to offset slider i, and the restore table below lists the
    // offsets in this same order.
    const std::array<const char*, 6> offsetIds {ids::positionOffset, ids::gainOffset,  ids::panOffset,
                                                ids::reverseOffset,  ids::pitchOffset, ids::feedbackOffset};

    // Sets a parameter by its plain value, such as 4.0 for grainWindow. The value is mapped into
    // 0..1 through the parameter's own range and then set with host notification, the way
    // automation arrives. The id must be one the processor's value tree state holds.
    void setParameter (TorvaneAudioProcessor& processor, const char* id, float plainValue)
    {
        auto* parameter = processor.getValueTreeState().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    // Lists the (x1, y1) point of each path element, so two paths can be compared point by point.
    // For start and line elements this is every point the path passes through.
    std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
    {
        std::vector<juce::Point<float>> points;
        for (juce::Path::Iterator it (path); it.next();)
            points.emplace_back (it.x1, it.y1);
        return points;
    }

    // A line of two points at height y with no modulation.
    juce::ValueTree flatPoints (const juce::Identifier& type, float y)
    {
        // The new tree takes the line's own type, so replacePoints is given a tree of the kind the
        // line already holds. Points at x 0 and 1 cover the whole width.
        juce::ValueTree line (type);
        line.appendChild (ValueTreeControl::createPoint (0.0f, y, 0, 0, 0, 0, true), nullptr);
        line.appendChild (ValueTreeControl::createPoint (1.0f, y, 0, 0, 0, 0, true), nullptr);
        return line;
    }

    void replaceWithFlatLine (ValueTreeControl& line, float y)
    {
        // The replacement is made inside a ScopedEdit on the line's edit lock, which is held until
        // the function returns.
        const ValueTreeControl::ScopedEdit edit (line.getEditLock());
        line.replacePoints (flatPoints (line.tree.getType(), y));
    }

    // Whether a line editor draws a flat line at 0.9: white at pixel row 5 + 0.1 * 90 = 14 of
    // the 584 x 100 editor, where none of the default lines passes at x 300, and dark below it.
    bool drawsFlatLineAtNinety (LineControl& line)
    {
        // The editor is made visible only for the snapshot and then put back as it was. This way
        // the check leaves unchanged the visibility that visibleLines() later reads.
        const auto wasVisible = line.isVisible();
        line.setVisible (true);
        const auto image = line.createComponentSnapshot (line.getLocalBounds(), false);
        line.setVisible (wasVisible);
        // Row 30 lies 16 pixels below the line and must stay below half brightness. A bright fill
        // running down from row 14 therefore does not count as a flat line.
        return image.getPixelAt (300, 14).getBrightness() > 0.9f && image.getPixelAt (300, 30).getBrightness() < 0.5f;
    }
} // namespace

TEST_F (EditorFixture, opensAndClosesRepeatedlyOnOneProcessor)
{
    // Twelve rounds make round % 4 visit every modulation tab three times and round % 6 visit
    // every property tab twice.
    for (int round = 0; round < 12; ++round)
    {
        auto& window = open();
        EXPECT_EQ (window.getWidth(), 640);
        EXPECT_EQ (window.getHeight(), 480);
        // The processor tracks the editor that createEditorIfNeeded made, and it holds nullptr
        // again once that editor is destroyed.
        EXPECT_EQ (processor.getActiveEditor(), &window);
        EXPECT_TRUE (window.createComponentSnapshot (window.getLocalBounds()).isValid()); // every child drawn
        window.getModulationTabs().setCurrentTabIndex (round % 4);
        window.getPropertyTabs().setCurrentTabIndex (round % 6);
        editor.reset(); // before its messages arrive, too
        EXPECT_EQ (processor.getActiveEditor(), nullptr);
    }
    // After all twelve windows are gone, the loop runs once so that any messages they left queued
    // are delivered with no window there to receive them.
    settle();
}

TEST_F (EditorFixture, setsUpControlsAsTheWindowDescribes)
{
    auto& window = open();
    for (auto* dial : {&window.getGrainLengthSlider(), &window.getGrainDensitySlider(), &window.getDryGainSlider(),
                       &window.getWetGainSlider()})
    {
        EXPECT_EQ (dial->getSliderStyle(), juce::Slider::RotaryVerticalDrag);
        EXPECT_EQ (dial->getTextBoxPosition(), juce::Slider::TextBoxBelow);
        EXPECT_TRUE (dial->isTextBoxEditable());
        EXPECT_EQ (dial->getTextBoxWidth(), 60);
        EXPECT_EQ (dial->getTextBoxHeight(), 18);
        // The look-and-feel is checked by its type through dynamic_cast, so any CustomDial
        // instance passes.
        EXPECT_NE (dynamic_cast<CustomDial*> (&dial->getLookAndFeel()), nullptr);
    }
    for (int i = 0; i < 6; ++i)
    {
        auto& slider = window.getOffsetSlider (i);
        EXPECT_EQ (slider.getSliderStyle(), juce::Slider::LinearVertical);
        EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);
        // Compared by address: the offset sliders must share the very look-and-feel object the
        // grain length dial uses, not merely one of the same type.
        EXPECT_EQ (&slider.getLookAndFeel(), &window.getGrainLengthSlider().getLookAndFeel());
    }

    auto& box = window.getWindowBox();
    const juce::StringArray windows {"Hanning", "Triangle", "Ramp Up", "Ramp Down", "Square"};
    ASSERT_EQ (box.getNumItems(), 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (box.getItemText (i), windows[i]);
        // Item ids run from 1 to 5, one above each item's index. The grainWindow parameter holds
        // id - 1, so Square (id 5) is 4.0.
        EXPECT_EQ (box.getItemId (i), i + 1);
    }
    EXPECT_TRUE (box.getName().isEmpty());

    EXPECT_EQ (window.getFreezeButton().getName(), "Freeze");
    EXPECT_EQ (window.getFreezeButton().getButtonText(), "Freeze");
    EXPECT_TRUE (window.getFreezeButton().getClickingTogglesState());
    EXPECT_EQ (window.getTimeButton().getName(), "Time");
    EXPECT_TRUE (window.getTimeButton().getClickingTogglesState());

    const juce::StringArray properties {"Position", "Gain", "Pan", "Reverse", "Pitch", "Feedback"};
    // Same order as offsetIds, so property tab i shows line i and offset slider i.
    EXPECT_EQ (window.getPropertyTabs().getTabNames(), properties);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (window.getPropertyTabs().getTabBackgroundColour (i), juce::Colour (0xff181818));
    EXPECT_NE (dynamic_cast<CustomDial*> (&window.getPropertyTabs().getLookAndFeel()), nullptr);
    EXPECT_NE (dynamic_cast<TabStyle*> (&window.getModulationTabs().getLookAndFeel()), nullptr);
    EXPECT_EQ (window.getModulationTabs().getTabNames(), juce::StringArray ({"Offset", "Random", "LFO 1", "LFO 2"}));

    // The views keep the window's own (default) look.
    for (auto* view : std::initializer_list<juce::Component*> {&window.getScrollingWaveform(), &window.getLineControl (0),
                                                               &window.getTimelineMarkers(), &window.getWindowShape()})
        EXPECT_EQ (&view->getLookAndFeel(), &window.getLookAndFeel());
}

TEST_F (EditorFixture, startsOnThePositionLineWithTheOffsetAmounts)
{
    auto& window = open();
    EXPECT_EQ (window.getPropertyTabs().getCurrentTabIndex(), 0);
    EXPECT_EQ (window.getModulationTabs().getCurrentTabIndex(), 0);
    EXPECT_EQ (visibleLines(), std::vector<bool> ({true, false, false, false, false, false}));
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (window.getLineControl (i).amountProperty, "offset");
        // The band is the Offset colour at alpha 0x80, the first row's band in the modulation
        // table below.
        EXPECT_EQ (window.getLineControl (i).bandColour, juce::Colour (0x8013c4f7));
        EXPECT_FALSE (window.getLineControl (i).showBeats);
    }
    // The waveform is derived from the tab colour: saturation halved, then darkened by 2.
    EXPECT_EQ (window.getScrollingWaveform().waveformColour,
               juce::Colour (0xff13c4f7).withMultipliedSaturation (0.5f).darker (2.0f));
    EXPECT_EQ (window.getTimeButton().getButtonText(), "Time");
    EXPECT_FALSE (window.getTimeButton().getToggleState());
    EXPECT_FALSE (window.getTimelineMarkers().showBeats);
    EXPECT_EQ (window.getWindowBox().getSelectedId(), 1); // grainWindow's default, Hanning
}

TEST_F (EditorFixture, propertyTabShowsItsLineAndItsOffsetSliderOnly)
{
    auto& window = open();
    // The order is shuffled, so each switch must hide whichever line the previous tab showed, and
    // not only the next index up.
    for (int tab : {3, 5, 0, 1, 4, 2})
    {
        window.getPropertyTabs().setCurrentTabIndex (tab);
        settle();
        std::vector<bool> expected (6, false);
        expected[static_cast<size_t> (tab)] = true;
        EXPECT_EQ (visibleLines(), expected) << "tab " << tab;
    }

    // Each slider is bound to its own line's offset parameter.
    for (int i = 0; i < 6; ++i)
    {
        // Each slider gets a different value (0.1 up to 0.6), so a slider bound to another line's
        // parameter would read wrong. No settle is run: the test expects a change made on the
        // message thread to reach the slider at once.
        setParameter (processor, offsetIds[static_cast<size_t> (i)], 0.1f * static_cast<float> (i + 1));
        EXPECT_NEAR (window.getOffsetSlider (i).getValue(), 0.1 * (i + 1), 1e-6) << offsetIds[static_cast<size_t> (i)];
    }
}

TEST_F (EditorFixture, modulationTabGivesEveryLineItsAmountAndColours)
{
    struct Row
    {
        int tab;
        const char* amount;
        juce::uint32 band, waveform;
    };
    // The waveform: the tab colour at half its saturation, darkened by 2.
    const auto dim = [] (juce::uint32 tab) { return juce::Colour (tab).withMultipliedSaturation (0.5f).darker (2.0f).getARGB(); };
    // The rows are out of order and end on tab 0, so every change of modulation tab is a real
    // change.
    const Row table[] {{3, "lfo2", 0x8008e485, dim (0xff08e485)},
                       {1, "random", 0x8007d4cb, dim (0xff07d4cb)},
                       {2, "lfo1", 0x8007dca6, dim (0xff07dca6)},
                       {0, "offset", 0x8013c4f7, dim (0xff13c4f7)}};
    auto& window = open();
    // Property tab 4 is fixed first, so the final visibleLines() check shows that modulation tabs
    // never change which line is shown.
    window.getPropertyTabs().setCurrentTabIndex (4);
    for (const auto& row : table)
    {
        window.getModulationTabs().setCurrentTabIndex (row.tab);
        settle();
        for (int i = 0; i < 6; ++i) // visible or not
        {
            EXPECT_EQ (window.getLineControl (i).amountProperty, row.amount) << row.tab;
            EXPECT_EQ (window.getLineControl (i).bandColour, juce::Colour (row.band)) << row.tab;
        }
        EXPECT_EQ (window.getScrollingWaveform().waveformColour, juce::Colour (row.waveform)) << row.tab;
    }
    EXPECT_EQ (visibleLines(), std::vector<bool> ({false, false, false, false, true, false}));
}

TEST_F (EditorFixture, noSelectedTabFallsBackToTheFirstLineAndTransparentColours)
{
    auto& window = open();
    window.getPropertyTabs().setCurrentTabIndex (2);
    window.getModulationTabs().setCurrentTabIndex (2);
    settle();
    window.getPropertyTabs().setCurrentTabIndex (-1);
    window.getModulationTabs().setCurrentTabIndex (-1);
    settle();
    EXPECT_EQ (visibleLines(), std::vector<bool> ({true, false, false, false, false, false}));
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (window.getLineControl (i).amountProperty, "offset");
        EXPECT_EQ (window.getLineControl (i).bandColour, juce::Colour (0x00000000));
    }
    EXPECT_EQ (window.getScrollingWaveform().waveformColour, juce::Colour (0x00000000));
}

// The curve is checked against the window formulas at chosen columns. Hanning at column 30: f = 30
// / 90 = 1/3, 0.5 (1 - cos 2π/3) = 0.75, and yOf (0.75) = 6 + 0.25 * 48 = 18.
TEST (WindowShapeCurve, drawsEachWindowInsideTheView)
{
    // At 90 x 60: value 1 at y 6, value 0 at y 54; column i at x 6 + i / 90 * 78.
    const auto yOf = [] (float v) { return 6.0f + (1.0f - v) * 48.0f; };
    struct Row
    {
        int window;
        int column;
        float value;
    };
    // Triangle at column 30 is 2 * 30/90 = 2/3, and at 60 it is 2 * (1 - 60/90) = 2/3, symmetric
    // about 45. Windows -1 and 7 lie outside the five shapes and draw flat at 0.
    const Row table[] {
        {0, 0, 0.0f},
        {0, 45, 1.0f},
        {0, 30, 0.75f}, // Hanning: 0.5 (1 - cos 2 pi f)
        {1, 0, 0.0f},
        {1, 45, 1.0f},
        {1, 30, 2.0f / 3.0f}, // Triangle
        {1, 60, 2.0f / 3.0f}, //
        {2, 45, 0.5f / 0.98f},
        {2, 88, (88.0f / 90.0f) / 0.98f},        // Ramp Up rises over 98 %
        {2, 89, (1.0f - 89.0f / 90.0f) / 0.02f}, // and falls in the last 2 %
        {3, 1, (1.0f / 90.0f) / 0.02f},
        {3, 2, (1.0f - 2.0f / 90.0f) / 0.98f}, // Ramp Down
        {4, 1, (1.0f / 90.0f) / 0.02f},
        {4, 2, 1.0f},
        {4, 45, 1.0f},
        {4, 88, 1.0f},                           // Square: flat top
        {4, 89, (1.0f - 89.0f / 90.0f) / 0.02f}, // with 2 % ramps
        {-1, 0, 0.0f},
        {-1, 45, 0.0f},
        {-1, 89, 0.0f}, // nothing chosen
        {7, 45, 0.0f},
    };
    for (const auto& row : table)
    {
        const auto points = pointsOf (windowShapeCurve (row.window, 90, 60));
        // 90 columns (0 to 89) plus the start and end points make 92. The last column sits at x =
        // 6 + 89/90 * 78 ≈ 83.1, and the end point closes at 84 = 6 + 78.
        ASSERT_EQ (points.size(), 92u) << row.window; // start, one per column, end
        EXPECT_EQ (points.front(), juce::Point<float> (6.0f, 54.0f));
        EXPECT_EQ (points.back(), juce::Point<float> (84.0f, 54.0f));
        // The index is offset by one to skip the start point at (6, 54).
        const auto& p = points[static_cast<size_t> (row.column) + 1];
        EXPECT_NEAR (p.x, 6.0f + static_cast<float> (row.column) / 90.0f * 78.0f, 1e-4f) << row.window << " " << row.column;
        EXPECT_NEAR (p.y, yOf (row.value), 1e-3f) << row.window << " " << row.column;
    }

    // The Square window's top is flat at 6 pixels from the top between its two ramps.
    const auto square = pointsOf (windowShapeCurve (4, 90, 60));
    // Columns 2 to 88 lie between the two 2 % ramps: column 1 is still rising and column 89 is
    // falling.
    for (size_t column = 2; column <= 88; ++column)
        EXPECT_FLOAT_EQ (square[column + 1].y, 6.0f) << column;
}

TEST_F (EditorFixture, choosingAWindowSetsTheParameterAndDrawsItsCurve)
{
    auto& window = open();
    EXPECT_EQ (pointsOf (window.getWindowShape().shapePath), pointsOf (windowShapeCurve (0, 90, 60)));
    // Item ids are shuffled. Each one must set grainWindow to item - 1, so id 3 gives 2.0, Ramp
    // Up.
    for (int item : {5, 3, 2, 4, 1})
    {
        window.getWindowBox().setSelectedId (item); // as a choice in the menu does
        settle();
        EXPECT_FLOAT_EQ (processor.getValueTreeState().getRawParameterValue (ids::grainWindow)->load(),
                         static_cast<float> (item - 1));
        EXPECT_EQ (pointsOf (window.getWindowShape().shapePath), pointsOf (windowShapeCurve (item - 1, 90, 60))) << item;
    }
    window.getWindowBox().setSelectedId (0); // nothing chosen: a flat line at the bottom
    settle();
    const auto flat = pointsOf (window.getWindowShape().shapePath);
    // y 54 is the value-0 row, the bottom of the 48-pixel drawing height.
    EXPECT_TRUE (std::all_of (flat.begin(), flat.end(), [] (auto p) { return p.y == 54.0f; }));
}

TEST_F (EditorFixture, followsGrainWindowChangedFromOutside)
{
    auto& window = open();
    // From the message thread, then from a host's automation thread.
    setParameter (processor, ids::grainWindow, 4.0f);
    // A change made on the message thread is checked with no settle, so the combo box and curve
    // must follow at once.
    EXPECT_EQ (window.getWindowBox().getSelectedId(), 5);
    EXPECT_EQ (pointsOf (window.getWindowShape().shapePath), pointsOf (windowShapeCurve (4, 90, 60)));

    std::thread host ([this] { setParameter (processor, ids::grainWindow, 2.0f); });
    host.join();
    // A change from another thread reaches the window only through the message loop, so settle has
    // to run before the checks.
    settle();
    EXPECT_EQ (window.getWindowBox().getSelectedId(), 3);
    EXPECT_EQ (pointsOf (window.getWindowShape().shapePath), pointsOf (windowShapeCurve (2, 90, 60)));
}

TEST_F (EditorFixture, timeButtonSwitchesBetweenSecondsAndBeats)
{
    auto& window = open();
    // The button starts off, so three clicks go to Beats, back to Time, then to Beats again.
    for (const auto beats : {true, false, true})
    {
        // triggerClick posts the click as a message, so settle has to deliver it before the state
        // is checked.
        window.getTimeButton().triggerClick();
        settle();
        EXPECT_EQ (window.getTimeButton().getToggleState(), beats);
        EXPECT_EQ (window.getTimeButton().getButtonText(), beats ? "Beats" : "Time");
        EXPECT_EQ (window.getTimelineMarkers().showBeats, beats);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (window.getLineControl (i).showBeats, beats) << i;
    }
}

TEST_F (EditorFixture, reopeningStartsAfreshButShowsTheCurrentState)
{
    auto& window = open();
    window.getPropertyTabs().setCurrentTabIndex (2);
    window.getModulationTabs().setCurrentTabIndex (3);
    window.getTimeButton().triggerClick();
    window.getWindowBox().setSelectedId (4);
    settle();
    editor.reset();

    setParameter (processor, ids::grainLength, 0.75f); // changed while the window is closed
    replaceWithFlatLine (processor.getEngineView().line (4), 0.9f);
    auto& again = open();
    // The tab and Time choices live in the editor only, so a new window starts at the defaults.
    // Anything held in the processor survives: the window choice, grain length and the line data.
    EXPECT_EQ (again.getPropertyTabs().getCurrentTabIndex(), 0);
    EXPECT_EQ (again.getModulationTabs().getCurrentTabIndex(), 0);
    EXPECT_EQ (visibleLines(), std::vector<bool> ({true, false, false, false, false, false}));
    EXPECT_EQ (again.getLineControl (3).amountProperty, "offset");
    EXPECT_EQ (again.getTimeButton().getButtonText(), "Time");
    EXPECT_FALSE (again.getTimelineMarkers().showBeats);
    // Id 4 was chosen before closing. It lives in grainWindow as 3.0, Ramp Down, so the new window
    // reads it back.
    EXPECT_EQ (again.getWindowBox().getSelectedId(), 4);
    EXPECT_EQ (pointsOf (again.getWindowShape().shapePath), pointsOf (windowShapeCurve (3, 90, 60)));
    EXPECT_NEAR (again.getGrainLengthSlider().getValue(), 0.75, 1e-6);
    EXPECT_TRUE (drawsFlatLineAtNinety (again.getLineControl (4)));
    EXPECT_FALSE (drawsFlatLineAtNinety (again.getLineControl (3)));
}

// A state restored while the window is open reaches every control and every line editor: a
// host's project on the message thread or on a thread of the host's, and a state file that the
// Standalone's "Load a saved state" hands over as it is, the binary state or a readable XML
// preset as the renderer writes it.
enum class Restore
{
    onTheMessageThread,
    onAHostThread,
    fromAnXmlPresetFile
};

class RestoreWhileOpen : public EditorFixture, public ::testing::WithParamInterface<Restore>
{
};

TEST_P (RestoreWhileOpen, updatesEveryControlAndLine)
{
    // A second processor builds the state to restore, so every restored value differs from the
    // defaults of the processor under test.
    TorvaneAudioProcessor source;
    const std::pair<const char*, float> values[] {
        {ids::grainLength, 0.8f}, {ids::grainDensity, 0.3f},  {ids::dryGain, 0.2f},        {ids::wetGain, 0.6f},
        {ids::grainWindow, 4.0f}, {ids::freeze, 1.0f},        {ids::positionOffset, 0.1f}, {ids::gainOffset, 0.2f},
        {ids::panOffset, 0.3f},   {ids::reverseOffset, 0.4f}, {ids::pitchOffset, 0.7f},    {ids::feedbackOffset, 0.9f}};
    for (const auto& [id, value] : values)
        setParameter (source, id, value);
    // All six lines are made flat at 0.9, so the final loop can prove that each line editor, shown
    // or hidden, picked up the restore.
    for (int i = 0; i < 6; ++i)
        replaceWithFlatLine (source.getEngineView().line (i), 0.9f);
    juce::MemoryBlock state;
    source.getStateInformation (state);

    auto& window = open();
    if (GetParam() == Restore::onAHostThread)
    {
        // The thread is joined before settle. Its changes reach the window only through messages,
        // which settle then delivers.
        std::thread host ([&] { processor.setStateInformation (state.getData(), static_cast<int> (state.getSize())); });
        host.join();
    }
    else if (GetParam() == Restore::fromAnXmlPresetFile)
    {
        // The binary state is turned back into XML and written out as text. The file's raw bytes
        // are then passed to setStateInformation, so the processor is given XML text rather than
        // the binary form.
        const juce::TemporaryFile preset (".xml");
        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize()));
        ASSERT_NE (xml, nullptr);
        ASSERT_TRUE (preset.getFile().replaceWithText (xml->toString()));
        juce::MemoryBlock file;
        ASSERT_TRUE (preset.getFile().loadFileAsData (file));
        processor.setStateInformation (file.getData(), static_cast<int> (file.getSize()));
    }
    else
    {
        processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    }
    settle();

    EXPECT_NEAR (window.getGrainLengthSlider().getValue(), 0.8, 1e-6);
    EXPECT_NEAR (window.getGrainDensitySlider().getValue(), 0.3, 1e-6);
    EXPECT_NEAR (window.getDryGainSlider().getValue(), 0.2, 1e-6);
    EXPECT_NEAR (window.getWetGainSlider().getValue(), 0.6, 1e-6);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR (window.getOffsetSlider (i).getValue(), values[6 + i].second, 1e-6) << i;
    // grainWindow 4.0 is Square, which is combo id 5.
    EXPECT_EQ (window.getWindowBox().getSelectedId(), 5);
    EXPECT_EQ (pointsOf (window.getWindowShape().shapePath), pointsOf (windowShapeCurve (4, 90, 60)));
    EXPECT_TRUE (window.getFreezeButton().getToggleState());

    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE (drawsFlatLineAtNinety (window.getLineControl (i))) << "line " << i;
}

static std::string nameOf (const ::testing::TestParamInfo<Restore>& restore)
{
    // Each enum value maps to the name gtest shows for it. A value outside the enum gets an empty
    // name.
    switch (restore.param)
    {
        case Restore::onTheMessageThread:
            return "onTheMessageThread";
        case Restore::onAHostThread:
            return "onAHostThread";
        case Restore::fromAnXmlPresetFile:
            return "fromAnXmlPresetFile";
    }
    return {};
}

// The same test runs once per restore path, named through nameOf.
INSTANTIATE_TEST_SUITE_P (EditorWindow, RestoreWhileOpen,
                          ::testing::Values (Restore::onTheMessageThread, Restore::onAHostThread, Restore::fromAnXmlPresetFile),
                          nameOf);
} // namespace torvane

namespace torvane
{
TEST_F (EditorFixture, paintsTheBackgroundPictureAndTheVersion)
{
    auto& window = open();
    const auto& background = window.getBackgroundImage();
    ASSERT_TRUE (background.isValid());
    EXPECT_EQ (background.getBounds(), juce::Rectangle<int> (640, 480));
    EXPECT_FALSE (background.hasAlphaChannel());

    // paint is called directly on a cleared RGB image, so only the window's own drawing lands here
    // and no child is painted.
    juce::Image image (juce::Image::RGB, 640, 480, true);
    {
        juce::Graphics g (image);
        window.paint (g);
    }
    // The slate face (an empty spot right of the title), drawn unscaled at the origin.
    EXPECT_TRUE (testing::pixelIs (image, 400, 18, juce::Colour (0xff2e3236)));
    // Equal to the background's pixel at the same spot, so the picture is drawn at the origin at
    // its own 640 x 480 size.
    EXPECT_EQ (image.getPixelAt (400, 18), background.getPixelAt (400, 18));
    // The version ("v0.1.0", the package's) in white, at height 11, left-justified in
    // (290, 38, 50, 11).
    const auto blue = [] (juce::Colour c) { return static_cast<int> (c.getBlue()); };
    EXPECT_GT (testing::brightest (image, {290, 38, 24, 11}, blue), 240);
    EXPECT_GT (testing::brightest (image, {314, 38, 10, 11}, blue), 240); // the last characters
    // Lit pixels between 290 and 324 and none from 332 to 340 bound where the text may end.
    EXPECT_LT (testing::brightest (image, {332, 38, 8, 11}, blue), 128);  // six characters end before 332

    // For people: the whole window (TORVANE_SAVE_PICTURES names the folder).
    testing::savePicture (window.createComponentSnapshot (window.getLocalBounds(), false), "editor-window");
}
} // namespace torvane
