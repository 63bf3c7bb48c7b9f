/*
 * Turns XML text into a value tree through expat's callbacks. fromText sets up a parser whose
 * element handlers feed a TreeBuilder, which mirrors the nesting with a stack of open trees and
 * counts elements and attributes against the header's limits. A refusal stops the parser and is
 * reported in place of expat's own error. fromBinary strips the framework's eight-byte header, and
 * fromBinaryOrText chooses between the two by the marker.
 */
#include "processor/StateReader.h"

#include <expat.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace torvane::stateReader
{
namespace
{
    // Builds the tree from expat's events, one open element per entry of `open`.
    struct TreeBuilder
    {
        // Kept so that refuse can read the current line and stop this parser.
        XML_Parser parser = nullptr;
        juce::ValueTree root;
        std::vector<juce::ValueTree> open;
        int elements = 0, attributes = 0;
        // Empty until a limit or a DOCTYPE is hit; after that the handlers do nothing more.
        juce::String refusal;

        void refuse (const juce::String& why)
        {
            // Only the first reason is kept.
            if (refusal.isEmpty())
                refusal = why + " at line " + juce::String (XML_GetCurrentLineNumber (parser));
            // XML_FALSE makes the stop final, so XML_Parse then returns an error status.
            XML_StopParser (parser, XML_FALSE);
        }
    };

    void XMLCALL startElement (void* userData, const XML_Char* name, const XML_Char** attributeList)
    {
        auto& builder = *static_cast<TreeBuilder*> (userData);
        if (builder.refusal.isNotEmpty())
            return;
        // open holds the ancestors of the new element, so with a limit of 32 an element with 32
        // open ancestors is refused.
        if (static_cast<int> (builder.open.size()) >= deepestNesting)
            return builder.refuse ("elements nested more than " + juce::String (deepestNesting) + " deep");
        // The count goes up before the comparison, so the 10001st element is the one refused.
        if (++builder.elements > mostElements)
            return builder.refuse ("more than " + juce::String (mostElements) + " elements");

        juce::ValueTree element {juce::Identifier (juce::String::fromUTF8 (name))};
        // expat passes names and values in turns, ending with a null name, so each step moves two
        // entries.
        for (auto attribute = attributeList; *attribute != nullptr; attribute += 2)
        {
            if (++builder.attributes > mostAttributes)
                return builder.refuse ("more than " + juce::String (mostAttributes) + " attributes");
            // The value is stored as the exact string written; nothing is converted.
            element.setProperty (juce::Identifier (juce::String::fromUTF8 (attribute[0])), juce::String::fromUTF8 (attribute[1]),
                                 nullptr);
        }

        // With nothing open, this element is the root; otherwise it joins the innermost open
        // element.
        if (builder.open.empty())
            builder.root = element;
        else
            builder.open.back().appendChild (element, nullptr);
        // Pushed so that its children attach to it until endElement pops it.
        builder.open.push_back (element);
    }

    void XMLCALL endElement (void* userData, const XML_Char*)
    {
        auto& builder = *static_cast<TreeBuilder*> (userData);
        if (builder.refusal.isEmpty() && ! builder.open.empty())
            builder.open.pop_back();
    }

    // Any DOCTYPE is refused, even one that defines no entity.
    void XMLCALL startDoctype (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<TreeBuilder*> (userData)->refuse ("a DOCTYPE declaration");
    }

    struct ParserDeleter
    {
        void operator() (XML_Parser parser) const { XML_ParserFree (parser); }
    };
} // namespace

Result fromText (const char* text, size_t length, size_t longestText)
{
    if (text == nullptr || length == 0)
        return {{}, "no text"};
    if (length > longestText)
        return {{}, "longer than " + juce::String (static_cast<juce::int64> (longestText)) + " bytes"};

    // The text is UTF-8 whatever its declaration says; expat refuses malformed sequences.
    const std::unique_ptr<XML_ParserStruct, ParserDeleter> parser (XML_ParserCreate ("UTF-8"));
    // A null parser means expat could not allocate it.
    if (parser == nullptr)
        return {{}, "out of memory"};

    TreeBuilder builder;
    builder.parser = parser.get();
    XML_SetUserData (parser.get(), &builder);
    XML_SetElementHandler (parser.get(), startElement, endElement);
    XML_SetStartDoctypeDeclHandler (parser.get(), startDoctype);
    XML_SetParamEntityParsing (parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

    // The whole text is passed in one call, marked final; the length fits an int because it is at
    // most longestText.
    const auto status = XML_Parse (parser.get(), text, static_cast<int> (length), XML_TRUE);
    // Checked before the status, since a stopped parser reports only that it was aborted.
    if (builder.refusal.isNotEmpty())
        return {{}, builder.refusal};
    if (status != XML_STATUS_OK)
        return {{},
                juce::String ("line ") + juce::String (XML_GetCurrentLineNumber (parser.get())) + ": " +
                    XML_ErrorString (XML_GetErrorCode (parser.get()))};
    return {builder.root, {}};
}

Result fromBinary (const void* data, int sizeInBytes)
{
    constexpr int headerBytes = 8; // the marker, then the length of the text
    // The size must be over eight bytes, so at least one byte of text follows the header.
    if (data == nullptr || sizeInBytes <= headerBytes || juce::ByteOrder::littleEndianInt (data) != binaryMarker)
        return {{}, "not the binary form of a saved state"};

    const auto claimed = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    const auto present = static_cast<juce::uint32> (sizeInBytes - headerBytes);
    // The text is the shorter of the claimed and the present lengths: 108 bytes with a claim of
    // 200 gives 100 bytes read.
    return fromText (static_cast<const char*> (data) + headerBytes, std::min (claimed, present));
}

Result fromBinaryOrText (const void* data, size_t sizeInBytes)
{
    // Four bytes are needed to read the marker. A wrapped state over the int range is refused
    // because fromBinary takes an int size.
    if (data != nullptr && sizeInBytes >= 4 && juce::ByteOrder::littleEndianInt (data) == binaryMarker)
        return sizeInBytes > static_cast<size_t> (std::numeric_limits<int>::max())
                   ? Result {{}, "longer than " + juce::String (largestText) + " bytes"}
                   : fromBinary (data, static_cast<int> (sizeInBytes));
    return fromText (static_cast<const char*> (data), sizeInBytes);
}
} // namespace torvane::stateReader
