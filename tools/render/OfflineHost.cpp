/*
 * Drives a processor offline. The constructor prepares it for stereo blocks and attaches the
 * simulated play head, the destructor releases it and detaches the play head, and render runs the
 * block loop in between. Each block reads input, or silence past the input's end, sets the play
 * head's position, is processed and written, and updates the peak and the progress bar.
 */
#include "tools/render/OfflineHost.h"

#include "tools/render/ProgressBar.h"
#include "tools/render/RenderError.h"

namespace torvane::render
{
OfflineHost::OfflineHost (juce::AudioProcessor& p, double rate, int maximumBlockSize, Transport transport)
    : processor (p), sampleRate (rate), blockSize (maximumBlockSize), playHead (rate, transport.bpm, transport.timeSignature)
{
    // Set before prepareToPlay, so it is already in force when the processor prepares.
    processor.setNonRealtime (true);
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (sampleRate, blockSize);
}

OfflineHost::~OfflineHost()
{
    processor.releaseResources();
    // The play head is a member destroyed after this body, so the processor is left with no
    // pointer to it.
    processor.setPlayHead (nullptr);
}

float OfflineHost::render (juce::AudioFormatReader& input, juce::AudioFormatWriter& output, const juce::String& outputName,
                           juce::int64 tailSamples, const std::vector<ParameterChange>& changes)
{
    const juce::int64 inputLength = input.lengthInSamples;
    const juce::int64 total = inputLength + tailSamples;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    ProgressBar progress;
    float peak = 0.0f;
    auto nextChange = changes.begin();

    for (juce::int64 start = 0, length = 0; start < total; start += length)
    {
        // Each change is applied at the first block boundary at or after its sample; the iterator
        // only moves forward, so changes must be sorted by sample.
        for (; nextChange != changes.end() && nextChange->sample <= start; ++nextChange)
            nextChange->parameter->setValueNotifyingHost (nextChange->value);
        // With blockSize 512 and a change at 700, the blocks run 0..512, then 512..700 (188
        // samples), and the change applies as the block at 700 begins.
        const auto end = nextChange != changes.end() ? std::min (total, nextChange->sample) : total;
        length = std::min<juce::int64> (blockSize, end - start);
        // This is the number of the block's samples still inside the input. With an input of 1000,
        // start 512 and length 512 it is 488; once start is past the end it is 0.
        const auto fromInput = static_cast<int> (juce::jlimit<juce::int64> (0, length, inputLength - start));

        // The buffer is resized without reallocating, as a host does for a shorter block.
        buffer.setSize (2, static_cast<int> (length), false, false, true);
        // Clearing first leaves everything past the input silent, including whole tail blocks.
        buffer.clear();
        if (fromInput > 0 && ! input.read (&buffer, 0, fromInput, start, true, true))
            throw RenderError::failure ("cannot read the input at sample " + std::to_string (start));

        playHead.setSamplePosition (start);
        processor.processBlock (buffer, midi);

        if (! output.writeFromAudioSampleBuffer (buffer, 0, static_cast<int> (length)))
            throw RenderError::failure ("cannot write '" + outputName.toStdString() + "' (disk full?)");
        peak = std::max (peak, buffer.getMagnitude (0, static_cast<int> (length)));
        progress.update (start + length, total, sampleRate);
    }
    return peak;
}
} // namespace torvane::render
