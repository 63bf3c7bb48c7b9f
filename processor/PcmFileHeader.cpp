/*
 * Walks the chunks of a WAV-family (RIFF, RF64, BW64) or AIFF/AIFF-C file to find its sample
 * format and where its samples start, and refuses anything it cannot read with a sentence for
 * people. readPcmHeader picks a reader from the first twelve bytes. readWav and readAiff step from
 * chunk to chunk with chunkAt and Chunk::next and remember the format chunk. On reaching the data
 * chunk they hand the layout to finish, which checks channels and rate and counts frames. The walk
 * stops at the data chunk, so the format chunk must come before it.
 */
#include "processor/PcmFileHeader.h"

#include <cmath>
#include <cstring>

namespace torvane
{
namespace
{
    bool hasId (const char* bytes, const char* id) { return std::memcmp (bytes, id, 4) == 0; }

    // Shows a four-byte ID in a message, with any byte outside printable ASCII shown as '?', so a
    // damaged ID puts no control bytes into the text.
    juce::String idText (const char* bytes)
    {
        juce::String text;
        for (int i = 0; i < 4; ++i)
            text << (bytes[i] >= 32 && bytes[i] < 127 ? juce::String::charToString (bytes[i]) : juce::String ("?"));
        return "'" + text + "'";
    }

    // A refusal still sets recognised, since only streams that passed the form check in
    // readPcmHeader get this far.
    PcmHeader refuse (const juce::String& why) { return {std::nullopt, why, true}; }

    // The common checks once the format is known; fills in the frame counts.
    PcmHeader finish (PcmLayout layout, juce::int64 claimedBytes, juce::int64 fileLength, juce::int64 dataEnd)
    {
        if (layout.numChannels < 1 || layout.numChannels > mostAudioFileChannels)
            return refuse ("its header gives " + juce::String (layout.numChannels) + " channels (1 to " +
                           juce::String (mostAudioFileChannels) + " can be read)");
        // The test is written as a negated range so that a NaN rate also fails it, since every
        // comparison with NaN is false; extendedToDouble gives NaN for an exponent of all ones.
        if (! (layout.sampleRate >= lowestAudioFileRate && layout.sampleRate <= highestAudioFileRate))
            return refuse ("its header gives a sample rate of " + juce::String (layout.sampleRate) + " Hz (" +
                           juce::String (lowestAudioFileRate, 0) + " to " + juce::String (highestAudioFileRate, 0) +
                           " Hz can be read)");
        const auto bytesPerFrame = static_cast<juce::int64> (layout.bytesPerFrame());
        // Present frames run from dataStart to whichever ends first, the file or the data chunk,
        // counted in whole frames. Example: 2 channels of 16 bits make 4-byte frames; with
        // dataStart 44, a claimed end of 1044 and an 844-byte file, (844 - 44) / 4 = 200 frames
        // are present against 250 claimed. A dataStart past the end gives 0 rather than a negative
        // count.
        layout.presentFrames = std::max<juce::int64> (0, std::min (fileLength, dataEnd) - layout.dataStart) / bytesPerFrame;
        // A negative claim leaves claimedFrames for the caller to set, as readAiff does from its
        // COMM chunk.
        if (claimedBytes >= 0)
            layout.claimedFrames = claimedBytes / bytesPerFrame;
        return {layout, {}, true};
    }

    // One chunk's header: its ID and the size it claims. Sizes are only used to step to the next
    // chunk, and a chunk before the sample data that claims more than the file holds is damage.
    struct Chunk
    {
        char id[4];
        // body is the offset just after the 8-byte ID and size, where chunkAt leaves the stream.
        // Example for next(): a chunk at 12 claiming 7 bytes has its body at 20, and the next
        // chunk starts at 28.
        juce::int64 size = 0, body = 0;

        juce::int64 next() const noexcept { return body + size + (size & 1); } // padded to even sizes
    };

    std::optional<Chunk> chunkAt (juce::InputStream& in, juce::int64 at, bool bigEndian)
    {
        char header[8];
        // A failed seek or short read ends the caller's walk, which then refuses the file for
        // lacking a format or data chunk.
        if (! in.setPosition (at) || in.read (header, 8) != 8)
            return std::nullopt;
        Chunk chunk;
        std::memcpy (chunk.id, header, 4);
        // Both byte-order helpers give an unsigned 32-bit value, so the widened size is never
        // negative.
        chunk.size = bigEndian ? juce::ByteOrder::bigEndianInt (header + 4) : juce::ByteOrder::littleEndianInt (header + 4);
        chunk.body = at + 8;
        return chunk;
    }

    juce::String overrun (const Chunk& chunk, juce::int64 fileLength)
    {
        // Example: a chunk whose body starts at 100 and claims 500 bytes, in a 400-byte file,
        // overruns by 200.
        const auto beyond = chunk.body + chunk.size - fileLength;
        return beyond <= 0 ? juce::String()
                           : "its " + idText (chunk.id) + " chunk claims " + juce::String (chunk.size) + " bytes, " +
                                 juce::String (beyond) + " more than the file holds";
    }

    bool usableIntegerBits (int bits) { return bits == 8 || bits == 16 || bits == 24 || bits == 32; }

    juce::String bitsRefusal (int bits, bool isFloat)
    {
        return "its header gives " + juce::String (bits) + " bits per sample" +
               (isFloat ? " of floating point (32 or 64 can be read)" : " (8, 16, 24 or 32 can be read)");
    }

    PcmHeader readWav (juce::InputStream& in, const char* header, juce::int64 fileLength)
    {
        // A header that passed the caller's check but is not RIFF is RF64 or BW64, whose data size
        // may be held in a ds64 chunk.
        const bool rf64 = ! hasId (header, "RIFF");
        std::optional<PcmLayout> format;
        juce::int64 rf64DataSize = -1;

        for (auto chunk = chunkAt (in, 12, false); chunk; chunk = chunkAt (in, chunk->next(), false))
        {
            const auto size = chunk->size, bodyStart = chunk->body;
            // The data chunk is handled before the overrun test, because a data chunk longer than
            // the file means a cut-off file, whose present frames finish counts; it does not mean
            // a damaged header.
            if (hasId (chunk->id, "data"))
            {
                if (! format)
                    return refuse ("its data chunk comes before any fmt chunk");
                auto layout = *format;
                layout.dataStart = bodyStart;
                // In RF64 a 32-bit size of all ones sends the reader to the ds64 chunk for the
                // real size; with no ds64 read, the all-ones size itself is used.
                const auto claimed = rf64 && size == 0xffffffff && rf64DataSize >= 0 ? rf64DataSize : size;
                return finish (layout, claimed, fileLength, bodyStart + claimed);
            }
            if (const auto why = overrun (*chunk, fileLength); why.isNotEmpty())
                return refuse (why);

            if (hasId (chunk->id, "ds64") && size >= 16)
            {
                char sizes[16];
                if (in.read (sizes, 16) != 16)
                    break;
                // The ds64 body holds 64-bit sizes, and the data chunk's size is the second of
                // them, at offset 8. Clearing the top bit keeps it non-negative as an int64.
                rf64DataSize = static_cast<juce::int64> (juce::ByteOrder::littleEndianInt64 (sizes + 8) & 0x7fffffffffffffffLL);
            }
            else if (hasId (chunk->id, "fmt "))
            {
                char fmt[40] {};
                // At most 40 bytes are read, which is enough for the extensible form. fmt starts
                // zeroed, so a chunk of 16 to 39 bytes leaves the unread part as zeros.
                if (size < 16 || in.read (fmt, static_cast<int> (std::min<juce::int64> (size, 40))) < 16)
                    return refuse ("its fmt chunk is " + juce::String (size) + " bytes long, too short for a format");
                auto tag = juce::ByteOrder::littleEndianShort (fmt);
                if (tag == 0xfffe) // WAVE_FORMAT_EXTENSIBLE: the format is the start of the sub-format's GUID
                {
                    if (size < 40)
                        return refuse ("its extensible fmt chunk is " + juce::String (size) + " bytes long, not 40");
                    tag = juce::ByteOrder::littleEndianShort (fmt + 24);
                }
                PcmLayout layout;
                layout.numChannels = juce::ByteOrder::littleEndianShort (fmt + 2);
                layout.sampleRate = juce::ByteOrder::littleEndianInt (fmt + 4);
                layout.bitsPerSample = juce::ByteOrder::littleEndianShort (fmt + 14);
                layout.isFloat = tag == 3;
                // This is set for every 8-bit layout, but 8-bit floats are refused below, so it
                // only affects integers.
                layout.unsigned8 = layout.bitsPerSample == 8;
                if (tag != 1 && tag != 3)
                    return refuse ("its samples are in WAV format " + juce::String (tag) +
                                   ", not PCM or floating point (compressed WAVs cannot be read)");
                if (layout.isFloat ? layout.bitsPerSample != 32 && layout.bitsPerSample != 64
                                   : ! usableIntegerBits (layout.bitsPerSample))
                    return refuse (bitsRefusal (layout.bitsPerSample, layout.isFloat));
                // A later fmt chunk before the data replaces an earlier one.
                format = layout;
            }
        }
        return refuse (format ? "it has no data chunk (no sample data)" : "it has no fmt chunk (no sample format)");
    }

    // AIFF's sample rate: an 80-bit IEEE extended number.
    double extendedToDouble (const char* bytes)
    {
        const auto exponent = static_cast<int> (juce::ByteOrder::bigEndianShort (bytes) & 0x7fff);
        const auto mantissa = juce::ByteOrder::bigEndianInt64 (bytes + 2);
        if (exponent == 0x7fff)
            return std::nan ("");
        // The mantissa carries its integer bit explicitly, so the scale is 63 below the unbiased
        // exponent. Example: 44100 Hz is stored with exponent 16398 and mantissa 44100 × 2^48;
        // 16398 − 16383 − 63 = −48, so ldexp gives 44100.
        const double value = std::ldexp (static_cast<double> (mantissa), exponent - 16383 - 63);
        return (bytes[0] & 0x80) != 0 ? -value : value;
    }

    PcmHeader readAiff (juce::InputStream& in, const char* header, juce::int64 fileLength)
    {
        // Only AIFF-C's COMM chunk carries a compression type, which makes it four bytes longer.
        const bool aifc = hasId (header + 8, "AIFC");
        std::optional<PcmLayout> format;
        juce::int64 claimedFrames = 0;

        for (auto chunk = chunkAt (in, 12, true); chunk; chunk = chunkAt (in, chunk->next(), true))
        {
            const auto size = chunk->size, bodyStart = chunk->body;
            if (hasId (chunk->id, "SSND"))
            {
                if (! format)
                    return refuse ("its SSND chunk comes before any COMM chunk");
                char offset[4];
                if (in.read (offset, 4) != 4)
                    return refuse ("its SSND chunk is cut off");
                auto layout = *format;
                // The SSND body opens with a 4-byte offset and a 4-byte block size; the samples
                // begin offset bytes after those eight.
                layout.dataStart = bodyStart + 8 + juce::ByteOrder::bigEndianInt (offset);
                // The claimed frame count comes from COMM, not from the SSND size, so it is set
                // after finish.
                auto result = finish (layout, -1, fileLength, bodyStart + size);
                if (result.layout)
                    result.layout->claimedFrames = claimedFrames;
                return result;
            }
            if (const auto why = overrun (*chunk, fileLength); why.isNotEmpty())
                return refuse (why);

            if (hasId (chunk->id, "COMM"))
            {
                char comm[22] {};
                // COMM holds channels (2 bytes), frames (4), bits (2) and an 80-bit rate (10),
                // which makes 18 bytes; AIFF-C adds the compression type after them.
                const int needed = aifc ? 22 : 18;
                if (size < needed || in.read (comm, needed) != needed)
                    return refuse ("its COMM chunk is " + juce::String (size) + " bytes long, too short for a format");
                PcmLayout layout;
                // The count is read as signed 16 bits, so any count above 32767 turns negative and
                // finish refuses it.
                layout.numChannels = static_cast<short> (juce::ByteOrder::bigEndianShort (comm));
                claimedFrames = juce::ByteOrder::bigEndianInt (comm + 2);
                const int bits = static_cast<short> (juce::ByteOrder::bigEndianShort (comm + 6));
                layout.sampleRate = extendedToDouble (comm + 8);
                layout.bigEndian = true;

                const char* compression = aifc ? comm + 18 : "NONE";
                if (hasId (compression, "NONE") || hasId (compression, "twos") || hasId (compression, "sowt"))
                {
                    // Integer samples of 1 to 32 bits, left-justified in whole bytes.
                    if (bits < 1 || bits > 32)
                        return refuse (bitsRefusal (bits, false));
                    // Widths are rounded up to whole bytes: 12 bits are read as 16, and 20 as 24.
                    layout.bitsPerSample = (bits + 7) / 8 * 8;
                    // 'sowt' is the little-endian form; 'NONE' and 'twos' stay big-endian.
                    layout.bigEndian = ! hasId (compression, "sowt");
                }
                else if (hasId (compression, "fl32") || hasId (compression, "FL32") || hasId (compression, "fl64") ||
                         hasId (compression, "FL64"))
                {
                    layout.isFloat = true;
                    // The third character tells 'fl32'/'FL32' apart from 'fl64'/'FL64'; floats
                    // keep the big-endian order set above.
                    layout.bitsPerSample = compression[2] == '3' ? 32 : 64;
                }
                else if (hasId (compression, "raw "))
                {
                    layout.bitsPerSample = 8;
                    // 'raw ' is read as unsigned 8-bit samples, the same way as WAV's 8-bit
                    // samples.
                    layout.unsigned8 = true;
                }
                else
                    return refuse ("its samples are compressed (AIFF-C type " + idText (compression) + "), which cannot be read");
                format = layout;
            }
        }
        return refuse (format ? "it has no SSND chunk (no sample data)" : "it has no COMM chunk (no sample format)");
    }
} // namespace

PcmHeader readPcmHeader (juce::InputStream& in)
{
    char header[12];
    const auto fileLength = in.getTotalLength();
    // The seek to 0 makes the result independent of where the stream was left. An unreadable start
    // gives an empty, unrecognised header.
    if (! in.setPosition (0) || in.read (header, 12) != 12)
        return {};
    // Bytes 0 to 3 name the container and bytes 8 to 11 the form; the size between them is not
    // used.
    if ((hasId (header, "RIFF") || hasId (header, "RF64") || hasId (header, "BW64")) && hasId (header + 8, "WAVE"))
        return readWav (in, header, fileLength);
    if (hasId (header, "FORM") && (hasId (header + 8, "AIFF") || hasId (header + 8, "AIFC")))
        return readAiff (in, header, fileLength);
    return {};
}
} // namespace torvane
