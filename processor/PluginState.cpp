/*
 * Turns the plug-in's state into a saved tree and a binary block, and back. capture builds a tree
 * of parameter values, window options, copies of the six line trees and an optional history
 * element. toBinary wraps the XML the way the framework does and appends history bytes as a
 * further chunk, which appendedHistory finds again. validate reads a saved tree into a Restored
 * without changing the live parameters or lines, clamping each value and rebuilding each line. It
 * refuses a tree of another type, of a later or malformed version, or one with no known parameter
 * and no lines.
 */
#include "processor/PluginState.h"

#include "modulation/LineRules.h"
#include "modulation/SavedNumber.h"
#include "processor/engine/HistoryCodec.h"

#include <cmath>

namespace torvane::pluginState
{
namespace
{
    // capture writes these names and validate looks them up, so renaming one stops states saved
    // under the old name from being read.
    const juce::Identifier versionId {"version"};
    const juce::Identifier linesId {"lines"};
    const juce::Identifier paramId {"PARAM"};
    const juce::Identifier idId {"id"};
    const juce::Identifier valueId {"value"};
    const juce::Identifier editorWidthId {"editorWidth"};
    const juce::Identifier editorHeightId {"editorHeight"};
    const juce::Identifier showGrainMarksId {"showGrainMarks"};
    const juce::Identifier snapToTicksId {"snapToTicks"};

    double finiteOr (const juce::var& value, double fallback) { return savedNumber (value).value_or (fallback); }

    // A switch as saved: 1 or 0 (what this writes), or the words true and false; anything else
    // is no answer.
    bool switchOr (const juce::var& value, bool fallback)
    {
        // Example: " TRUE " reads as true, while "yes" gives the fallback.
        const auto text = value.toString().trim();
        if (text.equalsIgnoreCase ("true"))
            return true;
        if (text.equalsIgnoreCase ("false"))
            return false;
        const auto number = savedNumber (value);
        return number == 1.0 ? true : number == 0.0 ? false : fallback;
    }
} // namespace

juce::ValueTree capture (juce::AudioProcessorValueTreeState& parameters, const Lines& lines, WindowState window,
                         const juce::ValueTree& history)
{
    // Parameters in host order, so that the same settings always save the same bytes.
    juce::ValueTree state (stateType);
    state.setProperty (versionId, currentVersion, nullptr);
    state.setProperty (editorWidthId, window.size.width(), nullptr);
    state.setProperty (editorHeightId, window.size.height(), nullptr);
    state.setProperty (showGrainMarksId, window.lineView.showGrainMarks ? 1 : 0, nullptr);
    state.setProperty (snapToTicksId, window.lineView.snapToTicks ? 1 : 0, nullptr);
    for (auto* parameter : parameters.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            juce::ValueTree param (paramId);
            param.setProperty (idId, ranged->getParameterID(), nullptr);
            // Each parameter is saved as its real value, not its 0-to-1 form, so validate can
            // clamp it straight to the range.
            param.setProperty (valueId, ranged->convertFrom0to1 (ranged->getValue()), nullptr);
            state.appendChild (param, nullptr);
        }

    juce::ValueTree savedLines (linesId);
    for (const auto* line : lines)
    {
        // The line's edit lock is held during the copy, so the copy is not taken in the middle of
        // an edit by another holder of the lock.
        const ValueTreeControl::ScopedEdit edit (line->getEditLock());
        savedLines.appendChild (line->tree.createCopy(), nullptr);
    }
    state.appendChild (savedLines, nullptr);

    if (history.isValid())
        state.appendChild (history.createCopy(), nullptr);
    return state;
}

juce::ValueTree validateLine (const juce::ValueTree& saved, const juce::Identifier& type)
{
    // A saved line without a point is no line: the default takes its place.
    const auto points = lineRules::readAll (saved);
    return points.empty() ? juce::ValueTree() : lineRules::valid (type, points);
}

namespace
{
    constexpr juce::uint32 historyChunkMarker = 0x73487654; // "TvHs"
    constexpr juce::uint32 xmlMarker = 0x21324356;          // the framework's wrapping of XML text
} // namespace

juce::MemoryBlock toBinary (const juce::ValueTree& state, const juce::MemoryBlock& historyBytes)
{
    juce::MemoryBlock block;
    // Passing false makes the stream write from the start of the block instead of appending to it.
    juce::MemoryOutputStream out (block, false);
    const auto text = state.toXmlString (juce::XmlElement::TextFormat().singleLine());
    // writeInt writes little-endian, which appendedHistory reads back with littleEndianInt.
    out.writeInt (static_cast<int> (xmlMarker));
    // The length counts the UTF-8 bytes of the text, without the zero byte written after it.
    out.writeInt (static_cast<int> (text.getNumBytesAsUTF8()));
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    if (historyBytes.getSize() > 0)
    {
        out.writeInt (static_cast<int> (historyChunkMarker));
        out.writeInt (static_cast<int> (historyBytes.getSize()));
        out << historyBytes;
    }
    out.flush();
    return block;
}

juce::MemoryBlock appendedHistory (const void* data, size_t sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 9 || juce::ByteOrder::littleEndianInt (data) != xmlMarker)
        return {};
    const auto* bytes = static_cast<const char*> (data);
    // The XML part is 4 marker bytes, 4 length bytes, the text and one zero byte. Example: a
    // 100-byte text ends at offset 109, where the history marker must stand, with its length at
    // 113 and its bytes from 117.
    const size_t chunk = 9 + static_cast<size_t> (juce::ByteOrder::littleEndianInt (bytes + 4));
    // Each bound is checked before the bytes it guards are read, so a length that runs past the
    // data gives an empty block instead of a read beyond it.
    if (chunk > sizeInBytes || sizeInBytes - chunk < 8 || juce::ByteOrder::littleEndianInt (bytes + chunk) != historyChunkMarker)
        return {};
    const size_t length = juce::ByteOrder::littleEndianInt (bytes + chunk + 4);
    if (length > sizeInBytes - chunk - 8)
        return {};
    return {bytes + chunk + 8, length};
}

std::optional<Restored> validate (const juce::ValueTree& saved, juce::AudioProcessorValueTreeState& parameters,
                                  const Lines& lines, juce::String* refusal, const juce::MemoryBlock& historyBytes)
{
    auto refuse = [refusal] (const juce::String& why) -> std::optional<Restored>
    {
        if (refusal != nullptr)
            *refusal = why;
        return std::nullopt;
    };
    if (! saved.hasType (stateType))
        return refuse ("its root element is <" + (saved.isValid() ? saved.getType().toString() : juce::String()) + ">, not <" +
                       stateType.toString() + ">");
    if (saved.hasProperty (versionId))
    {
        const auto text = saved.getProperty (versionId).toString();
        // A version that is not a number reads as −1 and is refused below, as are 0 and 1.5.
        const double version = finiteOr (saved.getProperty (versionId), -1.0);
        if (version > currentVersion)
            return refuse ("it was saved by a later version of Torvane (state version " + text + "; this one reads up to " +
                           juce::String (currentVersion) + ")");
        if (version < 1.0 || version != std::floor (version))
            return refuse ("its version '" + text + "' is not a state version");
    }

    Restored restored;
    restored.parameters = juce::ValueTree (stateType);
    int found = 0;
    for (auto* parameter : parameters.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;
        const auto& range = ranged->getNormalisableRange();
        const float fallback = range.convertFrom0to1 (ranged->getDefaultValue());
        // A child with this ID that is not a PARAM counts as missing, and the parameter takes its
        // default.
        const auto child = saved.getChildWithProperty (idId, ranged->getParameterID());
        found += child.isValid() && child.hasType (paramId) ? 1 : 0;
        const double stored = child.hasType (paramId) ? finiteOr (child.getProperty (valueId), fallback) : fallback;
        // Values are clamped to the range first and then snapped to its legal values; on a 0 to 1
        // range, a saved 3 becomes 1.
        const float value = range.snapToLegalValue (juce::jlimit (range.start, range.end, static_cast<float> (stored)));

        juce::ValueTree param (paramId);
        param.setProperty (idId, ranged->getParameterID(), nullptr);
        param.setProperty (valueId, value, nullptr);
        restored.parameters.appendChild (param, nullptr);
    }

    if (saved.hasProperty (editorWidthId) || saved.hasProperty (editorHeightId))
    {
        // One of the two alone still says a size: the other follows from the ratio.
        const double width = finiteOr (saved.getProperty (editorWidthId), std::nan (""));
        const double height = finiteOr (saved.getProperty (editorHeightId), std::nan (""));
        // With neither attribute present, the window keeps EditorSize's default.
        restored.window.size = std::isnan (height)  ? EditorSize::forWidth (width)
                               : std::isnan (width) ? EditorSize::forHeight (height)
                                                    : EditorSize::nearest (width, height);
    }
    const LineViewOptions lineViewDefaults;
    restored.window.lineView = {switchOr (saved.getProperty (showGrainMarksId), lineViewDefaults.showGrainMarks),
                                switchOr (saved.getProperty (snapToTicksId), lineViewDefaults.snapToTicks)};

    const auto savedLines = saved.getChildWithName (linesId);
    for (size_t i = 0; i < lines.size(); ++i)
        restored.lines[i] = validateLine (savedLines.getChildWithName (lines[i]->tree.getType()), lines[i]->tree.getType());

    // A tree that names none of our parameters and holds no lines is not a state of ours.
    if (found == 0 && ! savedLines.isValid())
        return refuse ("it names none of Torvane's parameters and holds no lines");

    restored.history = historyCodec::unpack (saved.getChildWithName (historyCodec::elementType), historyBytes);
    return restored;
}
} // namespace torvane::pluginState
