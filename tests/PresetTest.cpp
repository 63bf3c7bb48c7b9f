// The factory bank, the user's presets and the host's programs.

#include "modulation/LineIds.h"
#include "processor/FactoryPresets.h"
#include "processor/StateReader.h"
#include "processor/TorvaneAudioProcessor.h"
#include "processor/UserPresets.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace torvane;

namespace
{
// Walks every point of every child of "lines" and returns true at the first point with a non-zero
// lfo1 or lfo2 amount. A point without the property reads as 0.0, so it counts as unmodulated.
bool hasModulation (const juce::ValueTree& state)
{
    for (const auto& line : state.getChildWithName ("lines"))
        for (const auto& point : line)
            for (const auto& amount : {lineIds::lfo1, lineIds::lfo2})
                if (static_cast<double> (point.getProperty (amount, 0.0)) != 0.0)
                    return true;
    return false;
}

// Finds the child whose "id" equals id and reads its "value". That value is in the parameter's own
// range, which is why the callers convert normalised values before comparing.
float savedValue (const juce::ValueTree& state, const juce::String& id)
{
    return static_cast<float> (state.getChildWithProperty ("id", id).getProperty ("value"));
}

// The TemporaryFile only supplies a unique path. A directory is created there and deleted with its
// contents at scope end, so each test lists only its own files.
struct TempFolder
{
    juce::TemporaryFile temp;
    // This must be declared after temp: members initialise in declaration order, and this one
    // reads temp's file.
    juce::File folder = temp.getFile();
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }
};
} // namespace

TEST (FactoryPresets, aBankOfNamedDescribedPresetsHalfOfThemModulated)
{
    const auto& bank = factoryPresets();
    // ASSERT rather than EXPECT, because front() below needs a non-empty bank.
    ASSERT_GE (bank.size(), 17u); // "Init" and at least 16 sounds
    EXPECT_EQ (bank.front().name, "Init");
    juce::StringArray names;
    size_t modulated = 0;
    for (const auto& preset : bank)
    {
        SCOPED_TRACE (preset.name);
        EXPECT_TRUE (preset.name.isNotEmpty() && preset.category.isNotEmpty() && preset.description.isNotEmpty());
        EXPECT_FALSE (preset.name.containsAnyOf ("\"\\<>")); // hosts write names into their own files
        // The second argument ignores case, so "Pad" and "pad" would count as duplicates.
        EXPECT_FALSE (names.contains (preset.name, true));
        names.add (preset.name);
        modulated += hasModulation (preset.state) ? 1 : 0;
    }
    // At least half the bank: 17 presets need 9 modulated, since 8 * 2 = 16 is less than 17.
    EXPECT_GE (modulated * 2, bank.size());
}

TEST (FactoryPresets, eachIsAHostProgramThatLoadsExactly)
{
    TorvaneAudioProcessor processor;
    const auto& bank = factoryPresets();
    ASSERT_EQ (processor.getNumPrograms(), static_cast<int> (bank.size()));
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    // Loaded in reverse, so each load replaces a different preset's state and Init is loaded last,
    // over changed settings.
    for (int i = static_cast<int> (bank.size()) - 1; i >= 0; --i)
    {
        const auto& preset = bank[static_cast<size_t> (i)];
        SCOPED_TRACE (preset.name);
        EXPECT_EQ (processor.getProgramName (i), preset.name);
        processor.setCurrentProgram (i);
        EXPECT_EQ (processor.getCurrentProgram(), i);
        EXPECT_EQ (processor.getPresetName(), preset.name);
        EXPECT_FALSE (processor.isPresetEdited());
        for (auto* parameter : processor.getValueTreeState().processor.getParameters())
        {
            // A parameter that is not ranged makes the reference cast throw and fails the test.
            // getValue is normalised, so it is converted back to range units to match the saved
            // value.
            auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*parameter);
            EXPECT_NEAR (ranged.convertFrom0to1 (ranged.getValue()), savedValue (preset.state, ranged.getParameterID()), 1e-6)
                << ranged.getParameterID();
        }
        const auto lines = processor.getGranulator().lines();
        for (auto* line : lines)
        {
            // Each line's tree type names its counterpart under "lines". The point counts must
            // match before points are compared by index.
            const auto saved = preset.state.getChildWithName ("lines").getChildWithName (line->tree.getType());
            ASSERT_EQ (line->tree.getNumChildren(), saved.getNumChildren()) << line->tree.getType().toString();
            for (int p = 0; p < saved.getNumChildren(); ++p)
                for (const auto& id : {lineIds::x, lineIds::y, lineIds::lfo1, lineIds::random})
                    EXPECT_NEAR (static_cast<double> (line->tree.getChild (p)[id]), static_cast<double> (saved.getChild (p)[id]),
                                 1e-6);
        }
    }
    // An edit marks the preset as edited; out-of-range programs change nothing.
    processor.getValueTreeState().getParameter ("grainLength")->setValueNotifyingHost (0.99f);
    EXPECT_TRUE (processor.isPresetEdited());
    // The last program loaded by the loop was 0, so an ignored out-of-range request leaves the
    // name at Init.
    processor.setCurrentProgram (999);
    EXPECT_EQ (processor.getPresetName(), bank.front().name);
}

TEST (FactoryPresets, theSavedStateRemembersThePresetAndItsEditsButTheWindowKeepsItsSize)
{
    TorvaneAudioProcessor processor;
    // The window is sized before the program change, which must not reset it.
    processor.setEditorSize (EditorSize::nearest (1280, 960));
    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getEditorSize().width(), 1280);
    processor.getValueTreeState().getParameter ("wetGain")->setValueNotifyingHost (0.3f);
    juce::MemoryBlock saved;
    // Saved with program 3 loaded and wetGain changed afterwards, so the state should carry both
    // the preset and the edit.
    processor.getStateInformation (saved);

    TorvaneAudioProcessor reopened;
    reopened.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    EXPECT_EQ (reopened.getPresetName(), factoryPresets()[3].name);
    EXPECT_EQ (reopened.getCurrentProgram(), 3);
    EXPECT_TRUE (reopened.isPresetEdited());
    EXPECT_EQ (reopened.getEditorSize().width(), 1280);
}

TEST (FactoryPresets, aProgramChosenOnTheAudioThreadLoadsOnTheMessageThreadUnlessARestoreCameAfter)
{
    TorvaneAudioProcessor processor;
    processor.getValueTreeState().getParameter ("wetGain")->setValueNotifyingHost (0.3f);
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    // Every message posted before this one has been delivered when it arrives.
    auto deliverPosted = []
    {
        std::atomic<bool> delivered {false};
        juce::MessageManager::callAsync ([&] { delivered = true; });
        while (! delivered)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    };

    // The call runs on a thread other than the message thread. The thread is joined at once, so
    // the call has returned before the checks.
    std::thread ([&] { processor.setCurrentProgram (3); }).join();
    EXPECT_EQ (processor.getCurrentProgram(), 0); // not loaded on the audio thread
    deliverPosted();
    EXPECT_EQ (processor.getPresetName(), factoryPresets()[3].name);

    // Restored after the host chose another program, the project keeps its own settings.
    std::thread ([&] { processor.setCurrentProgram (5); }).join();
    // The saved state holds program 0 with wetGain at 0.3. It is restored after program 5 was
    // requested but before that request is delivered, so the pending load must be dropped.
    processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    deliverPosted();
    EXPECT_EQ (processor.getPresetName(), factoryPresets()[0].name);
    EXPECT_FLOAT_EQ (processor.getValueTreeState().getParameter ("wetGain")->getValue(), 0.3f);
}

TEST (UserPresets, saveListLoadAndDeleteInTheFolder)
{
    TempFolder temp;
    TorvaneAudioProcessor processor;
    processor.setCurrentProgram (5);
    const auto state = factoryPresets()[5].state;
    // The name contains a slash, yet the file must land directly in the folder, not in a
    // subfolder.
    const auto file = userPresets::save ("My / Cloud", state, temp.folder);
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getParentDirectory(), temp.folder);
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml"));

    const auto listed = userPresets::list (temp.folder);
    ASSERT_EQ (listed.size(), 1u);
    EXPECT_TRUE (listed[0].state.isValid());
    EXPECT_TRUE (listed[0].problem.isEmpty());
    // Switching to Init first means the load below has settings to change.
    processor.setCurrentProgram (0);
    EXPECT_TRUE (processor.loadPreset (listed[0].state, listed[0].name));
    EXPECT_TRUE (processor.isUserPreset());
    EXPECT_FALSE (processor.isPresetEdited());
    // getValue is normalised, so the saved value is compared after clamping to 0..1.
    EXPECT_EQ (processor.getValueTreeState().getParameter ("grainLength")->getValue(),
               juce::jlimit (0.0f, 1.0f, savedValue (state, "grainLength")));

    EXPECT_TRUE (userPresets::remove (file));
    EXPECT_TRUE (userPresets::list (temp.folder).empty());
    // A name of only spaces saves nothing and returns a default File.
    EXPECT_EQ (userPresets::save ("  ", state, temp.folder), juce::File());
}

TEST (UserPresets, damagedOrForeignFilesAreListedWithTheReasonAndNeverLoaded)
{
    TempFolder temp;
    struct Bad
    {
        const char* file;
        const char* text;
        const char* reason;
    };
    // Each row is file name, content, and text the reported problem must contain. An empty reason
    // matches any problem, so those rows only need some problem reported.
    const Bad table[] {
        {"cut.xml", "<savedParameters version=\"1\"><PARAM id=\"dryGain\" value=\"1\"/><lines><pos", "line 1:"},
        {"foreign.xml", "<plist><dict/></plist>", "not a Torvane preset"},
        {"future.xml", "<savedParameters version=\"9\"><PARAM id=\"dryGain\" value=\"1\"/></savedParameters>", "later version"},
        {"empty.xml", "<savedParameters version=\"1\"/>", "no Torvane settings"},
        {"binary.xml", "\x01\x02\x03", ""},
        {"entity.xml", "<!DOCTYPE x [<!ENTITY a \"b\">]><savedParameters/>", ""},
    };
    for (const auto& bad : table)
        temp.folder.getChildFile (bad.file).replaceWithText (bad.text);
    // Not counted: the listing below must have exactly the table's six entries.
    temp.folder.getChildFile ("notes.txt").replaceWithText ("not listed");

    TorvaneAudioProcessor processor;
    // Starting on program 2 shows at the end that no failed load replaced it.
    processor.setCurrentProgram (2);
    const auto listed = userPresets::list (temp.folder);
    ASSERT_EQ (listed.size(), std::size (table));
    for (const auto& entry : listed)
    {
        SCOPED_TRACE (entry.name);
        EXPECT_FALSE (entry.state.isValid());
        EXPECT_TRUE (entry.problem.isNotEmpty());
        for (const auto& bad : table)
        {
            if (entry.file.getFileName() == bad.file)
            {
                EXPECT_TRUE (entry.problem.contains (bad.reason)) << entry.problem;
            }
        }
        // Even what the reader makes of the file, loaded anyway, changes nothing.
        const auto text = entry.file.loadFileAsString();
        // Even the reader's raw result for each file must be refused by loadPreset.
        EXPECT_FALSE (processor.loadPreset (stateReader::fromText (text.toRawUTF8(), text.getNumBytesAsUTF8()).tree, entry.name));
    }
    EXPECT_EQ (processor.getPresetName(), factoryPresets()[2].name);
    EXPECT_FALSE (processor.isPresetEdited());
}
