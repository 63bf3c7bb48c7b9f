/*
 * Turns a history snapshot into a saved-state element plus deflated byte planes, and turns such a
 * pair back into a snapshot. pack tries four planes first and falls back to three when the
 * deflated bytes exceed the budget. Either way it records a checksum of exactly the bits that were
 * stored. withData copies the bytes into the element as Base64 for an XML state. unpack checks
 * every attribute, decodes Base64 when present, and inflates no more than the expected size. It
 * then rebuilds each float from its planes and accepts the result only if every sample is finite
 * and the checksum matches.
 */
#include "processor/engine/HistoryCodec.h"

#include "modulation/ParameterLaws.h"

#include <cmath>
#include <cstring>

namespace torvane::historyCodec
{
namespace
{
    const juce::Identifier sampleRateId {"sampleRate"}, framesId {"frames"}, writePositionId {"writePosition"},
        planesId {"planes"}, checksumId {"checksum"}, dataId {"data"};

    // A sample's bits as stored in `planes` planes: with three, rounded to its upper 24 bits
    // (unless that would reach infinity) and the lowest byte zero.
    juce::uint32 storedBits (float sample, int planes) noexcept
    {
        juce::uint32 bits;
        std::memcpy (&bits, &sample, sizeof (bits));
        if (planes == 3)
        {
            // Adding 0x80 rounds the low byte half up into the upper 24 bits; the largest finite
            // float (0x7f7fffff) would carry into an all-ones exponent, so it is truncated
            // instead.
            if (((bits + 0x80u) & 0x7f800000u) != 0x7f800000u)
                bits += 0x80u;
            bits &= 0xffffff00u;
        }
        return bits;
    }

    // FNV-1a over the stored bits: deflate's raw form carries no check of its own.
    juce::String checksumOf (const std::vector<float>& samples, int planes)
    {
        juce::uint64 hash = 14695981039346656037ull;
        for (const float sample : samples)
            hash = (hash ^ storedBits (sample, planes)) * 1099511628211ull;
        return juce::String::toHexString (static_cast<juce::int64> (hash));
    }

    // The samples' stored bits in planes, the most significant byte first.
    juce::MemoryBlock deflatedPlanes (const std::vector<float>& samples, int planes)
    {
        const size_t n = samples.size();
        juce::MemoryBlock raw (n * static_cast<size_t> (planes));
        auto* bytes = static_cast<juce::uint8*> (raw.getData());
        for (size_t i = 0; i < n; ++i)
        {
            const auto bits = storedBits (samples[i], planes);
            for (int p = 0; p < planes; ++p)
                bytes[static_cast<size_t> (p) * n + i] = static_cast<juce::uint8> (bits >> (24 - 8 * p));
        }

        juce::MemoryBlock deflated;
        {
            juce::MemoryOutputStream out (deflated, false);
            // Raw deflate has no header or trailer, which is why the checksum is kept separately.
            juce::GZIPCompressorOutputStream zip (out, 6, juce::GZIPCompressorOutputStream::windowBitsRaw);
            zip.write (raw.getData(), raw.getSize());
        }
        return deflated;
    }

    // Whole numbers as we write them, nothing else; -1 otherwise.
    int wholeNumber (const juce::ValueTree& tree, const juce::Identifier& name)
    {
        const auto text = tree.getProperty (name).toString();
        // Nine digits stay within int range; signs, decimals and exponents fail containsOnly, so
        // "-1" or "1e3" give -1.
        return text.isNotEmpty() && text.length() <= 9 && text.containsOnly ("0123456789") ? text.getIntValue() : -1;
    }
} // namespace

Packed pack (const HistorySnapshot& snapshot)
{
    // A default Packed has an invalid element, which callers take as nothing to store.
    if (snapshot.numFrames() == 0 || snapshot.sampleRate <= 0 || snapshot.sampleRate > highestSampleRate)
        return {};

    int planes = 4;
    auto bytes = deflatedPlanes (snapshot.frames, planes);
    // The fallback loses the lowest byte of each sample but always uses fewer bytes than four
    // planes.
    if (bytes.getSize() > budgetBytes)
        bytes = deflatedPlanes (snapshot.frames, planes = 3);

    juce::ValueTree element (elementType);
    element.setProperty (sampleRateId, snapshot.sampleRate, nullptr);
    element.setProperty (framesId, snapshot.numFrames(), nullptr);
    element.setProperty (writePositionId, snapshot.writePosition, nullptr);
    element.setProperty (planesId, planes, nullptr);
    // The checksum covers the rounded three-plane bits when that form was chosen, matching what
    // unpack rebuilds with a zero low byte.
    element.setProperty (checksumId, checksumOf (snapshot.frames, planes), nullptr);
    return {element, std::move (bytes)};
}

juce::ValueTree withData (const juce::ValueTree& element, const juce::MemoryBlock& bytes)
{
    auto copy = element.createCopy();
    copy.setProperty (dataId, juce::Base64::toBase64 (bytes.getData(), bytes.getSize()), nullptr);
    return copy;
}

std::optional<HistorySnapshot> unpack (const juce::ValueTree& element, const juce::MemoryBlock& bytes)
{
    if (! element.hasType (elementType))
        return std::nullopt;

    const int sampleRate = wholeNumber (element, sampleRateId), frames = wholeNumber (element, framesId);
    const int writePosition = wholeNumber (element, writePositionId), planes = wholeNumber (element, planesId);
    // The frame count must equal historySeconds times the rate exactly; for example, a ten-second
    // history at 44100 Hz needs 441000 frames.
    if (sampleRate < 1 || sampleRate > highestSampleRate || frames != static_cast<int> (laws::historySeconds) * sampleRate ||
        writePosition < 0 || writePosition >= frames || (planes != 3 && planes != 4))
        return std::nullopt;

    juce::MemoryBlock decoded;
    if (element.hasProperty (dataId))
    {
        const auto data = element.getProperty (dataId).toString();
        // Rejects oversized text before decoding: 12058624 * 4 / 3 + 4 gives 16078169 characters.
        if (static_cast<size_t> (data.length()) > budgetBytes * 4 / 3 + 4)
            return std::nullopt;
        juce::MemoryOutputStream out (decoded, false);
        if (! juce::Base64::convertFromBase64 (out, data))
            return std::nullopt;
    }
    const auto& packed = element.hasProperty (dataId) ? decoded : bytes;
    if (packed.getSize() > budgetBytes + 65536)
        return std::nullopt;

    // Inflate no more than the samples need, and one byte more to notice anything left over.
    const size_t samples = 2 * static_cast<size_t> (frames);
    // The history is stereo, so there are two samples per frame, each with `planes` bytes.
    const size_t expected = samples * static_cast<size_t> (planes);
    juce::MemoryInputStream in (packed, false);
    juce::GZIPDecompressorInputStream unzip (&in, false, juce::GZIPDecompressorInputStream::deflateFormat);
    // The extra byte lets the loop see output beyond the expected size.
    juce::MemoryBlock raw (expected + 1);
    size_t got = 0;
    while (got <= expected)
    {
        // Reads at most 1 MiB per call until the stream ends or expected + 1 bytes are in.
        const auto wanted = static_cast<int> (std::min<size_t> (expected + 1 - got, 1 << 20));
        const int read = unzip.read (static_cast<char*> (raw.getData()) + got, wanted);
        if (read <= 0)
            break;
        got += static_cast<size_t> (read);
    }
    // Both a short stream and one with trailing data fail here.
    if (got != expected)
        return std::nullopt;

    HistorySnapshot snapshot;
    snapshot.sampleRate = sampleRate;
    snapshot.writePosition = writePosition;
    snapshot.frames.resize (samples);
    const auto* planeBytes = static_cast<const juce::uint8*> (raw.getData());
    for (size_t i = 0; i < samples; ++i)
    {
        juce::uint32 bits = 0;
        for (int p = 0; p < planes; ++p)
            bits |= static_cast<juce::uint32> (planeBytes[static_cast<size_t> (p) * samples + i]) << (24 - 8 * p);
        float value;
        std::memcpy (&value, &bits, sizeof (value));
        if (! std::isfinite (value))
            return std::nullopt;
        snapshot.frames[i] = value;
    }
    // The comparison is of hex strings, both made by toHexString.
    if (checksumOf (snapshot.frames, planes) != element.getProperty (checksumId).toString())
        return std::nullopt;
    return snapshot;
}
} // namespace torvane::historyCodec
