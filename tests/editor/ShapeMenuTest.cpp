// The line editor's right-click menu in the window: its items, copy and paste between the
// property tabs, and every tool as one step of the window's undo history.

#include "EditorFixture.h"
#include "EditorMouse.h"
#include "Pictures.h"
#include "TestLines.h"
#include "editor/TorvaneAudioProcessorEditor.h"
#include "modulation/LineDefaults.h"
#include "modulation/LineIds.h"
#include "modulation/LineShapes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace torvane;
using torvane::testing::EditorMouse;
using namespace torvane::testing;

namespace
{

struct Entry
{
    juce::String text;
    bool enabled;
    bool operator== (const Entry& other) const { return text == other.text && enabled == other.enabled; }
};

std::ostream& operator<< (std::ostream& out, const Entry& e) { return out << e.text << (e.enabled ? "" : " (disabled)"); }

// The menu's items as the user reads them, separators left out.
std::vector<Entry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<Entry> entries;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            entries.push_back ({it.getItem().text, it.getItem().isEnabled});
    return entries;
}

const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().text == text)
            return &it.getItem();
    return nullptr;
}

// Runs an item as picking it in the open menu would.
void pick (const juce::PopupMenu& menu, const juce::String& text)
{
    const auto* item = findItem (menu, text);
    ASSERT_NE (item, nullptr) << text;
    ASSERT_TRUE (item->isEnabled) << text;
    ASSERT_TRUE (item->action != nullptr) << text;
    item->action();
}

struct ShapeMenu : ::testing::Test
{
    TorvaneAudioProcessor processor;
    std::unique_ptr<TorvaneAudioProcessorEditor> editor;

    void SetUp() override
    {
        editor.reset (dynamic_cast<TorvaneAudioProcessorEditor*> (processor.createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);
        settle();
    }

    ValueTreeControl& line (int index) { return processor.getEngineView().line (index); }
    LineControl& control (int index) { return editor->getLineControl (index); }
    EditHistory& history() { return editor->getEditHistory(); }

    juce::ValueTree points (int index)
    {
        const ValueTreeControl::ScopedEdit edit (line (index).getEditLock());
        return line (index).tree.createCopy();
    }

    void pick (int index, const juce::String& text) { ::pick (control (index).createShapeMenu(), text); }

    // Whether the line editor draws its line through the pixel row at x 300.
    bool drawsLineAt (int index, int row)
    {
        return torvane::testing::paint (control (index)).getPixelAt (300, row) == juce::Colours::white;
    }
};

// A gain line with amounts, unlike any shape a tool makes.
const juce::ValueTree gainDrawing =
    lineOf (lineIds::gain, {{0, 0.2f, true, 0.3f}, {0.4f, 0.7f, false, 0, 0.2f}, {1, 0.6f, true, 0, 0, -0.5f}});
} // namespace

TEST_F (ShapeMenu, offersEveryToolAndPasteOnlyOnceALineIsCopied)
{
    const std::vector<Entry> expected {{"Reset", true},
                                       {"Copy", true},
                                       {"Paste", false},
                                       {"Flip horizontally", true},
                                       {"Flip vertically", true},
                                       {"Ramp up", true},
                                       {"Ramp down", true},
                                       {"Triangle", true},
                                       {"Random steps", true},
                                       {"Show grain marks", true},
                                       {"Snap to ticks (Alt inverts)", true}};
    EXPECT_EQ (entriesOf (control (gainLine).createShapeMenu()), expected);

    const auto menu = control (gainLine).createShapeMenu();
    const auto* steps = findItem (menu, "Random steps");
    ASSERT_NE (steps, nullptr);
    ASSERT_NE (steps->subMenu, nullptr);
    const std::vector<Entry> counts {{"2 steps", true},  {"4 steps", true},  {"8 steps", true},
                                     {"16 steps", true}, {"32 steps", true}, {"64 steps", true}};
    EXPECT_EQ (entriesOf (*steps->subMenu), counts);

    // Copied under one tab, the line can be pasted under every tab.
    pick (gainLine, "Copy");
    for (int i = 0; i < TorvaneAudioProcessorEditor::numLines; ++i)
    {
        const auto withCopy = control (i).createShapeMenu();
        const auto* paste = findItem (withCopy, "Paste");
        ASSERT_NE (paste, nullptr);
        EXPECT_TRUE (paste->isEnabled) << i;
    }
    EXPECT_FALSE (history().canUndo()) << "copying changes no line";

    // A line editor outside a window has nowhere to copy to.
    LineControl alone (processor, line (gainLine));
    const auto aloneEntries = entriesOf (alone.createShapeMenu());
    ASSERT_EQ (aloneEntries.size(), expected.size());
    EXPECT_EQ (aloneEntries[1], (Entry {"Copy", false}));
    EXPECT_EQ (aloneEntries[2], (Entry {"Paste", false}));
}

TEST_F (ShapeMenu, aRightClickOpensTheMenuAndChangesNothing)
{
    auto& gain = control (gainLine);
    editor->getPropertyTabs().setCurrentTabIndex (gainLine);
    settle();
    ASSERT_TRUE (gain.isVisible());
    const auto before = points (gainLine);

    // On the first point, where a left press would grab it.
    EditorMouse mouse (gain);
    mouse.rightClick ({5.0f, 5.0f});
    // Headless there is no display to show a menu on; with one, the menu is open now.
    const bool canShow = ! juce::Desktop::getInstance().getDisplays().displays.isEmpty();
    EXPECT_EQ (juce::PopupMenu::dismissAllActiveMenus(), canShow);
    settle();
    EXPECT_EQ (gain.getHeldIndex(), -1);
    EXPECT_TRUE (points (gainLine).isEquivalentTo (before));
    EXPECT_FALSE (history().canUndo());
}

TEST_F (ShapeMenu, everyToolIsOneUndoStepThatBringsBackTheExactLine)
{
    pick (pitchLine, "Copy"); // the default pitch line: flat at 0.5
    const auto gainKind = lineShapes::kindOf (line (gainLine));
    struct Case
    {
        const char* item;
        std::function<juce::ValueTree (const juce::ValueTree&)> expected; // none: checked below
    } cases[] = {
        {"Reset", [] (auto&) { return defaultPoints (lineIds::gain); }},
        {"Paste", [&] (auto&) { return lineShapes::pasted (defaultPoints (lineIds::pitch), gainKind); }},
        {"Flip horizontally", [] (auto& l) { return lineShapes::flippedHorizontally (l); }},
        {"Flip vertically", [&] (auto& l) { return lineShapes::flippedVertically (l, gainKind); }},
        {"Ramp up", [] (auto& l) { return lineShapes::ramp (l, true); }},
        {"Ramp down", [] (auto& l) { return lineShapes::ramp (l, false); }},
        {"Triangle", [] (auto& l) { return lineShapes::triangle (l); }},
        {"8 steps", nullptr},
    };
    line (gainLine).replacePoints (gainDrawing);
    for (const auto& c : cases)
    {
        const auto before = points (gainLine);
        ASSERT_TRUE (before.isEquivalentTo (gainDrawing)) << c.item;
        ASSERT_FALSE (history().canUndo()) << c.item;

        pick (gainLine, c.item);
        const auto after = points (gainLine);
        if (c.expected)
        {
            EXPECT_TRUE (after.isEquivalentTo (c.expected (before))) << c.item << ":\n" << after.toXmlString();
        }
        else
        {
            EXPECT_EQ (after.getNumChildren(), 16) << c.item;
        }

        ASSERT_TRUE (history().undo()) << c.item;
        EXPECT_TRUE (points (gainLine).isEquivalentTo (before)) << c.item << ": undo brings back the old points";
        EXPECT_FALSE (history().canUndo()) << c.item << ": the tool was one step";
        ASSERT_TRUE (history().redo()) << c.item;
        EXPECT_TRUE (points (gainLine).isEquivalentTo (after)) << c.item;
        history().undo();
    }

    // A tool that would leave the line as it is adds no step.
    line (gainLine).replacePoints (defaultPoints (lineIds::gain));
    pick (gainLine, "Reset");
    EXPECT_FALSE (history().canUndo());
}

TEST_F (ShapeMenu, aLineCopiedUnderOneTabIsPastedUnderAnotherAsCopied)
{
    // Gain at 0.75 (+6 semitones on the pitch line) with an offset and a spread.
    const auto copied = lineOf (lineIds::gain, {{0, 0.75f, true, 0.4f, 0.2f}, {1, 0.75f, true, 0.4f, 0.2f}});
    line (gainLine).replacePoints (copied);
    pick (gainLine, "Copy");
    pick (gainLine, "Ramp up"); // later changes to the copied line do not reach the copy

    // Centred on row 5 + 0.25 x 90 = 27.5, the 2-pixel line covers row 27; the old line lay at 50.
    ASSERT_TRUE (drawsLineAt (pitchLine, 50));
    pick (pitchLine, "Paste");
    EXPECT_TRUE (
        points (pitchLine).isEquivalentTo (lineOf (lineIds::pitch, {{0, 0.75f, true, 0.4f, 0.2f}, {1, 0.75f, true, 0.4f, 0.2f}})))
        << points (pitchLine).toXmlString();
    torvane::testing::savePicture (torvane::testing::paint (control (pitchLine), juce::Colour (0xff303030)), "pasted-pitch-line");
    EXPECT_TRUE (drawsLineAt (pitchLine, 27)) << "drawn at once";
    EXPECT_FALSE (drawsLineAt (pitchLine, 50));

    // The position line has no spread to take.
    pick (positionLine, "Paste");
    EXPECT_TRUE (
        points (positionLine).isEquivalentTo (lineOf (lineIds::position, {{0, 0.75f, true, 0.4f}, {1, 0.75f, true, 0.4f}})))
        << points (positionLine).toXmlString();
}

TEST_F (ShapeMenu, theViewSwitchesAreTickedAndSwitchTheWindowsButtonsAndEveryLine)
{
    auto ticked = [&] (const juce::String& text)
    {
        const auto menu = control (pitchLine).createShapeMenu();
        const auto* item = findItem (menu, text);
        return item != nullptr && item->isTicked;
    };
    EXPECT_TRUE (ticked ("Show grain marks"));
    EXPECT_FALSE (ticked ("Snap to ticks (Alt inverts)"));

    pick (pitchLine, "Show grain marks");
    pick (gainLine, "Snap to ticks (Alt inverts)");
    EXPECT_EQ (processor.getLineViewSettings().get(), (LineViewOptions {false, true}));
    EXPECT_FALSE (editor->getGrainMarksButton().getToggleState());
    EXPECT_TRUE (editor->getSnapButton().getToggleState());
    for (int i = 0; i < TorvaneAudioProcessorEditor::numLines; ++i)
        EXPECT_FALSE (control (i).showsGrainMarks()) << i;
    EXPECT_FALSE (ticked ("Show grain marks"));
    EXPECT_TRUE (ticked ("Snap to ticks (Alt inverts)"));
    EXPECT_FALSE (history().canUndo()) << "a view switch is no edit of the sound";
}
