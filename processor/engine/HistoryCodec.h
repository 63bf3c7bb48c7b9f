#pragma once

#include "processor/engine/HistorySnapshot.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace torvane
{
// A frozen history in a saved state: one element that describes it,
//
//   <history sampleRate="44100" frames="441000" writePosition="1234" planes="4" checksum=".." data="..."/>
//
// and its samples, packed losslessly: the bytes of every float sorted into planes (all the most
// significant bytes first; sign and exponent compress well, the low mantissa bytes hardly) and
// deflated. A host's binary state carries the packed bytes after the XML text (StateBinary.h),
// where older builds never look; a readable XML state carries them in the element's "data"
// attribute as Base64.
//
// A history whose lossless form would not fit the budget (incompressible noise at high rates)
// keeps its three upper planes instead: each sample rounded to 16 significant bits, about 96 dB
// below itself. Either way 10 s of stereo at 192 kHz fits, so a state stays under the reader's cap.
namespace historyCodec
{
    inline const juce::Identifier elementType {"history"};
    inline constexpr int highestSampleRate = 192000;
    inline constexpr size_t budgetBytes = 11 * 1024 * 1024 + 512 * 1024; // Base64: 15.3 MB

    struct Packed
    {
        juce::ValueTree element; // invalid when the snapshot cannot be stored
        juce::MemoryBlock bytes;
    };

    // Nothing to store for an empty snapshot or a rate above the highest.
    Packed pack (const HistorySnapshot& snapshot);

    // The snapshot, or nothing when anything is wrong: a rate outside 1 Hz to 192 kHz, a frame
    // count other than ten seconds at that rate, a write position outside the ring, bytes that
    // do not inflate to exactly that many samples, a sample that is not finite, or samples whose
    // checksum differs from the one saved with them. The bytes are
    // the element's "data" attribute when it has one, else `bytes`.
    std::optional<HistorySnapshot> unpack (const juce::ValueTree& element, const juce::MemoryBlock& bytes = {});

    // The element with its bytes written into its "data" attribute, for a readable XML state.
    juce::ValueTree withData (const juce::ValueTree& element, const juce::MemoryBlock& bytes);
} // namespace historyCodec
} // namespace torvane
