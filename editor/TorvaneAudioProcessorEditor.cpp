#include "editor/TorvaneAudioProcessorEditor.h"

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
        const char* name;
        juce::uint32 colour;
        const juce::Identifier& amount;
    };
    const std::array<ModulationTab, 4> modulationTabTable {{{"Offset", palette::accent, lineIds::offset},
                                                            {"Random", palette::random, lineIds::random},
                                                            {"LFO 1", palette::lfo1, lineIds::lfo1},
                                                            {"LFO 2", palette::lfo2, lineIds::lfo2}}};

    constexpr std::array<const char*, EngineView::numLines> propertyTabNames {"Position", "Gain",  "Pan",
                                                                              "Reverse",  "Pitch", "Feedback"};
    constexpr std::array<const char*, EngineView::numLines> offsetParameterIds {
        ids::positionOffset, ids::gainOffset, ids::panOffset, ids::reverseOffset, ids::pitchOffset, ids::feedbackOffset};

    const juce::Colour propertyTabColour {0xff181818};

    LineControl lineFor (TorvaneAudioProcessor& p, int index) { return {p, p.getEngineView().line (index)}; }

    static_assert (EditorSize {}.width() == editorLayout::width && EditorSize {}.height() == editorLayout::height,
                   "the smallest window shows the layout at one pixel per unit");
} // namespace

TorvaneAudioProcessorEditor::TorvaneAudioProcessorEditor (TorvaneAudioProcessor& p)
    : AudioProcessorEditor (p),
      processor (p), lineControls {lineFor (p, 0), lineFor (p, 1), lineFor (p, 2), lineFor (p, 3), lineFor (p, 4), lineFor (p, 5)}
{
    // Every child has its final bounds before anything else: the first window curve needs them.
    placeChildren();
    content.setInterceptsMouseClicks (false, true);
    addAndMakeVisible (content);
    setConstrainer (&sizeConstrainer);
    setResizable (true, true);
    const auto size = processor.getEditorSize();
    setSize (size.width(), size.height());

    addControls();
    addTabs();
    for (size_t i = 0; i < laws::windowNames.size(); ++i)
        windowBox.addItem (laws::windowNames[i], static_cast<int> (i) + 1);
    windowBox.onChange = [this] { rebuildWindowShape(); };
    styleControls();
    attachControls();
    setUpButtons();
    for (auto* slider : {&grainLengthSlider, &grainDensitySlider, &dryGainSlider, &wetGainSlider})
        slider->updateText();
    for (auto& slider : offsetSliders)
        slider.updateText();
    for (auto& line : lineControls)
    {
        line.setEditHistory (&history);
        line.setClipboard (&lineClipboard);
    }
    setWantsKeyboardFocus (true);

    // The tab bars' first messages arrive just after construction and show line 0 with the
    // offset amounts.
    propertyTabs.sendChangeMessage();
    modulationTabs.sendChangeMessage();
}

TorvaneAudioProcessorEditor::~TorvaneAudioProcessorEditor() = default;

void TorvaneAudioProcessorEditor::addControls()
{
    // The order of adding is the stacking order: the line editors lie over the waveform, the
    // markers and the Time button over the line editors.
    for (auto* child : std::initializer_list<juce::Component*> {
             &grainLengthSlider, &grainDensitySlider, &dryGainSlider, &wetGainSlider, &windowBox, &windowShape, &lfoController1,
             &lfoController2, &freezeButton, &propertyTabs, &modulationTabs, &scrollingWaveform})
        content.addAndMakeVisible (child);
    for (size_t i = 0; i < lineControls.size(); ++i)
    {
        content.addChildComponent (lineControls[i]);
        content.addChildComponent (offsetSliders[i]);
    }
    content.addAndMakeVisible (timelineMarkers);
    content.addAndMakeVisible (timeButton);
}

void TorvaneAudioProcessorEditor::addTabs()
{
    for (size_t i = 0; i < propertyTabNames.size(); ++i)
        propertyTabs.addTab (propertyTabNames[i], propertyTabColour, static_cast<int> (i));
    propertyTabs.addChangeListener (this);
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
    timeButton.setLookAndFeel (&customDial);
    propertyTabs.setLookAndFeel (&customDial);
    modulationTabs.setLookAndFeel (&tabStyle);

    for (auto* dial : {&grainLengthSlider, &grainDensitySlider, &dryGainSlider, &wetGainSlider})
    {
        dial->setSliderStyle (juce::Slider::RotaryVerticalDrag);
        dial->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 18);
    }
    for (auto& slider : offsetSliders)
    {
        slider.setSliderStyle (juce::Slider::LinearVertical);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    }
}

void TorvaneAudioProcessorEditor::attachControls()
{
    auto& tree = processor.getValueTreeState();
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

void TorvaneAudioProcessorEditor::setUpButtons()
{
    freezeButton.setName ("Freeze");
    freezeButton.setButtonText ("Freeze");
    freezeButton.setClickingTogglesState (true);

    timeButton.setName ("Time");
    timeButton.setButtonText ("Time");
    timeButton.setToggleState (false, juce::dontSendNotification);
    timeButton.setClickingTogglesState (true);
    timeButton.onClick = [this] { switchTimeline(); };
}

bool TorvaneAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    constexpr auto command = juce::ModifierKeys::commandModifier;
    constexpr auto shift = juce::ModifierKeys::shiftModifier;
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

void TorvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    background.draw (g, getLocalBounds());
    // The version in layout units, like the children.
    g.addTransform (juce::AffineTransform::scale (EditorSize::nearest (getWidth(), getHeight()).scale()));
    g.setColour (juce::Colours::white);
    g.setFont (11.0f);
    g.drawText ("v" JucePlugin_VersionString, editorLayout::versionText, juce::Justification::left, true);
}

void TorvaneAudioProcessorEditor::resized()
{
    // setSize does not ask the constrainer: a size set from outside is brought to a legal one here.
    const auto size = EditorSize::nearest (getWidth(), getHeight());
    if (getWidth() != size.width() || getHeight() != size.height())
    {
        setSize (size.width(), size.height());
        return;
    }
    content.setTransform (juce::AffineTransform::scale (size.scale()));
    processor.setEditorSize (size);
}

void TorvaneAudioProcessorEditor::placeChildren()
{
    namespace layout = editorLayout;
    content.setBounds (0, 0, layout::width, layout::height);
    scrollingWaveform.setBounds (layout::scrollingWaveform);
    propertyTabs.setBounds (layout::propertyTabs);
    modulationTabs.setBounds (layout::modulationTabs);
    for (auto& line : lineControls)
        line.setBounds (layout::lineControls);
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
}

void TorvaneAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &propertyTabs)
        showProperty (propertyTabs.getCurrentTabIndex());
    else
        showModulation (modulationTabs.getCurrentTabIndex());
}

void TorvaneAudioProcessorEditor::showProperty (int tabIndex)
{
    const auto shown = juce::isPositiveAndBelow (tabIndex, numLines) ? static_cast<size_t> (tabIndex) : 0;
    for (size_t i = 0; i < lineControls.size(); ++i)
    {
        lineControls[i].setVisible (i == shown);
        offsetSliders[i].setVisible (i == shown);
    }
}

void TorvaneAudioProcessorEditor::showModulation (int tabIndex)
{
    const auto valid = juce::isPositiveAndBelow (tabIndex, modulationTabs.getNumTabs());
    const auto colour = valid ? modulationTabs.getTabBackgroundColour (tabIndex) : juce::Colours::transparentBlack;
    const auto& amount = juce::isPositiveAndBelow (tabIndex, static_cast<int> (modulationTabTable.size()))
                             ? modulationTabTable[static_cast<size_t> (tabIndex)].amount
                             : lineIds::offset;
    for (auto& line : lineControls)
    {
        line.amountProperty = amount.toString();
        line.bandColour = colour.withMultipliedAlpha (0.5f);
        line.pointMoved();
    }
    scrollingWaveform.waveformColour = colour.darker (0.1f);
}

void TorvaneAudioProcessorEditor::rebuildWindowShape()
{
    windowShape.shapePath = windowShapeCurve (windowBox.getSelectedItemIndex(), windowShape.getWidth(), windowShape.getHeight());
    windowShape.repaint();
}

void TorvaneAudioProcessorEditor::switchTimeline()
{
    // No repaint here: the waveform under the line area repaints it within 33 ms.
    const auto beats = timeButton.getToggleState();
    timelineMarkers.showBeats = beats;
    timeButton.setButtonText (beats ? "Beats" : "Time");
    for (auto& line : lineControls)
        line.showBeats = beats;
}
} // namespace torvane
