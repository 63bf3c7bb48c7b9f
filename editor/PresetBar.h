#pragma once

#include "editor/ShowingWatcher.h"
#include "processor/TorvaneAudioProcessor.h"
#include "processor/UserPresets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace torvane
{
// The preset box in the window's header: the current preset's name (with " *" once the
// settings differ from it), previous and next buttons, and a menu of the factory bank by
// category and of the user's presets, with "Save as..." and "Delete" for the user's own.
// The user's folder is read afresh whenever the menu opens or a step is taken, so presets
// saved by another window or by hand show up; unusable files are listed, greyed, with the reason.
// The menu also holds "Load audio...", which loads a file into the history.
class PresetBar : public juce::Component, private juce::Timer
{
public:
    explicit PresetBar (TorvaneAudioProcessor& processor);
    ~PresetBar() override;

    void resized() override;

    // Called after a preset has been loaded (to refresh what depends on the whole state).
    std::function<void()> onPresetLoaded;
    // The menu's "Load audio..." item: granulate a file (the window opens its chooser).
    std::function<void()> onLoadAudio;

    // The menu the name button opens; public for tests.
    juce::PopupMenu createMenu();
    void step (int delta); // previous (-1) or next (+1) preset, in the menu's order
    bool saveAs (const juce::String& name);
    bool deleteCurrent();
    void refresh(); // the name and its edit mark, from the processor

    juce::TextButton& getNameButton() noexcept { return nameButton; }
    juce::TextButton& getPreviousButton() noexcept { return previousButton; }
    juce::TextButton& getNextButton() noexcept { return nextButton; }

    // Where the user's presets are kept; tests point it at a folder of their own.
    juce::File userFolder = userPresets::folder();

private:
    // One entry of the menu's order: a factory preset (program >= 0) or a usable user file.
    struct Choice
    {
        juce::String name;
        int program = -1;
        juce::File file;
    };
    std::vector<Choice> choices();
    void load (const Choice&);
    void askForName();
    void confirmDelete();
    void timerCallback() override { refresh(); }
    void showingChanged();

    TorvaneAudioProcessor& processor;
    juce::TextButton previousButton {"<"}, nameButton, nextButton {">"};
    std::unique_ptr<juce::AlertWindow> dialog;
    ShowingWatcher showingWatcher {*this, [this] { showingChanged(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};
} // namespace torvane
