#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace torvane
{
// Reads a saved state's XML into a value tree without trusting it. The text goes through
// expat, which keeps its own stack of open elements instead of recursing, and is refused
// whole when it declares a DOCTYPE (so no entity is ever defined or expanded), is not
// well-formed UTF-8 XML, or goes past limits far above any state the plug-in writes: the
// nesting depth, the number of elements and attributes, and the length of the text.
// Attributes become string properties exactly as written; nothing is decoded from them, and
// text between elements is skipped. What comes out still needs the state's own validation.
namespace stateReader
{
    inline constexpr juce::uint32 binaryMarker = 0x21324356; // the framework's wrapping of XML text
    inline constexpr int largestText = 16 * 1024 * 1024;     // ours: a hundred kilobytes, 15.5 MB with a history
    inline constexpr int deepestNesting = 32;                // ours nest four levels deep
    inline constexpr int mostElements = 10000;               // ours hold fewer than 800
    inline constexpr int mostAttributes = 20000;             // ours hold fewer than 6000

    struct Result
    {
        juce::ValueTree tree; // invalid when the text was refused
        juce::String error;   // why, for people: "line 3: not well-formed (invalid token)"
    };

    // XML text of the given length in bytes (no terminator needed).
    // A text that carries a state in base64 (the Standalone's settings) may be longer: longestText.
    Result fromText (const char* text, size_t length, size_t longestText = largestText);

    // XML text inside the framework's binary wrapping, as the host keeps the plug-in's state.
    Result fromBinary (const void* data, int sizeInBytes);

    // Either of the two, told apart by the binary marker.
    Result fromBinaryOrText (const void* data, size_t sizeInBytes);
} // namespace stateReader
} // namespace torvane
