/*
 * Shows and changes the current preset. Presets come from the factory bank, loaded by program
 * number, and from the user folder, loaded from file. choices() puts both in the order that step()
 * walks, and createMenu() lists both together with the save, delete and load-audio items. Loading
 * and saving go through the processor and then refresh the name, which a timer also refreshes
 * every 250 ms while the bar is showing. Saving and deleting first ask the user through an
 * asynchronous dialog.
 */
#include "editor/PresetBar.h"

#include "processor/FactoryPresets.h"
#include "processor/PresetFile.h"
#include "processor/StateReader.h"

namespace torvane
{
namespace
{
    // Factory IDs are 1 plus the bank index and user IDs count up from 200000, so the ranges stay
    // apart from the fixed items while the bank holds fewer than 99,999 presets; JUCE menu IDs
    // must not be 0.
    constexpr int saveAsId = 100000, deleteId = 100001, loadAudioId = 100002, firstUserId = 200000, firstFactoryId = 1;
    constexpr int refreshMs = 250;
} // namespace

PresetBar::PresetBar (TorvaneAudioProcessor& p) : processor (p)
{
    for (auto* button : {&previousButton, &nameButton, &nextButton})
        addAndMakeVisible (button);
    previousButton.setTooltip ("Previous preset");
    nextButton.setTooltip ("Next preset");
    nameButton.setTooltip ("Presets: click for the factory bank by category, your own presets, Save as... and Delete, "
                           "and Load audio... to granulate a file");
    previousButton.onClick = [this] { step (-1); };
    nextButton.onClick = [this] { step (1); };
    // The menu is built afresh on every click, so the user folder is read again each time; it
    // opens asynchronously and does not block.
    nameButton.onClick = [this] { createMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&nameButton)); };
    // Sets the name at once rather than waiting for the first timer tick.
    refresh();
}

PresetBar::~PresetBar() = default;

void PresetBar::resized()
{
    auto area = getLocalBounds();
    previousButton.setBounds (area.removeFromLeft (22));
    nextButton.setBounds (area.removeFromRight (22));
    nameButton.setBounds (area.reduced (3, 0));
}

// Called by the ShowingWatcher member when the bar's showing state changes.
void PresetBar::showingChanged()
{
    // Edits show in the name within a quarter second, only while the window is on screen.
    if (isShowing())
        startTimer (refreshMs);
    else
        stopTimer();
}

void PresetBar::refresh()
{
    // An empty name shows as "(no preset)", and an edited preset gets " *" after it.
    const auto text = processor.getPresetName().isEmpty() ? juce::String ("(no preset)") : processor.getPresetName();
    const auto shown = processor.isPresetEdited() ? text + " *" : text;
    // The text is only set when it differs, so the timer's ticks do not relabel the button for
    // nothing.
    if (nameButton.getButtonText() != shown)
        nameButton.setButtonText (shown);
}

// Factory presets come first in bank order, then the usable user files; unusable files are left
// out, so a step never lands on one.
std::vector<PresetBar::Choice> PresetBar::choices()
{
    std::vector<Choice> all;
    const auto& bank = factoryPresets();
    for (size_t i = 0; i < bank.size(); ++i)
        all.push_back ({bank[i].name, static_cast<int> (i), {}});
    for (const auto& entry : userPresets::list (userFolder))
        if (entry.state.isValid())
            all.push_back ({entry.name, -1, entry.file});
    return all;
}

juce::PopupMenu PresetBar::createMenu()
{
    juce::PopupMenu menu;
    const auto& bank = factoryPresets();
    const auto current = processor.getPresetName();
    const int currentProgram = processor.getCurrentProgram();
    // Categories appear in the order of their first preset in the bank.
    juce::StringArray categories;
    for (const auto& preset : bank)
        categories.addIfNotAlreadyThere (preset.category);
    for (const auto& category : categories)
    {
        juce::PopupMenu sub;
        // A factory item is ticked only when both the name and the program number match the
        // processor's.
        for (size_t i = 0; i < bank.size(); ++i)
            if (bank[i].category == category)
                sub.addItem (juce::PopupMenu::Item (bank[i].name)
                                 .setID (firstFactoryId + static_cast<int> (i))
                                 .setTicked (bank[i].name == current && currentProgram == static_cast<int> (i))
                                 .setAction (
                                     [this, i] {
                                         // The action captures the bank index and reads the name
                                         // from the bank when it is clicked.
                                         load ({factoryPresets()[i].name, static_cast<int> (i), {}});
                                     }));
        menu.addSubMenu (category, sub);
    }

    menu.addSectionHeader ("User presets");
    const auto user = userPresets::list (userFolder);
    if (user.empty())
        menu.addItem (juce::PopupMenu::Item ("(none yet: Save as... adds one)").setEnabled (false));
    int id = firstUserId;
    bool currentIsUser = false;
    for (const auto& entry : user)
    {
        const bool usable = entry.state.isValid();
        // The current entry needs a usable file, the same name, and the processor on a user
        // preset; any match enables Delete below.
        const bool isCurrent = usable && entry.name == current && processor.isUserPreset();
        currentIsUser = currentIsUser || isCurrent;
        // An unusable file stays visible with its problem, disabled and without an action.
        auto item = juce::PopupMenu::Item (usable ? entry.name : entry.name + " (unusable: " + entry.problem + ")")
                        .setID (id++)
                        .setEnabled (usable)
                        .setTicked (isCurrent);
        if (usable)
            item.setAction ([this, entry] { load ({entry.name, -1, entry.file}); });
        menu.addItem (item);
    }
    menu.addSeparator();
    menu.addItem (juce::PopupMenu::Item ("Save as...").setID (saveAsId).setAction ([this] { askForName(); }));
    menu.addItem (
        juce::PopupMenu::Item ("Delete").setID (deleteId).setEnabled (currentIsUser).setAction ([this] { confirmDelete(); }));
    menu.addSeparator();
    // Disabled without a callback; the action checks again because the callback could be cleared
    // while the menu is open.
    menu.addItem (juce::PopupMenu::Item ("Load audio...")
                      .setID (loadAudioId)
                      .setEnabled (onLoadAudio != nullptr)
                      .setAction (
                          [this]
                          {
                              if (onLoadAudio != nullptr)
                                  onLoadAudio();
                          }));
    return menu;
}

// A factory choice always counts as loaded; a user file counts only if it reads as valid and the
// processor accepts it.
void PresetBar::load (const Choice& choice)
{
    bool loaded = false;
    if (choice.program >= 0)
    {
        processor.setCurrentProgram (choice.program);
        loaded = true;
    }
    else
    {
        // Read again at the moment of loading: the file may have changed since the menu opened.
        const auto read = presetFile::fromFile (choice.file);
        loaded = read.state.isValid() && processor.loadPreset (read.state, choice.name, -1);
    }
    refresh();
    // The name is refreshed even after a failed load, but onPresetLoaded runs only after a
    // success.
    if (loaded && onPresetLoaded != nullptr)
        onPresetLoaded();
}

void PresetBar::step (int delta)
{
    const auto all = choices();
    if (all.empty())
        return;
    int index = -1;
    // A factory entry matches only while the processor is not on a user preset and its program
    // matches; a user entry matches only while it is. The last match wins.
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].name == processor.getPresetName() &&
            (all[i].program >= 0 ? all[i].program == processor.getCurrentProgram() && ! processor.isUserPreset()
                                 : processor.isUserPreset()))
            index = static_cast<int> (i);
    const int count = static_cast<int> (all.size());
    // Without a match, next goes to the first entry and previous to the last; otherwise it wraps,
    // so with five entries, index 0 and delta -1 give (0 - 1 + 5) % 5 = 4.
    const int next = index < 0 ? (delta > 0 ? 0 : count - 1) : (index + delta + count) % count;
    load (all[static_cast<size_t> (next)]);
}

bool PresetBar::saveAs (const juce::String& name)
{
    juce::MemoryBlock data;
    processor.getStateInformation (data);
    // The state is taken the way a host would save it and parsed back into a tree, so the preset
    // holds exactly what the processor writes.
    auto state = stateReader::fromBinary (data.getData(), static_cast<int> (data.getSize())).tree;
    // A preset carries the sound, not the window or where it came from.
    for (const char* property : {"editorWidth", "editorHeight", "preset", "presetEdited"})
        state.removeProperty (property, nullptr);
    const auto file = userPresets::save (name, state, userFolder);
    // A default File means the save failed.
    if (file == juce::File())
        return false;
    // Loads the saved state under the file's base name, so the bar names the file as written.
    processor.loadPreset (state, file.getFileNameWithoutExtension(), -1);
    refresh();
    return true;
}

bool PresetBar::deleteCurrent()
{
    if (! processor.isUserPreset())
        return false;
    // Only a user preset can be deleted; the path is built from the current name made legal as a
    // file name, plus ".xml". Nothing is refreshed here.
    const auto file = userFolder.getChildFile (juce::File::createLegalFileName (processor.getPresetName()) + ".xml");
    return userPresets::remove (file);
}

void PresetBar::askForName()
{
    // The member owns the dialog, so it lives until the callback resets it.
    dialog =
        std::make_unique<juce::AlertWindow> ("Save preset", "Name of the new preset:", juce::MessageBoxIconType::NoIcon, this);
    dialog->addTextEditor ("name", processor.getPresetName());
    dialog->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    dialog->enterModalState (true, juce::ModalCallbackFunction::create (
                                       [this] (int result)
                                       {
                                           // The text must be read before reset() destroys the
                                           // window that holds it.
                                           const auto name = dialog->getTextEditorContents ("name");
                                           dialog.reset();
                                           if (result == 1)
                                               saveAs (name);
                                       }));
}

void PresetBar::confirmDelete()
{
    const auto name = processor.getPresetName();
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, "Delete preset",
                                        "Delete the preset \"" + name + "\"? Its file is removed.", "Delete", "Cancel", this,
                                        juce::ModalCallbackFunction::create (
                                            [this] (int result)
                                            {
                                                // The OK button gives 1 and Cancel 0; deleteCurrent
                                                // uses the preset current when the button is
                                                // pressed.
                                                if (result != 0)
                                                    deleteCurrent();
                                            }));
}
} // namespace torvane
