#pragma once

#include "editor/BackgroundPicture.h"
#include "editor/EditHistory.h"
#include "editor/FineSlider.h"
#include "editor/FocusFrame.h"
#include "editor/HistoryLoadView.h"
#include "editor/LFOController.h"
#include "editor/LineAreaGuide.h"
#include "editor/LineControl.h"
#include "editor/ParameterGestures.h"
#include "editor/PresetBar.h"
#include "editor/ScrollingWaveform.h"
#include "editor/TimelineMarkers.h"
#include "editor/WindowShape.h"
#include "editor/WindowSizeConstrainer.h"
#include "lookandfeel/CustomDial.h"
#include "lookandfeel/TabStyle.h"
#include "processor/TorvaneAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace torvane
{
// The plug-in window: a 640 x 480 picture with the dials, the two tab bars, the six line
// editors over the scrolling input, the LFO panels and the grain-window selector. The property
// tabs choose which line is shown, the modulation tabs which per-point amount the lines show and
// edit, and the Time button whether the timeline reads in seconds or in bars and beats. Those
// three choices are the window's own and start afresh with every window; everything else is
// the processor's, reached through the parameter tree, the line models and the line-view
// settings (the Grains and Snap buttons), which are saved with the project.
//
// The window can be resized from 640 x 480 to 1920 x 1440 at exactly 4:3. Every child lives in
// one content component laid out in 640 x 480 units and scaled as a whole, so the children's
// mouse handling and drawing never see the scale: text and paths draw as vectors at the
// window's real resolution, and the background picture comes at 2x for windows above 1x. The
// size is the processor's, so that it is saved with the state and the next window opens at it.
//
// Members are declared in the order that makes destruction safe: the look-and-feels first (so
// they outlive every control), the attachments after the controls they bind.
class TorvaneAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    public juce::FileDragAndDropTarget,
                                    private juce::ChangeListener
{
public:
    explicit TorvaneAudioProcessorEditor (TorvaneAudioProcessor&);
    ~TorvaneAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Ctrl+Z undoes the window's last step, Ctrl+Shift+Z and Ctrl+Y redo it (Cmd on a Mac),
    // whichever part of the window has the keyboard focus, or none. Tab walks the controls in
    // reading order; Up and Down nudge a focused dial or slider. Other keys are left to the host.
    bool keyPressed (const juce::KeyPress&) override;

    // A click anywhere in the window takes the keyboard focus to the window itself (a text box
    // being typed in keeps it): no control is left holding it unseen.
    void mouseDown (const juce::MouseEvent&) override;
    void parentHierarchyChanged() override;

    // Audio files dropped on the line area are loaded into the history. The framework offers a
    // drag to the component under the pointer and then to its parents, so the window hears of
    // drags over the line editors without them knowing; drops elsewhere are ignored.
    bool isInterestedInFileDrag (const juce::StringArray& files) override { return ! files.isEmpty(); }
    void fileDragEnter (const juce::StringArray& files, int x, int y) override { fileDragMove (files, x, y); }
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray&) override { historyLoadView.dragEnded(); }
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    static constexpr int numLines = EngineView::numLines;

    // The window's parts, for tests and for whoever drives the window from outside.
    juce::TabbedButtonBar& getPropertyTabs() noexcept { return propertyTabs; }
    juce::TabbedButtonBar& getModulationTabs() noexcept { return modulationTabs; }
    LineControl& getLineControl (int index) noexcept { return lineControls[static_cast<size_t> (index)]; }
    juce::Slider& getOffsetSlider (int index) noexcept { return offsetSliders[static_cast<size_t> (index)]; }
    juce::Slider& getGrainLengthSlider() noexcept { return grainLengthSlider; }
    juce::Slider& getGrainDensitySlider() noexcept { return grainDensitySlider; }
    juce::Slider& getDryGainSlider() noexcept { return dryGainSlider; }
    juce::Slider& getWetGainSlider() noexcept { return wetGainSlider; }
    juce::ComboBox& getWindowBox() noexcept { return windowBox; }
    LFOController& getLfoController (int n) noexcept { return n == 1 ? lfoController1 : lfoController2; }
    WindowShape& getWindowShape() noexcept { return windowShape; }
    ScrollingWaveform& getScrollingWaveform() noexcept { return scrollingWaveform; }
    TimelineMarkers& getTimelineMarkers() noexcept { return timelineMarkers; }
    juce::TextButton& getFreezeButton() noexcept { return freezeButton; }
    PresetBar& getPresetBar() noexcept { return presetBar; }
    HistoryLoadView& getHistoryLoadView() noexcept { return historyLoadView; }
    LineAreaGuide& getLineGuide() noexcept { return lineGuide; }
    juce::TextButton& getTimeButton() noexcept { return timeButton; }
    juce::TextButton& getGrainMarksButton() noexcept { return grainMarksButton; }
    juce::TextButton& getSnapButton() noexcept { return snapButton; }
    const juce::Image& getBackgroundImage() const noexcept { return background.getSingleSize(); }
    EditHistory& getEditHistory() noexcept { return history; }
    const juce::Image& getDoubleSizeBackgroundImage() const noexcept { return background.getDoubleSize(); }
    FocusFrame& getFocusFrame() noexcept { return focusFrame; }
    // Holds every child at the 640 x 480 layout and scales them to the window.
    juce::Component& getContent() noexcept { return content; }

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void showProperty (int tabIndex);
    void showModulation (int tabIndex);
    void rebuildWindowShape();
    void switchTimeline();
    void showLineViewSettings();

    void addControls();
    void addTabs();
    void styleControls();
    void attachControls();
    void setUpButtons();
    void describeControls();
    void placeChildren();
    void setUpKeyboardFocus();
    bool undoOrRedo (const juce::KeyPress&);
    bool nudgeFocusedSlider (const juce::KeyPress&);
    juce::RangedAudioParameter* parameterOf (juce::Slider&);

    // Keys that reach the window's top-level component while no part of the window has the
    // focus (after a text box closes, or a popup) still undo and redo.
    struct WindowKeys : juce::KeyListener
    {
        explicit WindowKeys (TorvaneAudioProcessorEditor& e) : editor (e) {}
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override;
        TorvaneAudioProcessorEditor& editor;
    };

    TorvaneAudioProcessor& processor;
    CustomDial customDial;
    TabStyle tabStyle;
    EditHistory history {processor.getEngineView()};
    LineClipboard lineClipboard;
    ParameterGestures parameterGestures {processor, history};
    WindowSizeConstrainer sizeConstrainer;
    juce::Component content;
    ScrollingWaveform scrollingWaveform {processor};
    juce::TabbedButtonBar propertyTabs {juce::TabbedButtonBar::TabsAtTop};
    juce::TabbedButtonBar modulationTabs {juce::TabbedButtonBar::TabsAtTop};
    std::array<LineControl, numLines> lineControls;
    TimelineMarkers timelineMarkers {processor};
    LineAreaGuide lineGuide;
    FineSlider grainLengthSlider, grainDensitySlider, wetGainSlider, dryGainSlider;
    std::array<FineSlider, numLines> offsetSliders;
    juce::ComboBox windowBox;
    LFOController lfoController1 {processor, 1};
    LFOController lfoController2 {processor, 2};
    WindowShape windowShape;
    juce::TextButton freezeButton, timeButton, grainMarksButton, snapButton;
    PresetBar presetBar {processor};
    HistoryLoadView historyLoadView {processor};
    std::unique_ptr<SliderAttachment> grainLengthAttachment, grainDensityAttachment, dryGainAttachment, wetGainAttachment;
    std::array<std::unique_ptr<SliderAttachment>, numLines> offsetAttachments;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> windowAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> freezeAttachment;
    BackgroundPicture background;
    juce::TooltipWindow tooltips {this, 500};
    FocusFrame focusFrame;
    WindowKeys windowKeys {*this};
    juce::Component::SafePointer<juce::Component> keysFrom;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvaneAudioProcessorEditor)
};
} // namespace torvane
