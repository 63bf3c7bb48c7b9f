/*
 * Implements the shared battery helpers. expect counts failures under the name in runningCheck,
 * and play also records the largest peak on this thread. AudioRun fills noise blocks, copies them
 * into a working buffer and runs processBlock on a view of the frames wanted. AudioThread drives
 * its own AudioRun until stop sets a flag, publishing the block count and the worst peak through
 * atomics. The rest randomises and compares parameters, prepares the plug-in and spins the message
 * loop until a condition holds.
 */
#include "Battery.h"

#include <iostream>

namespace torvane::battery
{
// Set by each check before it runs, so that failures can name it.
std::string runningCheck;
namespace
{
    int failures = 0;
    float largestPeakSeen = 0.0f;
} // namespace
float largestPeak() { return largestPeakSeen; }
int failuresSoFar() { return failures; }

bool expect (bool held, const std::string& what)
{
    // Every failure is counted, but only the first 200 are printed.
    if (! held && ++failures <= 200)
        std::cerr << "FAIL [" << runningCheck << "] " << what << std::endl;
    return held;
}

void prepare (juce::AudioPluginInstance& plugin, double sampleRate, int maxBlock)
{
    // Releasing first makes a new preparation start from a released plug-in.
    plugin.releaseResources();
    plugin.setRateAndBufferSizeDetails (sampleRate, maxBlock);
    plugin.prepareToPlay (sampleRate, maxBlock);
}

// Takes the larger of the input and output channel counts, so the buffer has room for every output
// as well.
AudioRun::AudioRun (juce::AudioPluginInstance& p, int largestBlock, int seed)
    : input (juce::jmax (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels()), largestBlock),
      buffer (input.getNumChannels(), largestBlock), plugin (p), random (seed), maxBlock (largestBlock)
{
    midi.ensureSize (256);
}

float AudioRun::block (int frames)
{
    // Channels beyond the plug-in's inputs are zeroed; the others get noise in -0.5..0.5.
    for (int ch = 0; ch < input.getNumChannels(); ++ch)
        for (int i = 0; i < frames; ++i)
            input.setSample (ch, i, ch < plugin.getTotalNumInputChannels() ? random.nextFloat() - 0.5f : 0.0f);
    // The plug-in works on a copy, so input keeps the noise that was fed in.
    buffer.makeCopyOf (input, true);
    // Refers to the first frames of buffer's own channels without copying them.
    juce::AudioBuffer<float> part (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), frames);
    midi.clear();
    plugin.processBlock (part, midi);
    float peak = 0.0f;
    for (int ch = 0; ch < plugin.getTotalNumOutputChannels(); ++ch)
        for (int i = 0; i < frames; ++i)
        {
            const float x = part.getSample (ch, i);
            // A non-finite sample makes the peak infinite, and the jmax of later samples keeps it
            // infinite.
            peak = std::isfinite (x) ? juce::jmax (peak, std::abs (x)) : std::numeric_limits<float>::infinity();
        }
    return peak;
}

float AudioRun::play (double seconds, const std::function<void()>& beforeEachBlock)
{
    const auto total = static_cast<int> (seconds * plugin.getSampleRate());
    float laterPeak = 0.0f;
    for (int done = 0; done < total;)
    {
        // Lengths range from 1 to maxBlock, and the last block is cut to what remains.
        const int frames = juce::jmin (1 + random.nextInt (maxBlock), total - done);
        if (beforeEachBlock)
            beforeEachBlock();
        const float peak = block (frames);
        largestPeakSeen = juce::jmax (largestPeakSeen, peak);
        // Stops at the first bad block and returns its peak rather than the later one.
        if (! expect (peak <= outputBound, "output not finite or above the bound: " + std::to_string (peak)))
            return peak;
        // Only the second half counts: for 44100 frames, blocks starting from frame 22050 on.
        if (done >= total / 2)
            laterPeak = juce::jmax (laterPeak, peak);
        done += frames;
    }
    return laterPeak;
}

AudioThread::AudioThread (juce::AudioPluginInstance& plugin, int maxBlock, std::function<void()> beforeEachBlock)
    : thread (
          [this, &plugin, maxBlock, beforeEachBlock]
          {
              // Fixed seeds make the thread's noise and block lengths the same on every run.
              AudioRun run (plugin, maxBlock, 77);
              juce::Random lengths (78);
              while (! done)
              {
                  if (beforeEachBlock)
                      beforeEachBlock();
                  const float peak = run.block (1 + lengths.nextInt (maxBlock));
                  // Written only by this thread; readers see it grow through the atomic.
                  if (! (peak <= worst))
                      worst = peak;
                  ++blocks;
              }
          })
{
}

void AudioThread::stop()
{
    done = true;
    if (thread.joinable())
        thread.join();
}

void randomiseParameters (juce::AudioPluginInstance& plugin, juce::Random& random, bool program)
{
    auto* bypass = plugin.getBypassParameter();
    // The program is skipped when told to, going by the name Program as shown with at most 64
    // characters.
    for (auto* parameter : plugin.getParameters())
        if (parameter != bypass && (program || parameter->getName (64) != "Program"))
            parameter->setValue (random.nextFloat());
}

std::string differences (juce::AudioPluginInstance& plugin, const std::vector<float>& a, const std::vector<float>& b)
{
    const auto& parameters = plugin.getParameters();
    if (a.size() != b.size() || a.size() != static_cast<size_t> (parameters.size()))
        return "the number of parameters";
    std::string found;
    for (size_t i = 0; i < a.size(); ++i)
    {
        auto* parameter = parameters[static_cast<int> (i)];
        const auto textA = parameter->getText (a[i], 1024), textB = parameter->getText (b[i], 1024);
        // A difference must show both in the number, beyond 1e-5, and in the text, so values that
        // snap to the same step count as equal.
        if (std::abs (a[i] - b[i]) > 1.0e-5f && textA != textB)
            found += " " + parameter->getName (64).toStdString() + " (" + textA.toStdString() + ", " + textB.toStdString() + ")";
    }
    return found;
}

std::vector<float> parameterValues (juce::AudioPluginInstance& plugin)
{
    std::vector<float> values;
    for (auto* parameter : plugin.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

void deliverPosted()
{
    // Shared, so that the flag is still alive if the message is delivered after a timed-out wait
    // has returned.
    auto delivered = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    waitFor ([delivered] { return *delivered; }, "the messages posted so far");
}

bool waitFor (const std::function<bool()>& condition, const std::string& what, int limitMilliseconds)
{
    // The deadline is measured on the millisecond counter, from the moment of the call.
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (limitMilliseconds);
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return expect (false, "waited " + std::to_string (limitMilliseconds) + " ms in vain for " + what);
        // Each pass dispatches messages for up to 5 ms before the condition is tested again.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}
} // namespace torvane::battery
