// Audio files made to lie, crash or flood a reader, each written here byte by byte: every one is
// either read as exactly the audio it holds or refused with the reason.
#include "processor/AudioFileReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sys/stat.h>
#include <vector>

using namespace torvane;

namespace
{
using Bytes = std::vector<char>;

// (Appended byte by byte: gcc 12 warns wrongly about vector::insert here.)
void append (Bytes& b, const char* bytes, size_t count)
{
    // Copies `count` bytes in order, so `bytes` must hold at least that many.
    for (size_t i = 0; i < count; ++i)
        b.push_back (bytes[i]);
}

// Writes only the low 16 bits of `v`, high byte first when `big`: 0x1234 gives 12 34 big-endian
// and 34 12 little-endian, and -1 gives ff ff, which a reader taking the field as signed sees as
// -1.
void put16 (Bytes& b, int v, bool big)
{
    const char lo = static_cast<char> (v & 255), hi = static_cast<char> ((v >> 8) & 255);
    b.push_back (big ? hi : lo);
    b.push_back (big ? lo : hi);
}

// Byte i takes the shift 8 * i little-endian (lowest byte first) or 8 * (3 - i) big-endian: 100
// little-endian gives 64 00 00 00.
void put32 (Bytes& b, juce::uint32 v, bool big)
{
    for (int i = 0; i < 4; ++i)
        b.push_back (static_cast<char> ((v >> (8 * (big ? 3 - i : i))) & 255));
}

void putId (Bytes& b, const char* id) { append (b, id, 4); }

// A chunk with its size as given (the real size unless a lie is wanted).
void chunk (Bytes& b, const char* id, const Bytes& body, bool big, std::optional<juce::uint32> claimedSize = {})
{
    putId (b, id);
    // Only the size field can lie; the whole body is always written after it.
    put32 (b, claimedSize.value_or (static_cast<juce::uint32> (body.size())), big);
    append (b, body.data(), body.size());
    // RIFF and IFF chunks start on even offsets, so an odd body gets one pad byte that its size
    // does not count.
    if (body.size() % 2 != 0)
        b.push_back (0);
}

Bytes form (const char* outer, const char* kind, const Bytes& chunks, bool big)
{
    Bytes b;
    putId (b, outer);
    // The outer size counts everything after the size field: the four-byte kind plus the chunks.
    put32 (b, static_cast<juce::uint32> (chunks.size() + 4), big);
    putId (b, kind);
    append (b, chunks.data(), chunks.size());
    return b;
}

// Always little-endian, WAV's byte order, with the derived fields computed from the given ones.
Bytes fmtChunk (int tag, int channels, int rate, int bits)
{
    Bytes fmt;
    put16 (fmt, tag, false);
    put16 (fmt, channels, false);
    put32 (fmt, static_cast<juce::uint32> (rate), false);
    // Bytes per second, rate × channels × bits / 8: 44100 × 1 × 16 / 8 = 88200.
    put32 (fmt, static_cast<juce::uint32> (rate * channels * bits / 8), false);
    // Bytes per frame: one 16-bit channel gives 2.
    put16 (fmt, channels * bits / 8, false);
    put16 (fmt, bits, false);
    return fmt;
}

// 16-bit samples rising by 256 from 0, one channel after the other.
Bytes pcm16 (int samples, bool big)
{
    Bytes data;
    // Sample i is i × 256, read back as i × 256 / 32768; up to 128 samples the values stay below
    // 0x8000 and so positive.
    for (int i = 0; i < samples; ++i)
        put16 (data, i * 256, big);
    return data;
}

Bytes wav (const Bytes& fmt, const Bytes& data, std::optional<juce::uint32> claimedData = {})
{
    Bytes chunks;
    chunk (chunks, "fmt ", fmt, false);
    // A claimed size lies only about the data chunk: 2000 bytes of 16-bit mono claim 1000 frames
    // while 100 are held, the "lying.wav" case.
    chunk (chunks, "data", data, false, claimedData);
    return form ("RIFF", "WAVE", chunks, false);
}

// AIFF's COMM chunk; the rate 44100 as an 80-bit extended number.
Bytes commChunk (int channels, juce::uint32 frames, int bits, const char* compression = nullptr)
{
    Bytes comm;
    // COMM is big-endian: channels, frame count and bits, then the rate.
    put16 (comm, channels, true);
    put32 (comm, frames, true);
    put16 (comm, bits, true);
    const unsigned char rate[10] {0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0};
    append (comm, reinterpret_cast<const char*> (rate), 10);
    // AIFF-C adds a compression type and a name as a counted string; an empty name is its zero
    // count plus one pad byte to keep the chunk even.
    if (compression != nullptr)
    {
        putId (comm, compression);
        comm.push_back (0); // an empty name
        comm.push_back (0);
    }
    return comm;
}

Bytes aiff (const Bytes& comm, const Bytes& samples, bool aifc)
{
    // Both SSND fields zero, so the samples begin right after them.
    Bytes ssnd (8, 0); // offset and block size
    append (ssnd, samples.data(), samples.size());
    Bytes chunks;
    chunk (chunks, "COMM", comm, true);
    chunk (chunks, "SSND", ssnd, true);
    // Only the AIFC kind gives the COMM chunk's compression field a meaning.
    return form ("FORM", aifc ? "AIFC" : "AIFF", chunks, true);
}

struct AudioFileReaderTest : ::testing::Test
{
    juce::TemporaryFile folder;

    // The temporary file's path is used as a scratch folder, deleted with all it holds when each
    // test ends.
    AudioFileReaderTest() { folder.getFile().createDirectory(); }
    ~AudioFileReaderTest() override { folder.getFile().deleteRecursively(); }

    // The reader is given only the file, so a name never decides the format.
    juce::File write (const juce::String& name, const Bytes& bytes)
    {
        auto file = folder.getFile().getChildFile (name);
        file.replaceWithData (bytes.data(), bytes.size());
        file.create(); // an empty file too (the framework deletes a file replaced by no data)
        return file;
    }

    // A real FLAC of a 440 Hz tone, written by the framework's encoder.
    Bytes flac (int frames)
    {
        juce::MemoryBlock block;
        {
            std::unique_ptr<juce::AudioFormatWriter> writer (
                juce::FlacAudioFormat().createWriterFor (new juce::MemoryOutputStream (block, false), 44100.0, 1, 16, {}, 0));
            juce::AudioBuffer<float> tone (1, frames);
            for (int i = 0; i < frames; ++i)
                tone.setSample (0, i, 0.5f * std::sin (static_cast<float> (i) * 0.0627f));
            writer->writeFromAudioSampleBuffer (tone, 0, frames);
        }
        return Bytes (static_cast<const char*> (block.getData()), static_cast<const char*> (block.getData()) + block.getSize());
    }
};

// Every damaged header is refused, with the reason.
TEST_F (AudioFileReaderTest, RefusesEveryDamagedHeaderWithTheReason)
{
    // A fmt chunk alone, with no data chunk after it.
    Bytes noData;
    chunk (noData, "fmt ", fmtChunk (1, 1, 44100, 16), false);
    Bytes hugeFmt;
    // The fmt chunk claims 0xfffffff0 bytes, far past the file's end; in decimal 4294967280, the
    // number the reason quotes.
    chunk (hugeFmt, "fmt ", fmtChunk (1, 1, 44100, 16), false, 0xfffffff0u);
    chunk (hugeFmt, "data", pcm16 (100, false), false);
    Bytes dataFirst;
    // The data chunk is written before the fmt chunk that would tell how to read it.
    chunk (dataFirst, "data", pcm16 (100, false), false);
    chunk (dataFirst, "fmt ", fmtChunk (1, 1, 44100, 16), false);

    struct Case
    {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    // Each reason is derived from the bytes: a 200-byte data chunk claimed for "header-only.wav"
    // is 100 frames of 16-bit mono, and 0x55 is the format 85 that "mp3.wav" names.
    const Case cases[] {
        {"no-data.wav", form ("RIFF", "WAVE", noData, false), "it has no data chunk (no sample data)"},
        {"huge-fmt.wav", form ("RIFF", "WAVE", hugeFmt, false), "its 'fmt ' chunk claims 4294967280 bytes"},
        {"data-first.wav", form ("RIFF", "WAVE", dataFirst, false), "its data chunk comes before any fmt chunk"},
        {"many-channels.wav", wav (fmtChunk (1, 65535, 44100, 16), pcm16 (100, false)), "its header gives 65535 channels"},
        {"no-channels.wav", wav (fmtChunk (1, 0, 44100, 16), pcm16 (100, false)), "its header gives 0 channels"},
        {"rate-zero.wav", wav (fmtChunk (1, 1, 0, 16), pcm16 (100, false)), "a sample rate of 0 Hz"},
        {"twelve-bits.wav", wav (fmtChunk (1, 1, 44100, 12), pcm16 (100, false)), "its header gives 12 bits per sample"},
        {"float16.wav", wav (fmtChunk (3, 1, 44100, 16), pcm16 (100, false)), "16 bits per sample of floating point"},
        {"mp3.wav", wav (fmtChunk (0x55, 1, 44100, 16), pcm16 (100, false)), "WAV format 85, not PCM or floating point"},
        {"lying.wav", wav (fmtChunk (1, 1, 44100, 16), pcm16 (100, false), 2000u),
         "it holds 100 sample frames but its header claims 1000"},
        {"aiff-minus-one-channels.aiff", aiff (commChunk (-1, 100, 16), pcm16 (100, true), false),
         "its header gives -1 channels"},
        {"aiff-all-frames.aiff", aiff (commChunk (1, 0xffffffffu, 16), pcm16 (100, true), false),
         "it holds 100 sample frames but its header claims 4294967295"},
        {"aiff-no-ssnd.aiff",
         []
         {
             Bytes c;
             chunk (c, "COMM", commChunk (1, 100, 16), true);
             return form ("FORM", "AIFF", c, true);
         }(),
         "it has no SSND chunk (no sample data)"},
        {"ulaw.aifc", aiff (commChunk (1, 100, 16, "ulaw"), pcm16 (100, true), true), "compressed (AIFF-C type 'ulaw')"},
        {"garbage.wav", Bytes (2000, 'x'), "it is not a WAV, AIFF or FLAC file"},
        {"empty.wav", Bytes(), "it is empty"},
        {"header-only.wav",
         []
         {
             auto b = wav (fmtChunk (1, 1, 44100, 16), {}, 200u);
             return b;
         }(),
         "it holds 0 sample frames but its header claims 100"},
        {"silent.wav", wav (fmtChunk (1, 1, 44100, 16), {}), "it holds no audio (0 sample frames)"},
    };
    // The message need only contain the reason, so it may say more around it.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto opened = openAudioFile (write (c.name, c.bytes));
        EXPECT_EQ (opened.reader, nullptr);
        EXPECT_TRUE (opened.error.contains (c.reason)) << opened.error;
    }
}

// The format comes from the content: any name, every sample layout, both byte orders.
TEST_F (AudioFileReaderTest, ReadsEverySampleLayoutWhateverTheName)
{
    Bytes f64;
    // Four doubles in the machine's byte order, which the 64-bit float WAV cases read as they
    // stand.
    for (const double v : {0.25, -0.5, 1.0e-3, 0.75})
    {
        char bytes[8];
        std::memcpy (bytes, &v, 8);
        append (f64, bytes, 8);
    }
    Bytes f64be = f64;
    // Reversing each 8-byte value gives the big-endian doubles that AIFF-C 'fl64' holds.
    for (size_t i = 0; i < f64be.size(); i += 8)
        std::reverse (f64be.begin() + static_cast<long> (i), f64be.begin() + static_cast<long> (i) + 8);
    // Unsigned 8-bit, 128 being zero: 128, 160, 64 and 255 become 0, 32/128 = 0.25, -64/128 = -0.5
    // and 127/128.
    Bytes u8 {static_cast<char> (128), static_cast<char> (160), static_cast<char> (64), static_cast<char> (255)};
    Bytes s24 {0, 0, 0x40, 0, 0, static_cast<char> (0xc0)}; // 0.5, -0.5 little-endian

    struct Case
    {
        const char* name;
        Bytes bytes;
        std::vector<float> expected;
    };
    // Names with no extension, the wrong extension or ".txt" are read from their content.
    const Case cases[] {
        {"no-extension",
         wav (fmtChunk (1, 1, 44100, 16), pcm16 (4, false)),
         {0.0f, 256 / 32768.0f, 512 / 32768.0f, 768 / 32768.0f}},
        {"tone.wave", wav (fmtChunk (1, 1, 44100, 16), pcm16 (4, false)), {0.0f, 256 / 32768.0f, 512 / 32768.0f, 768 / 32768.0f}},
        {"double.wav", wav (fmtChunk (3, 1, 44100, 64), f64), {0.25f, -0.5f, 1.0e-3f, 0.75f}},
        {"bytes.wav", wav (fmtChunk (1, 1, 44100, 8), u8), {0.0f, 0.25f, -0.5f, 127 / 128.0f}},
        {"three-bytes.txt", wav (fmtChunk (1, 1, 44100, 24), s24), {0.5f, -0.5f}},
        {"big.aiff", aiff (commChunk (1, 4, 16), pcm16 (4, true), false), {0.0f, 256 / 32768.0f, 512 / 32768.0f, 768 / 32768.0f}},
        {"little.aifc",
         aiff (commChunk (1, 4, 16, "sowt"), pcm16 (4, false), true),
         {0.0f, 256 / 32768.0f, 512 / 32768.0f, 768 / 32768.0f}},
        {"double.aifc", aiff (commChunk (1, 4, 64, "fl64"), f64be, true), {0.25f, -0.5f, 1.0e-3f, 0.75f}},
        {"short-header.wav", wav (fmtChunk (1, 1, 44100, 16), pcm16 (4, false), 4u), {0.0f, 256 / 32768.0f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto opened = openAudioFile (write (c.name, c.bytes));
        ASSERT_NE (opened.reader, nullptr) << opened.error;
        EXPECT_EQ (opened.reader->lengthInSamples, static_cast<juce::int64> (c.expected.size()));
        EXPECT_EQ (opened.reader->sampleRate, 44100.0);
        // Three samples longer than the file, so the read must fill what lies past the end with
        // silence.
        juce::AudioBuffer<float> buffer (1, static_cast<int> (c.expected.size()) + 3);
        ASSERT_TRUE (opened.reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, false));
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_FLOAT_EQ (buffer.getSample (0, static_cast<int> (i)), c.expected[i]) << "sample " << i;
        for (int i = static_cast<int> (c.expected.size()); i < buffer.getNumSamples(); ++i)
            EXPECT_EQ (buffer.getSample (0, i), 0.0f) << "past the end, sample " << i;
    }
}

// NaN, infinities and doubles beyond a float's range are read as silence and counted, with the
// place of the first.
TEST_F (AudioFileReaderTest, ReadsNonFiniteSamplesAsSilenceAndCountsThem)
{
    Bytes samples;
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // Stereo interleaved frames (left, right): NaN lands on frame 1's right channel, 1e300, too
    // large for a float, on frame 2's left and -inf on frame 3's left, three in all.
    for (const double v : {0.5, 0.5, 0.5, nan, 1.0e300, 0.5, -inf, 0.5})
    {
        char bytes[8];
        std::memcpy (bytes, &v, 8);
        append (samples, bytes, 8);
    }
    const auto opened = openAudioFile (write ("nan.wav", wav (fmtChunk (3, 2, 44100, 64), samples)));
    ASSERT_NE (opened.reader, nullptr) << opened.error;
    juce::AudioBuffer<float> buffer (2, 4);
    ASSERT_TRUE (opened.reader->read (&buffer, 0, 4, 0, true, true));
    for (int i = 0; i < 4; ++i)
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_TRUE (std::isfinite (buffer.getSample (ch, i)));
    // Frame 1's right sample was NaN and is read as 0, while its left sample, 0.5, is kept.
    EXPECT_EQ (buffer.getSample (1, 1), 0.0f);
    EXPECT_EQ (buffer.getSample (0, 1), 0.5f);
    EXPECT_EQ (opened.reader->nonFiniteSamples(), 3);
    EXPECT_EQ (opened.reader->firstNonFiniteFrame(), 1);
    EXPECT_EQ (opened.reader->firstNonFiniteChannel(), 1);
}

// A FLAC is decoded once before it is trusted: its real length, its decoding errors and a header
// that claims more or less are all found before the first sample is read.
TEST_F (AudioFileReaderTest, CountsAndChecksEveryFlacFrame)
{
    const auto good = flac (44100);
    {
        const auto opened = openAudioFile (write ("tone.fla", good)); // any name
        ASSERT_NE (opened.reader, nullptr) << opened.error;
        EXPECT_EQ (opened.reader->lengthInSamples, 44100);
        juce::AudioBuffer<float> buffer (1, 100);
        // Reading from frame 1000, buffer sample 10 is frame 1010, so the tone is checked at 1010
        // × 0.0627.
        ASSERT_TRUE (opened.reader->read (&buffer, 0, 100, 1000, true, false));
        EXPECT_NEAR (buffer.getSample (0, 10), 0.5f * std::sin (1010.0f * 0.0627f), 1.0e-4f);
    }

    // STREAMINFO's total sample count: the low 36 bits of the 8 bytes from offset 18.
    auto claiming = [] (Bytes bytes, juce::uint64 total)
    {
        // The low 32 bits go big-endian into bytes 22 to 25 and the top 4 into byte 21's low
        // nibble, whose high nibble belongs to the preceding field and is kept: 26460000 fits in
        // 32 bits, so that nibble becomes 0.
        for (int i = 0; i < 4; ++i)
            bytes.at (static_cast<size_t> (25 - i)) = static_cast<char> ((total >> (8 * i)) & 255);
        bytes.at (21) = static_cast<char> ((bytes.at (21) & 0xf0) | ((total >> 32) & 0x0f));
        return bytes;
    };
    auto headerOnly = claiming (good, 1000000000);
    // Cut down to the "fLaC" marker, the metadata block header and the 34-byte STREAMINFO, so no
    // audio frames remain.
    headerOnly.resize (4 + 4 + 34);               // the marker, STREAMINFO, nothing after
    // The top bit of a metadata block header marks the last block; the type bits left at 0 mean
    // STREAMINFO.
    headerOnly.at (4) = static_cast<char> (0x80); // the last metadata block
    auto corrupt = good;
    // Flips bits in 64 bytes from the file's middle, leaving the header as it was.
    for (size_t i = corrupt.size() / 2; i < corrupt.size() / 2 + 64; ++i)
        corrupt[i] = static_cast<char> (corrupt[i] ^ 0x5a);
    // Only the words "sample frames" are expected here, since how many frames half the file holds
    // is not fixed.
    const Bytes truncated (good.begin(), good.begin() + static_cast<long> (good.size() / 2));

    struct Case
    {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    const Case cases[] {
        {"long.flac", claiming (good, 44100 * 600), "it holds 44100 sample frames but its header claims 26460000"},
        {"short.flac", claiming (good, 1000), "it holds 44100 sample frames but its header claims 1000"},
        {"header-only.flac", headerOnly, "it holds 0 sample frames but its header claims 1000000000"},
        {"corrupt.flac", corrupt, "FLAC decoding error"},
        {"truncated.flac", truncated, "sample frames"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto opened = openAudioFile (write (c.name, c.bytes));
        EXPECT_EQ (opened.reader, nullptr);
        EXPECT_TRUE (opened.error.contains (c.reason)) << opened.error;
    }
}

// Checking a long FLAC's frames can be abandoned (a load replaced by another, a plug-in closed):
// it stops at the first frame after it is asked to, and nothing is opened.
TEST_F (AudioFileReaderTest, AbandonsAFlacCheckWhenAskedTo)
{
    const auto file = write ("long.flac", flac (44100 * 20));
    int asked = 0;
    // The callback asks to stop on its third call; that `asked` ends at 3 shows it is not called
    // again once asked.
    const auto opened = openAudioFile (file, [&asked] { return ++asked >= 3; });
    EXPECT_EQ (opened.reader, nullptr);
    EXPECT_EQ (opened.error, "its reading was stopped");
    EXPECT_EQ (asked, 3);
    // The same file opens when the callback never asks, so only the stop refused it.
    EXPECT_NE (openAudioFile (file, [] { return false; }).reader, nullptr);
}

// What is not a regular file is refused before it is opened: a FIFO with no writer would
// wait for ever, a device never ends.
TEST_F (AudioFileReaderTest, RefusesWhatIsNotARegularFileBeforeOpeningIt)
{
    const auto fifo = folder.getFile().getChildFile ("fifo.wav");
    // A FIFO that nothing writes to, made with POSIX mkfifo.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto dangling = folder.getFile().getChildFile ("dangling.wav");
    // The link is made at "dangling.wav" and points at "gone.wav", which is never created.
    ASSERT_TRUE (folder.getFile().getChildFile ("gone.wav").createSymbolicLink (dangling, true));

    const std::pair<juce::File, const char*> cases[] {
        {fifo, "it is a FIFO (named pipe), not a file"},
        {juce::File ("/dev/zero"), "it is a device, not a file"},
        {folder.getFile(), "it is a directory, not a file"},
        {folder.getFile().getChildFile ("missing.wav"), "it does not exist"},
        {dangling, "which does not exist"},
    };
    for (const auto& [file, reason] : cases)
    {
        SCOPED_TRACE (file.getFullPathName());
        const auto opened = openAudioFile (file);
        EXPECT_EQ (opened.reader, nullptr);
        EXPECT_TRUE (opened.error.contains (reason)) << opened.error;
    }
}
} // namespace
