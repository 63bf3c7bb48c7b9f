#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace torvane
{
// The Standalone's settings file (~/.config/Torvane.settings): the audio device set-up, the
// window position and the last plug-in state, as the framework's standalone window keeps them,
// in the framework's own file layout:
//
//   <PROPERTIES>
//     <VALUE name="windowX" val="120"/>
//     <VALUE name="filterState" val="4212.base64..."/>
//     <VALUE name="audioSetup"><DEVICESETUP .../></VALUE>
//   </PROPERTIES>
//
// It is read at every start, so it is read like a saved state (StateReader.h), never with the
// framework's XML reader or base64 decoder: a damaged file is moved aside and the app starts
// with defaults, instead of failing at every launch until the user finds the hidden file.
class StandaloneSettings : public juce::PropertySet
{
public:
    // Reads the file; a damaged one is moved aside and `damage` says so, for people.
    explicit StandaloneSettings (const juce::File& file);
    ~StandaloneSettings() override;

    // "the settings file ... was damaged (why) and has been reset; the old file is kept as ...",
    // or empty when the file was read (or there was none).
    const juce::String& damageReport() const noexcept { return damage; }

    // Writes the file if anything changed since it was read or last written.
    bool saveIfNeeded();

    // Why the text of a settings file cannot be used, or empty with the values read.
    static juce::String read (const juce::MemoryBlock& text, juce::StringPairArray& values);

    // The settings file of the app with this name, where the framework keeps it.
    static juce::File defaultFile (const juce::String& applicationName);

protected:
    void propertyChanged() override;

private:
    juce::File file;
    juce::String damage;
    bool changed = false;
};
} // namespace torvane
