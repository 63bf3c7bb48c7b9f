/*
 * Decodes a FLAC file from start to end with libFLAC, only to count its sample frames, find errors
 * and check its signature. countFlacFrames gives the decoder a Counting record as user data, and
 * the three callbacks write into its result. readStreamInfo records the header's claimed total,
 * countFrames adds each frame's block size and polls shouldStop, and rememberError keeps the text
 * of the first error. After decoding, a failure that no callback reported is recorded from the
 * decoder's state, and finishing the decoder gives the MD5 verdict.
 */
#include "processor/FlacFrames.h"

#include <FLAC/stream_decoder.h>

#include <memory>

namespace torvane
{
namespace
{
    struct Counting
    {
        FlacFrames result;
        // A reference to the caller's argument, so a Counting must not outlive the countFlacFrames
        // call that made it.
        const std::function<bool()>& shouldStop;
    };

    FLAC__StreamDecoderWriteStatus countFrames (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const*,
                                                void* userData)
    {
        auto& counting = *static_cast<Counting*> (userData);
        auto& result = counting.result;
        // Once an error is recorded, the next frame aborts decoding, so decoded stops growing near
        // the first error.
        if (result.error.isNotEmpty())
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        if (counting.shouldStop != nullptr && counting.shouldStop())
        {
            result.stopped = true;
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        }
        // The block size is the frame's samples per channel, so a 4096-sample stereo frame adds
        // 4096, not 8192.
        result.decoded += frame->header.blocksize;
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    void readStreamInfo (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* userData)
    {
        auto& result = static_cast<Counting*> (userData)->result;
        if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO)
            return;
        result.hasStreamInfo = true;
        result.claimed = static_cast<juce::int64> (metadata->data.stream_info.total_samples);
    }

    void rememberError (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* userData)
    {
        auto& result = static_cast<Counting*> (userData)->result;
        if (result.error.isEmpty())
            result.error = juce::String ("a FLAC decoding error (") + FLAC__StreamDecoderErrorStatusString[status] + ") after " +
                           juce::String (result.decoded) + " sample frames";
    }

    struct DecoderDeleter
    {
        void operator() (FLAC__StreamDecoder* decoder) const { FLAC__stream_decoder_delete (decoder); }
    };
} // namespace

FlacFrames countFlacFrames (const juce::File& file, const std::function<bool()>& shouldStop)
{
    Counting counting {{}, shouldStop};
    auto& result = counting.result;
    // The deleter frees the decoder on every return path below.
    const std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder (FLAC__stream_decoder_new());
    if (decoder == nullptr)
        return {0, 0, "out of memory", false, true};
    // libFLAC takes this setting only before init, so it must come first.
    FLAC__stream_decoder_set_md5_checking (decoder.get(), true);
    if (FLAC__stream_decoder_init_file (decoder.get(), file.getFullPathName().toRawUTF8(), countFrames, readStreamInfo,
                                        rememberError, &counting) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return {0, 0, "the FLAC decoder cannot open it", false, true};

    const bool decodedToEnd = FLAC__stream_decoder_process_until_end_of_stream (decoder.get());
    const auto state = FLAC__stream_decoder_get_state (decoder.get());
    // A stop request or an error that a callback already reported is kept as it is; otherwise, a
    // decode that returned false or ended in any state but end-of-stream gets a message built from
    // the state's name.
    if (result.error.isEmpty() && ! result.stopped && (! decodedToEnd || state != FLAC__STREAM_DECODER_END_OF_STREAM))
        result.error = juce::String ("a FLAC decoding error (") + FLAC__StreamDecoderStateString[state] + ") after " +
                       juce::String (result.decoded) + " sample frames";
    // Checks the MD5 signature of everything decoded, when the stream carries one.
    result.signatureMatches = FLAC__stream_decoder_finish (decoder.get());
    return result;
}
} // namespace torvane
