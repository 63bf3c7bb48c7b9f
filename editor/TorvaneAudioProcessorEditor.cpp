/*
 * Builds and runs the plug-in window. The constructor places every child in one content component
 * at layout size, then adds, styles, binds to parameters, describes and wires the controls, and
 * finally prompts the two tab bars so that a line and an amount are shown. Tab changes and
 * line-view setting changes all come through one change callback, which shows a line, picks which
 * per-point amount the lines edit, or updates the Grains and Snap buttons. Keys go through
 * keyPressed for undo, redo, slider nudges and Tab entry, and a listener on the top-level
 * component keeps undo and redo working while nothing inside has the focus. resized turns any size
 * into a legal one, scales the content as a whole and stores the size in the processor.
 */
#include "editor/TorvaneAudioProcessorEditor.h"

#include "editor/ControlTooltips.h"
#include "editor/EditorLayout.h"
#include "editor/WindowShapeCurve.h"
#include "lookandfeel/Palette.h"
#include "modulation/LineIds.h"
#include "modulation/ParameterLaws.h"
#include "processor/Parameters.h"

namespace torvane
{
namespace
{
    // The modulation tabs: which per-point amount each one shows, and its colour.
    struct ModulationTab
    {
        // Tab label, read back later through the tab bar's getTabNames for tooltips and the line
        // guide.
        const char* name;
        // Packed ARGB value, turned into the tab's background colour; showModulation reads the
        // colour back from the tab bar rather than from here.
        juce::uint32 colour;
        // Held by reference, not copied; showModulation hands the chosen tab's identifier to every
        // line as the amount it shows and edits.
        const juce::Identifier& amount;
    };
    // Indexed by modulation tab: addTabs adds the tabs in this order, so tab i maps to entry i in
    // showModulation and describeControls.
    const std::array<ModulationTab, 4> modulationTabTable {{{"Offset", palette::accent, lineIds::offset},
                                                            {"Random", palette::random, lineIds::random},
                                                            {"LFO 1", palette::lfo1, lineIds::lfo1},
                                                            {"LFO 2", palette::lfo2, lineIds::lfo2}}};

    // Indexed by line number, in the same order as lineControls, offsetSliders and the property
    // tabs; the names also title the offset sliders' and lines' tooltips.
    constexpr std::array<const char*, EngineView::numLines> propertyTabNames {"Position", "Gain",  "Pan",
                                                                              "Reverse",  "Pitch", "Feedback"};
    // What each line sets, and what the top and bottom of the line area mean for it.
    constexpr std::array<const char*, EngineView::numLines> propertyMeanings {
        "where in the history grains start: top often, bottom never",
        "each grain's gain by where it starts: top 0 dB, bottom -inf",
        "each grain's place in the stereo field: top L, bottom R",
        "the chance that a grain plays backwards: top 100 %, bottom 0 %",
        "each grain's pitch: top +12 st, bottom -12 st",
        "how much of each grain feeds back into the history: top +99 %, bottom -99 %"};
    // The top and bottom of the line area, line by line.
    constexpr std::array<std::pair<const char*, const char*>, EngineView::numLines> propertyEnds {
        {{"often", "never"}, {"0 dB", "-inf"}, {"L", "R"}, {"100 %", "0 %"}, {"+12 st", "-12 st"}, {"+99 %", "-99 %"}}};
    // Follows modulationTabTable's order; describeControls pairs entry i with modulation tab i.
    constexpr std::array<const char*, 4> modulationMeanings {"the band shows how far the line's Offset slider moves each point",
                                                             "the band shows how far each grain's value is spread at random",
                                                             "the band shows how far LFO 1 moves each point",
                                                             "the band shows how far LFO 2 moves each point"};
    // Offset parameter of line i; attachControls and parameterOf both rely on this order matching
    // offsetSliders.
    constexpr std::array<const char*, EngineView::numLines> offsetParameterIds {
        ids::positionOffset, ids::gainOffset, ids::panOffset, ids::reverseOffset, ids::pitchOffset, ids::feedbackOffset};

    // Every property tab shares this one background colour, whereas each modulation tab has its
    // own.
    const juce::Colour propertyTabColour {0xff181818};

    // Makes the control for line index, bound to the processor and that line of the engine view;
    // the constructor fills lineControls with indices 0 to 5 through it.
    LineControl lineFor (TorvaneAudioProcessor& p, int index) { return {p, p.getEngineView().line (index)}; }

    // Fails the build unless a default EditorSize has exactly the layout's width and height, which
    // keeps placeChildren's unit coordinates and the smallest window in step.
    static_assert (EditorSize {}.width() == editorLayout::width && EditorSize {}.height() == editorLayout::height,
                   "the smallest window shows the layout at one pixel per unit");
} // namespace

TorvaneAudioProcessorEditor::TorvaneAudioProcessorEditor (TorvaneAudioProcessor& p)
    : AudioProcessorEditor (p),
      processor (p), lineControls {lineFor (p, 0), lineFor (p, 1), lineFor (p, 2), lineFor (p, 3), lineFor (p, 4), lineFor (p, 5)}
{
    // Every child has its final bounds before anything else: the first window curve needs them.
    placeChildren();
    // Content takes no clicks itself but passes them to its children, so a click on an empty part
    // of it reaches the editor beneath.
    content.setInterceptsMouseClicks (false, true);
    addAndMakeVisible (content);
    // The constrainer limits resizing by dragging; sizes set from code bypass it and are corrected
    // in resized.
    setConstrainer (&sizeConstrainer);
    setResizable (true, true);
    // Opens at the size the processor last stored; setSize runs resized, which sets the content's
    // scale.
    const auto size = processor.getEditorSize();
    setSize (size.width(), size.height());

    addControls();
    addTabs();
    // Item ids start at 1 because a ComboBox treats id 0 as no selection: id i + 1 stands for
    // windowNames[i].
    for (size_t i = 0; i < laws::windowNames.size(); ++i)
        windowBox.addItem (laws::windowNames[i], static_cast<int> (i) + 1);
    // Set before attachControls, so the attachment's first selection already redraws the curve.
    windowBox.onChange = [this] { rebuildWindowShape(); };
    styleControls();
    attachControls();
    setUpButtons();
    describeControls();
    // Refreshes each dial's shown text now that the attachments have set its value.
    for (auto* slider : {&grainLengthSlider, &grainDensitySlider, &dryGainSlider, &wetGainSlider})
        slider->updateText();
    for (auto& slider : offsetSliders)
        slider.updateText();
    for (auto& line : lineControls)
    {
        // All lines share one edit history and one clipboard, so undo spans every line and a line
        // copied on one tab can be pasted on another.
        line.setEditHistory (&history);
        line.setClipboard (&lineClipboard);
    }
    // Listened to so that any change to the settings, a restored project included, reaches the
    // Grains and Snap buttons; the destructor removes the listener.
    processor.getLineViewSettings().addChangeListener (this);
    // Shows the current settings at once, since the listener hears only later changes.
    showLineViewSettings();
    setWantsKeyboardFocus (true);
    // Runs after every control has been added, because it walks the content's children once to set
    // their focus flags.
    setUpKeyboardFocus();

    // The tab bars' first messages arrive just after construction and show line 0 with the
    // offset amounts.
    propertyTabs.sendChangeMessage();
    modulationTabs.sendChangeMessage();
}

// Undoes the registrations the window made on other objects: the settings listener, its mouse
// listener and the key listener on the top-level component.
TorvaneAudioProcessorEditor::~TorvaneAudioProcessorEditor()
{
    processor.getLineViewSettings().removeChangeListener (this);
    removeMouseListener (this);
    if (keysFrom != nullptr)
        keysFrom->removeKeyListener (&windowKeys);
}

void TorvaneAudioProcessorEditor::setUpKeyboardFocus()
{
    // Controls take the focus from Tab only, where the ring shows it; a click leaves it with the
    // window. Dials and sliders take it too, so Tab reaches every control.
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    // Recursive walk: tab buttons leave the Tab order; buttons, combo boxes and sliders join it
    // without a click grabbing the focus, and their insides are not visited; any other component
    // is searched further.
    std::function<void (juce::Component&)> visit = [&] (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            // Tested first because a TabBarButton is also a Button and would otherwise be made
            // focusable.
            if (dynamic_cast<juce::TabBarButton*> (child) != nullptr)
                child->setWantsKeyboardFocus (false);
            else if (dynamic_cast<juce::Button*> (child) != nullptr || dynamic_cast<juce::ComboBox*> (child) != nullptr ||
                     dynamic_cast<juce::Slider*> (child) != nullptr)
            {
                child->setWantsKeyboardFocus (true);
                child->setMouseClickGrabsKeyboardFocus (false);
                // Stops here so a slider's or combo box's own inner parts keep their settings.
                continue;
            }
            visit (*child);
        }
    };
    visit (content);
    // Added after the walk so the walk does not reach it, and last so it lies over every control.
    content.addAndMakeVisible (focusFrame);
    focusFrame.setBounds (content.getLocalBounds());
    // The true flag also delivers the children's mouse events here, so mouseDown hears clicks
    // anywhere in the window.
    addMouseListener (this, true);
}

void TorvaneAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    // eventComponent is the child actually clicked, since this listener hears every child;
    // isShowing keeps a hidden or detached window from taking the focus.
    if (dynamic_cast<juce::TextEditor*> (e.eventComponent) == nullptr && isShowing())
        grabKeyboardFocus();
}

// Moves the key listener to the new top-level component whenever the window is put into or taken
// out of a host window; it returns early when the top has not changed.
void TorvaneAudioProcessorEditor::parentHierarchyChanged()
{
    auto* top = getTopLevelComponent();
    if (top == keysFrom.getComponent())
        return;
    if (keysFrom != nullptr)
        keysFrom->removeKeyListener (&windowKeys);
    // When the editor is its own top-level component its keyPressed already receives the keys, so
    // no listener is added.
    keysFrom = top != this ? top : nullptr;
    if (keysFrom != nullptr)
        keysFrom->addKeyListener (&windowKeys);
}

bool TorvaneAudioProcessorEditor::WindowKeys::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Only while nothing inside the window has the focus: otherwise the key passes through the
    // window on its way up and has been answered there.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused != nullptr && (focused == &editor || editor.isParentOf (focused)))
        return false;
    // True only for the undo and redo keys, so every other key goes on to the host.
    return editor.undoOrRedo (key);
}

void TorvaneAudioProcessorEditor::fileDragMove (const juce::StringArray& files, int x, int y)
{
    // x and y are in the editor's space; getLocalPoint takes them through the content's scale into
    // the load view's layout units.
    historyLoadView.dragAt (files, historyLoadView.getLocalPoint (this, juce::Point<int> (x, y)));
}

void TorvaneAudioProcessorEditor::filesDropped (const juce::StringArray& files, int x, int y)
{
    // The same conversion as during the drag, so the drop lands where the drag was last shown.
    historyLoadView.drop (files, historyLoadView.getLocalPoint (this, juce::Point<int> (x, y)));
}

void TorvaneAudioProcessorEditor::addControls()
{
    // The order of adding is the stacking order: the line editors lie over the waveform, the
    // markers and the Time button over the line editors.
    for (auto* child : std::initializer_list<juce::Component*> {
             &grainLengthSlider, &grainDensitySlider, &dryGainSlider, &wetGainSlider, &windowBox, &windowShape, &lfoController1,
             &lfoController2, &freezeButton, &presetBar, &propertyTabs, &modulationTabs, &scrollingWaveform})
        content.addAndMakeVisible (child);
    // Lines and offset sliders are added hidden; showProperty makes the chosen index visible and
    // hides the rest.
    for (size_t i = 0; i < lineControls.size(); ++i)
    {
        content.addChildComponent (lineControls[i]);
        content.addChildComponent (offsetSliders[i]);
    }
    // The guide shares the line editors' bounds and is added after them, so it lies over them.
    content.addAndMakeVisible (lineGuide);
    content.addAndMakeVisible (timelineMarkers);
    content.addAndMakeVisible (grainMarksButton);
    content.addAndMakeVisible (snapButton);
    content.addAndMakeVisible (timeButton);
    // Added last, so it lies over everything, including the waveform whose bounds it shares.
    content.addAndMakeVisible (historyLoadView);
}

void TorvaneAudioProcessorEditor::addTabs()
{
    for (size_t i = 0; i < propertyTabNames.size(); ++i)
        propertyTabs.addTab (propertyTabNames[i], propertyTabColour, static_cast<int> (i));
    propertyTabs.addChangeListener (this);
    // The listener is added before the selection, so the selection's change message reaches the
    // editor.
    propertyTabs.setCurrentTabIndex (0, true);

    for (size_t i = 0; i < modulationTabTable.size(); ++i)
        modulationTabs.addTab (modulationTabTable[i].name, juce::Colour (modulationTabTable[i].colour), static_cast<int> (i));
    modulationTabs.addChangeListener (this);
    modulationTabs.setCurrentTabIndex (0, true);
}

void TorvaneAudioProcessorEditor::styleControls()
{
    for (auto* control : std::initializer_list<juce::Component*> {&grainLengthSlider, &grainDensitySlider, &dryGainSlider,
                                                                  &wetGainSlider, &windowBox, &freezeButton})
        control->setLookAndFeel (&customDial);
    for (auto& slider : offsetSliders)
        slider.setLookAndFeel (&customDial);
    for (auto* button : {&timeButton, &grainMarksButton, &snapButton})
        button->setLookAndFeel (&customDial);
    propertyTabs.setLookAndFeel (&customDial);
    presetBar.setLookAndFeel (&customDial);
    // Only the modulation tabs use tabStyle; the property tabs are drawn by customDial like the
    // other controls.
    modulationTabs.setLookAndFeel (&tabStyle);

    for (auto* dial : {&grainLengthSlider, &grainDensitySlider, &dryGainSlider, &wetGainSlider})
    {
        dial->setSliderStyle (juce::Slider::RotaryVerticalDrag);
        // The text box is editable (read-only false), so a value can be typed under each dial; the
        // box is 60 by 18 layout units.
        dial->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 18);
    }
    for (auto& slider : offsetSliders)
    {
        slider.setSliderStyle (juce::Slider::LinearVertical);
        // Offset sliders have no text box; their value shows in the popup set up in
        // describeControls.
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    }
}

void TorvaneAudioProcessorEditor::attachControls()
{
    auto& tree = processor.getValueTreeState();
    // Each attachment sets its control to the parameter's current value at once and keeps the two
    // in step both ways from then on.
    grainLengthAttachment = std::make_unique<SliderAttachment> (tree, ids::grainLength, grainLengthSlider);
    grainDensityAttachment = std::make_unique<SliderAttachment> (tree, ids::grainDensity, grainDensitySlider);
    dryGainAttachment = std::make_unique<SliderAttachment> (tree, ids::dryGain, dryGainSlider);
    wetGainAttachment = std::make_unique<SliderAttachment> (tree, ids::wetGain, wetGainSlider);
    // Selects the parameter's item at once and so draws the first window curve.
    windowAttachment =
        std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (tree, ids::grainWindow, windowBox);
    freezeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, ids::freeze, freezeButton);
    for (size_t i = 0; i < offsetSliders.size(); ++i)
        offsetAttachments[i] = std::make_unique<SliderAttachment> (tree, offsetParameterIds[i], offsetSliders[i]);
}

void TorvaneAudioProcessorEditor::describeControls()
{
    using tooltips::describe;
    describe (grainLengthSlider, "Grain Length", juce::String ("How long each grain plays. ") + tooltips::dialGestures);
    describe (grainDensitySlider, "Grain Density",
              juce::String ("How many grains start per grain length: how thickly they overlap. ") + tooltips::dialGestures);
    describe (dryGainSlider, "Dry Gain", juce::String ("The input passed straight through. ") + tooltips::dialGestures);
    describe (wetGainSlider, "Wet Gain", juce::String ("The level of the grains. ") + tooltips::dialGestures);
    for (size_t i = 0; i < offsetSliders.size(); ++i)
    {
        const juce::String property = propertyTabNames[i];
        describe (offsetSliders[i], property + " Offset",
                  "Moves the " + property.toLowerCase() + " line by each point's Offset amount. " + tooltips::sliderGestures);
        // The value shows beside the slider while it is dragged or hovered.
        offsetSliders[i].setPopupDisplayEnabled (true, true, &content, 1500);
    }
    describe (windowBox, "Grain Window",
              "The envelope that shapes every grain. Click to choose, or Tab to it and use the arrow keys.");
    describe (freezeButton, "Freeze",
              "Holds the ten seconds of history: the grains keep playing from it while new input passes only dry. Click to "
              "switch, or Tab to it and press Space.");
    timeButton.setTooltip ("Timeline: seconds or bars and beats of the host's tempo. Click to switch.");
    describe (grainMarksButton, "Grain marks",
              "Shows the grains playing now as marks on the line: where each one reads, how loud, which side. Click to "
              "switch; the line's right-click menu has it too. Saved with the project.");
    describe (snapButton, "Snap",
              "A dragged point snaps to the timeline's ticks (seconds, or beats in beats mode). Alt-drag does the "
              "opposite: it snaps while Snap is off and moves freely while Snap is on. Saved with the project.");
    // Each line's tooltip names its property and what the top and bottom of the area mean, from
    // propertyMeanings[i].
    for (size_t i = 0; i < lineControls.size(); ++i)
        lineControls[i].setTooltip (
            juce::String (propertyTabNames[i]) + " line: " + propertyMeanings[i] +
            ".\nDouble-click adds a point or deletes one; drag a point or a segment to move it (Ctrl: fine). "
            "Shift-drag sets the amount of the chosen Mod Depth tab, Shift-double-click resets it. Alt-drag snaps to "
            "the timeline's ticks (with Snap on, it moves freely). Rest on a point to read its time and value. "
            "Right-click for shapes, copy and paste, grain marks and Snap.\nDrop a WAV, AIFF or FLAC file here "
            "to granulate it (or choose Load audio... in the preset menu).");
    // Tab button i was added as property i in addTabs, so the same index picks its name and
    // meaning.
    for (int i = 0; i < propertyTabs.getNumTabs(); ++i)
        propertyTabs.getTabButton (i)->setTooltip (juce::String (propertyTabNames[static_cast<size_t> (i)]) +
                                                   " line: " + propertyMeanings[static_cast<size_t> (i)]);
    for (int i = 0; i < modulationTabs.getNumTabs(); ++i)
        modulationTabs.getTabButton (i)->setTooltip (
            modulationTabs.getTabNames()[i] + ": " + modulationMeanings[static_cast<size_t> (i)] +
            ". Shift-drag a point or a segment to set it, Shift-double-click to reset it.");
}

void TorvaneAudioProcessorEditor::setUpButtons()
{
    freezeButton.setName ("Freeze");
    freezeButton.setButtonText ("Freeze");
    freezeButton.setClickingTogglesState (true);

    timeButton.setName ("Time");
    timeButton.setButtonText ("Time");
    // The timeline starts in seconds with every new window; set quietly, and before onClick
    // exists, so switchTimeline does not run now.
    timeButton.setToggleState (false, juce::dontSendNotification);
    timeButton.setClickingTogglesState (true);
    // With clicking toggling the state, the toggle happens before onClick, so switchTimeline reads
    // the new state.
    timeButton.onClick = [this] { switchTimeline(); };

    // The preset menu's Load audio item opens the load view's file chooser.
    presetBar.onLoadAudio = [this] { historyLoadView.chooseFile(); };

    // The view switches are the processor's: a click changes them there, and the buttons (and
    // the lines) follow whatever changes them, a restored project too.
    grainMarksButton.setName ("Grains");
    grainMarksButton.setButtonText ("Grains");
    snapButton.setName ("Snap");
    snapButton.setButtonText ("Snap");
    for (auto* button : {&grainMarksButton, &snapButton})
    {
        button->setClickingTogglesState (true);
        // Either button writes both states together, so a click on one never loses the other's
        // setting.
        button->onClick = [this] {
            processor.getLineViewSettings().set ({grainMarksButton.getToggleState(), snapButton.getToggleState()});
        };
    }
}

void TorvaneAudioProcessorEditor::showLineViewSettings()
{
    const auto options = processor.getLineViewSettings().get();
    // Set quietly so no click handler runs and nothing is written back to the settings.
    grainMarksButton.setToggleState (options.showGrainMarks, juce::dontSendNotification);
    snapButton.setToggleState (options.snapToTicks, juce::dontSendNotification);
    // Quietly set, the buttons tell no one; their tooltips show the new state all the same.
    for (auto* button : {&grainMarksButton, &snapButton})
        if (button->onStateChange != nullptr)
            button->onStateChange();
}

bool TorvaneAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // Undo and redo are checked first, so they work whichever child passed the key up; a nudge
    // acts only when the focused slider has a known parameter.
    if (undoOrRedo (key) || nudgeFocusedSlider (key))
        return true;

    // Tab from the window itself enters its controls; from a control the framework moves on.
    if (key.isKeyCode (juce::KeyPress::tabKey) && hasKeyboardFocus (false))
        if (auto traverser = createKeyboardFocusTraverser())
        {
            auto all = traverser->getAllComponents (this);
            if (! all.empty())
                (key.getModifiers().isShiftDown() ? all.back() : all.front())->grabKeyboardFocus();
            // Taken even when no control can be focused, so the host does not also act on the Tab.
            return true;
        }
    return false;
}

bool TorvaneAudioProcessorEditor::undoOrRedo (const juce::KeyPress& key)
{
    constexpr auto command = juce::ModifierKeys::commandModifier;
    constexpr auto shift = juce::ModifierKeys::shiftModifier;
    // KeyPress equality compares the key code and the exact modifiers, so Ctrl+Shift+Z does not
    // count as undo.
    const bool undo = key == juce::KeyPress ('z', command, 0);
    const bool redo = key == juce::KeyPress ('z', command | shift, 0) || key == juce::KeyPress ('y', command, 0);
    if (! undo && ! redo)
        return false;

    // A drag in progress ends here and becomes the step an undo takes back.
    for (auto& line : lineControls)
        line.endPress();
    if (undo)
        history.undo();
    else
        history.redo();
    return true;
}

bool TorvaneAudioProcessorEditor::nudgeFocusedSlider (const juce::KeyPress& key)
{
    auto* slider = dynamic_cast<juce::Slider*> (juce::Component::getCurrentlyFocusedComponent());
    const bool up = key.isKeyCode (juce::KeyPress::upKey) || key.isKeyCode (juce::KeyPress::rightKey);
    const bool down = key.isKeyCode (juce::KeyPress::downKey) || key.isKeyCode (juce::KeyPress::leftKey);
    // Sliders without a known parameter, and keys other than the four arrows, fall through to the
    // caller.
    auto* parameter = slider != nullptr ? parameterOf (*slider) : nullptr;
    if (parameter == nullptr || (! up && ! down))
        return false;
    // A hundredth of the range a press (a thousandth with Shift), at least one step of a stepped
    // one; a whole gesture, so that it is one undo step.
    const auto range = slider->getRange();
    const double fraction = key.getModifiers().isShiftDown() ? 0.001 : 0.01;
    // For a range of 0 to 100 with interval 0, a press moves by 1 and with Shift by 0.1; with an
    // interval of 5 the step is 5 either way.
    const double step = juce::jmax (slider->getInterval(), range.getLength() * fraction);
    // Clipped, so a press at either end leaves the value at that end.
    const auto value = range.clipValue (slider->getValue() + (up ? step : -step));
    parameter->beginChangeGesture();
    // Sets the parameter rather than the slider: the attachment moves the slider, and the host
    // sees one gesture for the press.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (static_cast<float> (value)));
    parameter->endChangeGesture();
    return true;
}

juce::RangedAudioParameter* TorvaneAudioProcessorEditor::parameterOf (juce::Slider& slider)
{
    auto& tree = processor.getValueTreeState();
    // Rebuilt on each call from every slider that is bound to a parameter, then matched by
    // address; a slider not in the list gives null.
    std::vector<std::pair<juce::Slider*, juce::String>> sliders {{&grainLengthSlider, ids::grainLength},
                                                                 {&grainDensitySlider, ids::grainDensity},
                                                                 {&dryGainSlider, ids::dryGain},
                                                                 {&wetGainSlider, ids::wetGain}};
    for (size_t i = 0; i < offsetSliders.size(); ++i)
        sliders.push_back ({&offsetSliders[i], offsetParameterIds[i]});
    for (int n = 1; n <= 2; ++n)
    {
        auto& panel = getLfoController (n);
        // Each LFO panel adds four sliders, with ids built by ids::lfo from the panel number and a
        // name.
        sliders.push_back ({&panel.getRateSlider(), ids::lfo (n, "rate")});
        sliders.push_back ({&panel.getSyncRateSlider(), ids::lfo (n, "syncRate")});
        sliders.push_back ({&panel.getPhaseSlider(), ids::lfo (n, "phase")});
        sliders.push_back ({&panel.getWaveformSlider(), ids::lfo (n, "waveform")});
    }
    for (const auto& [candidate, id] : sliders)
        if (candidate == &slider)
            return tree.getParameter (id);
    return nullptr;
}

void TorvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The background fills the window in real pixels, before the scale is applied.
    background.draw (g, getLocalBounds());
    // The version in layout units, like the children.
    g.addTransform (juce::AffineTransform::scale (EditorSize::nearest (getWidth(), getHeight()).scale()));
    g.setColour (juce::Colours::white);
    g.setFont (11.0f);
    // JucePlugin_VersionString is a string literal, joined to "v" at compile time.
    g.drawText ("v" JucePlugin_VersionString, editorLayout::versionText, juce::Justification::left, true);
}

void TorvaneAudioProcessorEditor::resized()
{
    // setSize does not ask the constrainer: a size set from outside is brought to a legal one here.
    const auto size = EditorSize::nearest (getWidth(), getHeight());
    if (getWidth() != size.width() || getHeight() != size.height())
    {
        // setSize calls resized again, which then finds a legal size and goes on; the return keeps
        // this call from scaling to the size being replaced.
        setSize (size.width(), size.height());
        return;
    }
    // Only the transform changes; the children keep the layout-unit bounds that placeChildren gave
    // them.
    content.setTransform (juce::AffineTransform::scale (size.scale()));
    // Stored so the next window opens at this size and the project saves it.
    processor.setEditorSize (size);
}

void TorvaneAudioProcessorEditor::placeChildren()
{
    namespace layout = editorLayout;
    // content always keeps the layout size; its transform alone fits it to the window.
    content.setBounds (0, 0, layout::width, layout::height);
    scrollingWaveform.setBounds (layout::scrollingWaveform);
    propertyTabs.setBounds (layout::propertyTabs);
    modulationTabs.setBounds (layout::modulationTabs);
    for (auto& line : lineControls)
        line.setBounds (layout::lineControls);
    lineGuide.setBounds (layout::lineControls);
    timelineMarkers.setBounds (layout::timelineMarkers);
    grainLengthSlider.setBounds (layout::grainLengthDial);
    grainDensitySlider.setBounds (layout::grainDensityDial);
    wetGainSlider.setBounds (layout::wetGainDial);
    dryGainSlider.setBounds (layout::dryGainDial);
    for (auto& slider : offsetSliders)
        slider.setBounds (layout::offsetSliders);
    windowBox.setBounds (layout::windowBox);
    lfoController1.setBounds (layout::lfoPanel1);
    lfoController2.setBounds (layout::lfoPanel2);
    windowShape.setBounds (layout::windowShape);
    freezeButton.setBounds (layout::freezeButton);
    timeButton.setBounds (layout::timeButton);
    grainMarksButton.setBounds (layout::grainMarksButton);
    snapButton.setBounds (layout::snapButton);
    presetBar.setBounds (layout::presetBar);
    // The load view covers the waveform area exactly.
    historyLoadView.setBounds (layout::scrollingWaveform);
}

void TorvaneAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Any other source is taken to be the line-view settings, the only other broadcaster the
    // constructor listens to.
    if (source == &propertyTabs)
        showProperty (propertyTabs.getCurrentTabIndex());
    else if (source == &modulationTabs)
        showModulation (modulationTabs.getCurrentTabIndex());
    else
        showLineViewSettings();
}

void TorvaneAudioProcessorEditor::showProperty (int tabIndex)
{
    const auto shown = juce::isPositiveAndBelow (tabIndex, numLines) ? static_cast<size_t> (tabIndex) : 0;
    for (size_t i = 0; i < lineControls.size(); ++i)
    {
        lineControls[i].setVisible (i == shown);
        offsetSliders[i].setVisible (i == shown);
    }
    // The guide labels the ends of the shown line's area from propertyEnds: for Pitch (index 4),
    // "+12 st" at the top and "-12 st" at the bottom.
    lineGuide.showLine (processor.getEngineView().line (static_cast<int> (shown)), propertyEnds[shown].first,
                        propertyEnds[shown].second);
}

void TorvaneAudioProcessorEditor::showModulation (int tabIndex)
{
    // With an invalid index the band is transparent and the lines fall back to the offset amount.
    const auto valid = juce::isPositiveAndBelow (tabIndex, modulationTabs.getNumTabs());
    const auto colour = valid ? modulationTabs.getTabBackgroundColour (tabIndex) : juce::Colours::transparentBlack;
    const auto& amount = juce::isPositiveAndBelow (tabIndex, static_cast<int> (modulationTabTable.size()))
                             ? modulationTabTable[static_cast<size_t> (tabIndex)].amount
                             : lineIds::offset;
    for (auto& line : lineControls)
    {
        line.amountProperty = amount.toString();
        // The band is drawn at half the tab colour's alpha.
        line.bandColour = colour.withMultipliedAlpha (0.5f);
        line.pointMoved();
    }
    // The input behind the lines in a dim shade of the tab's colour: the band drawn over it in
    // the tab's own colour stands out even where loud input fills the panel.
    scrollingWaveform.waveformColour = colour.withMultipliedSaturation (0.5f).darker (2.0f);
    // An empty name is passed when the index is invalid.
    lineGuide.showAmount (amount, valid ? modulationTabs.getTabNames()[tabIndex] : juce::String());
}

void TorvaneAudioProcessorEditor::rebuildWindowShape()
{
    // The selected index counts from 0, one below the item id, so it is the position in
    // windowNames; the curve is built at the shape's current size.
    windowShape.shapePath = windowShapeCurve (windowBox.getSelectedItemIndex(), windowShape.getWidth(), windowShape.getHeight());
    windowShape.repaint();
}

void TorvaneAudioProcessorEditor::switchTimeline()
{
    // No repaint here: the waveform under the line area repaints it within 33 ms.
    const auto beats = timeButton.getToggleState();
    // The markers and every line, hidden ones included, switch together, so changing property tab
    // keeps the same timeline.
    timelineMarkers.showBeats = beats;
    timeButton.setButtonText (beats ? "Beats" : "Time");
    for (auto& line : lineControls)
        line.showBeats = beats;
}
} // namespace torvane
