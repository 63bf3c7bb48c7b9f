#pragma once

// The checks of torvane-plugin-battery and what they share: the failure report, audio runs on
// this thread or on an audio thread of their own, random automation and condition waits on the
// message loop.

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace torvane::battery
{
// Records a failed expectation under the running check's name, and says whether it held.
bool expect (bool held, const std::string& what);
extern std::string runningCheck;
int failuresSoFar();

// Output above this, for an input at half of full scale, means that something runs away.
constexpr float outputBound = 16.0f;
// The largest output peak that an audio run on this thread has seen, for the report.
float largestPeak();

// Prepares the plug-in for a rate and a largest block.
void prepare (juce::AudioPluginInstance& plugin, double sampleRate, int maxBlock);

// Noise at half of full scale through processBlock in blocks of random lengths up to a largest
// block. Each block's output must be finite and bounded.
class AudioRun
{
public:
    AudioRun (juce::AudioPluginInstance& plugin, int maxBlock, int seed);

    // One block of frames; the output's peak, infinite if a sample is not finite.
    float block (int frames);
    // Seconds of audio at the plug-in's rate; the peak over the second half. Something may be done
    // before each block (automation).
    float play (double seconds, const std::function<void()>& beforeEachBlock = {});

    juce::AudioBuffer<float> input, buffer;

private:
    juce::AudioPluginInstance& plugin;
    juce::MidiBuffer midi;
    juce::Random random;
    int maxBlock;
};

// The plug-in played on an audio thread of its own until this goes: the largest peak seen and the
// blocks done so far can be read meanwhile.
class AudioThread
{
public:
    AudioThread (juce::AudioPluginInstance& plugin, int maxBlock, std::function<void()> beforeEachBlock = {});
    ~AudioThread() { stop(); }
    void stop();

    std::atomic<int> blocks {0};
    std::atomic<float> worst {0.0f};

private:
    std::atomic<bool> done {false};
    std::thread thread;
};

// Moves every parameter but the bypass to a random value, as a host's automation does; the
// program too, unless told not to (a program loads on the plug-in's message thread, later).
void randomiseParameters (juce::AudioPluginInstance& plugin, juce::Random& random, bool program = true);
// The parameters whose values differ in two sets: neither equal nor shown with the same text (a
// parameter may keep only some values); empty when they are the same.
std::string differences (juce::AudioPluginInstance& plugin, const std::vector<float>& a, const std::vector<float>& b);
std::vector<float> parameterValues (juce::AudioPluginInstance& plugin);

// Runs the message loop until the condition holds; a failure naming what did not happen when it
// does not within the limit.
bool waitFor (const std::function<bool()>& condition, const std::string& what, int limitMilliseconds = 20000);
// Runs the message loop until the messages posted so far have been delivered.
void deliverPosted();

// The checks.
void checkParameters (juce::AudioPluginInstance&);
void checkRatesAndBlockSizes (juce::AudioPluginInstance&);
void checkAutomationFromAnotherThread (juce::AudioPluginInstance&);
void checkLayouts (juce::AudioPluginInstance&);
void checkResetAndNonRealtime (juce::AudioPluginInstance&);
void checkBypass (juce::AudioPluginInstance&);
void checkState (juce::AudioPluginInstance&);
void checkRestoreWhileProcessing (juce::AudioPluginInstance&);
void checkEditorWhileProcessing (juce::AudioPluginInstance&);
} // namespace torvane::battery
