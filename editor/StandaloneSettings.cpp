/*
 * Reads and writes the Standalone settings file without the framework's own XML reader or base64
 * decoder. The constructor checks that the file is regular, under the size cap and readable. It
 * then hands the bytes to read, which parses the tree, collects each named VALUE and vets the
 * stored plug-in state's base64 form. Any failure moves the file aside, records the damage and
 * sets changed, so the next save writes a fresh file. propertyChanged also sets changed, and
 * saveIfNeeded, which the destructor runs too, rebuilds the XML, turning values that parse as XML
 * back into child elements.
 */
#include "editor/StandaloneSettings.h"

#include "processor/RegularFile.h"
#include "processor/StateReader.h"

#include <iostream>

namespace torvane
{
namespace
{
    // The largest state in base64 (4 characters for 3 bytes) with room for the other settings.
    constexpr size_t longestFile = static_cast<size_t> (stateReader::largestText) / 3 * 4 + 1024 * 1024;

    // The element and attribute names of the framework's settings layout, used both to read and to
    // write.
    const juce::Identifier propertiesTag {"PROPERTIES"}, valueTag {"VALUE"}, nameAttribute {"name"}, valAttribute {"val"};

    // The framework's base64 form of a block of bytes: its size, a dot and 6 bits a character.
    // Its decoder trusts the size (a size of -1 or 4294967295 aborts the app): check it first.
    juce::String whyNotBase64Block (const juce::String& text)
    {
        static const juce::String alphabet (".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+");
        const auto size = text.upToFirstOccurrenceOf (".", false, false);
        const auto characters = text.fromFirstOccurrenceOf (".", false, false);
        // At most 9 digits keeps the size below a billion, so getLargeIntValue cannot overflow and
        // no negative size gets through.
        if (! text.contains (".") || size.isEmpty() || ! size.containsOnly ("0123456789") || size.length() > 9)
            return "its size prefix '" + size.substring (0, 20) + "' is not a size";
        const auto bytes = size.getLargeIntValue();
        if (bytes > stateReader::largestText + 16)
            return "it claims " + size + " bytes, more than a saved state holds";
        // Six bits per character rounded up: 3 bytes is 24 bits, so (24 + 5) / 6 = 4 characters; 4
        // bytes is 32 bits, so 6 characters.
        if (characters.length() != static_cast<int> ((bytes * 8 + 5) / 6) || ! characters.containsOnly (alphabet))
            return "its " + juce::String (characters.length()) + " characters do not encode " + size + " bytes";
        return {};
    }
} // namespace

juce::String StandaloneSettings::read (const juce::MemoryBlock& text, juce::StringPairArray& values)
{
    // longestFile bounds what the reader accepts, the same cap the constructor checks against the
    // file size.
    const auto parsed = stateReader::fromText (static_cast<const char*> (text.getData()), text.getSize(), longestFile);
    if (! parsed.tree.isValid())
        return "it is not well-formed (" + parsed.error + ")";
    if (! parsed.tree.hasType (propertiesTag))
        return "its root element is <" + parsed.tree.getType().toString() + ">, not <PROPERTIES>";

    for (const auto& value : parsed.tree)
    {
        const auto name = value.getProperty (nameAttribute).toString();
        // Children that are not VALUE, or that have no name, are skipped rather than treated as
        // damage.
        if (! value.hasType (valueTag) || name.isEmpty())
            continue;
        // A value that is XML (the audio set-up) is kept as text written from the checked tree.
        const auto xml = value.getNumChildren() > 0 ? value.getChild (0).createXml() : nullptr;
        values.set (name, xml != nullptr ? xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                         : value.getProperty (valAttribute).toString());
    }
    // Only filterState is vetted here; the other values are kept as text.
    if (values.containsKey ("filterState"))
        if (const auto why = whyNotBase64Block (values["filterState"]); why.isNotEmpty())
            return "its saved plug-in state is damaged: " + why;
    return {};
}

StandaloneSettings::StandaloneSettings (const juce::File& f) : file (f)
{
    // A dangling symbolic link is not skipped: it goes on to whyNotARegularFile.
    if (! file.exists() && ! file.isSymbolicLink())
        return;

    juce::String why = whyNotARegularFile (file);
    juce::MemoryBlock text;
    juce::StringPairArray values;
    // The size is checked before loading, so an oversized file is never read into memory.
    if (why.isEmpty() && file.getSize() > static_cast<juce::int64> (longestFile))
        why = "it is larger than " + juce::String (static_cast<juce::int64> (longestFile / (1024 * 1024))) + " MB";
    else if (why.isEmpty() && ! file.loadFileAsData (text))
        why = "it cannot be read";
    if (why.isEmpty())
        why = read (text, values);

    if (why.isEmpty())
    {
        getAllProperties() = values;
        return;
    }

    // getNonexistentSibling picks an unused name, so a file set aside earlier is not overwritten.
    const auto kept = file.getSiblingFile (file.getFileName() + ".damaged").getNonexistentSibling();
    const bool moved = file.moveFileTo (kept);
    damage = "the settings file " + file.getFullPathName() + " was damaged (" + why + ") and has been reset; " +
             (moved ? "the old file is kept as " + kept.getFullPathName() : juce::String ("it could not be moved aside"));
    // Set so that the defaults are written over the damaged file's place at the next save.
    changed = true;
}

StandaloneSettings::~StandaloneSettings() { saveIfNeeded(); }

void StandaloneSettings::propertyChanged() { changed = true; }

bool StandaloneSettings::saveIfNeeded()
{
    // Nothing to write counts as success.
    if (! changed)
        return true;

    juce::XmlElement root (propertiesTag);
    const auto& values = getAllProperties();
    for (int i = 0; i < values.size(); ++i)
    {
        auto* element = root.createNewChildElement (valueTag);
        element->setAttribute (nameAttribute, values.getAllKeys()[i]);
        const auto text = values.getAllValues()[i];
        // XML values are written as elements again, as the framework does; they are read back
        // through the guarded reader, like everything else in the file.
        const auto tree = text.startsWithChar ('<') ? stateReader::fromText (text.toRawUTF8(), text.getNumBytesAsUTF8()).tree
                                                    : juce::ValueTree();
        if (auto xml = tree.isValid() ? tree.createXml() : nullptr)
            element->addChildElement (xml.release());
        else
            element->setAttribute (valAttribute, text);
    }
    // If either step fails, changed stays true, so a later call tries again.
    if (! file.getParentDirectory().createDirectory() || ! root.writeTo (file))
    {
        std::cerr << "Torvane: cannot write the settings file " << file.getFullPathName() << std::endl;
        return false;
    }
    changed = false;
    return true;
}

juce::File StandaloneSettings::defaultFile (const juce::String& applicationName)
{
    return juce::File ("~/.config").getChildFile (applicationName + ".settings");
}
} // namespace torvane
