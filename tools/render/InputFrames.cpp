#include "tools/render/InputFrames.h"

namespace torvane::render
{
namespace
{
    bool hasId (const char* bytes, const char* id) { return std::memcmp (bytes, id, 4) == 0; }

    // Where the sample data of a RIFF (or RF64) WAV or an AIFF file starts, from its chunks.
    // Chunk sizes are not trusted to be right, only used to step to the next chunk.
    std::optional<juce::int64> sampleDataStart (juce::InputStream& in)
    {
        char header[12];
        if (in.read (header, 12) != 12)
            return std::nullopt;
        const bool wav = (hasId (header, "RIFF") || hasId (header, "RF64")) && hasId (header + 8, "WAVE");
        const bool aiff = hasId (header, "FORM") && (hasId (header + 8, "AIFF") || hasId (header + 8, "AIFC"));
        if (! wav && ! aiff)
            return std::nullopt;

        for (juce::int64 at = 12; at + 8 <= in.getTotalLength();)
        {
            char chunk[8];
            if (! in.setPosition (at) || in.read (chunk, 8) != 8)
                return std::nullopt;
            const auto size = wav ? juce::ByteOrder::littleEndianInt (chunk + 4) : juce::ByteOrder::bigEndianInt (chunk + 4);
            if (wav && hasId (chunk, "data"))
                return at + 8;
            if (aiff && hasId (chunk, "SSND"))
            {
                char offset[4];
                if (in.read (offset, 4) != 4)
                    return std::nullopt;
                return at + 16 + juce::ByteOrder::bigEndianInt (offset);
            }
            at += 8 + static_cast<juce::int64> (size) + (size & 1); // chunks are padded to even sizes
        }
        return std::nullopt;
    }
} // namespace

std::optional<juce::int64> framesInFile (const juce::File& file, int numChannels, int bitsPerSample)
{
    juce::FileInputStream in (file);
    const auto bytesPerFrame = static_cast<juce::int64> (numChannels) * bitsPerSample / 8;
    if (! in.openedOk() || bytesPerFrame <= 0)
        return std::nullopt;
    const auto start = sampleDataStart (in);
    if (! start)
        return std::nullopt;
    return std::max<juce::int64> (0, in.getTotalLength() - *start) / bytesPerFrame;
}
} // namespace torvane::render
