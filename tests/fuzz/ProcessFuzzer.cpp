// What a host may do to the audio callback, driven by the fuzzer's bytes: block sizes from 0
// to beyond the prepared size, mono and stereo layouts, odd or missing transport data,
// automation from another thread, non-finite samples, line edits, and new preparations at other
// sample rates while grains play. Nothing may crash, and finite input must give finite output.
#include "FuzzSupport.h"
#include "modulation/LineIds.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

using namespace torvane;

namespace
{
// Reports whatever position setPlayHead last stored, including none at all.
struct FuzzPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> position;
    juce::Optional<PositionInfo> getPosition() const override { return position; }
};

// Includes very low and very high rates next to the usual ones.
constexpr double sampleRates[] {44100.0, 48000.0, 8000.0, 96000.0, 4000.0, 22050.0, 1.0, 192000.0};
// Indices 6 to 8 hold NaN and both infinities; the poisoning step relies on that order.
constexpr double oddNumbers[] {0.0,
                               -1.0,
                               120.0,
                               1e9,
                               -1e300,
                               1e-300,
                               std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               0.5};

double anyNumber (FuzzedDataProvider& in)
{
    // Half of the time it picks from the odd table; otherwise it picks a plain value in
    // -1000..1000.
    return in.ConsumeBool() ? oddNumbers[in.ConsumeIntegralInRange<size_t> (0, std::size (oddNumbers) - 1)]
                            : in.ConsumeFloatingPointInRange (-1000.0, 1000.0);
}

void setPlayHead (FuzzPlayHead& head, FuzzedDataProvider& in)
{
    // An empty optional is a host that gives no position.
    if (in.ConsumeBool())
    {
        head.position = {};
        return;
    }
    juce::AudioPlayHead::PositionInfo info;
    info.setIsPlaying (in.ConsumeBool());
    if (in.ConsumeBool())
        info.setBpm (anyNumber (in));
    if (in.ConsumeBool())
        info.setPpqPosition (anyNumber (in));
    if (in.ConsumeBool())
        info.setTimeSignature (
            juce::AudioPlayHead::TimeSignature {in.ConsumeIntegralInRange (-4, 16), in.ConsumeIntegralInRange (-4, 16)});
    head.position = info;
}

// Sets parameters from its own thread, as host automation does, until told to stop.
struct Automation
{
    std::atomic<bool> running {true};
    std::thread thread;

    Automation (TorvaneAudioProcessor& processor, std::uint32_t seed)
        : thread (
              [this, &processor, seed]
              {
                  juce::Random random (seed);
                  const auto& parameters = processor.getParameters();
                  // The flag is polled on every pass, so the destructor can end the loop.
                  while (running.load())
                  {
                      auto* parameter = parameters[random.nextInt (parameters.size())];
                      // About one set in twenty, when nextInt(20) gives 0, is a NaN.
                      parameter->setValueNotifyingHost (random.nextInt (20) == 0 ? std::numeric_limits<float>::quiet_NaN()
                                                                                 : random.nextFloat());
                      std::this_thread::yield();
                  }
              })
    {
    }

    ~Automation()
    {
        // The flag must be cleared before the join, or the join would wait on a loop that never
        // ends.
        running = false;
        thread.join();
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzzing::initialiseFramework();
    FuzzedDataProvider in (data, size);

    TorvaneAudioProcessor processor;
    FuzzPlayHead head;
    processor.setPlayHead (&head);
    // The seed comes from the input, so a saved crash input replays the same random choices.
    processor.setRandomSeed (in.ConsumeIntegral<std::uint32_t>());

    using Set = juce::AudioChannelSet;
    const Set sets[] {Set::stereo(), Set::mono()};
    // Input and output layouts are drawn separately, so mono-in stereo-out and the reverse both
    // occur.
    processor.setBusesLayout ({{sets[in.ConsumeIntegralInRange (0, 1)]}, {sets[in.ConsumeIntegralInRange (0, 1)]}});

    int prepared = in.ConsumeIntegralInRange (1, 1024);
    processor.prepareToPlay (sampleRates[in.ConsumeIntegralInRange<size_t> (0, std::size (sampleRates) - 1)], prepared);

    std::unique_ptr<Automation> automation;
    if (in.ConsumeBool())
        automation = std::make_unique<Automation> (processor, in.ConsumeIntegral<std::uint32_t>());

    // Sized once for the largest block any step can ask for, 2 × 1024 + 16. Together with
    // setSize's avoid-reallocating flag, every later resize reuses this storage.
    juce::AudioBuffer<float> buffer (2, 2 * 1024 + 16);
    juce::MidiBuffer midi;
    // Stops after 48 steps, or earlier when the input's bytes run out.
    for (int step = 0; step < 48 && in.remaining_bytes() > 0; ++step)
    {
        // Values 0 and 1 both process audio, so a block is twice as likely as each other action.
        switch (in.ConsumeIntegralInRange (0, 5))
        {
            case 0:
            case 1:
            {
                // May exceed the prepared size: prepared 512 allows up to 1040 samples, and 0
                // gives an empty block.
                const int numSamples = in.ConsumeIntegralInRange (0, 2 * prepared + 16);
                buffer.setSize (2, numSamples, false, false, true);
                // One block in eight gets a single non-finite sample.
                const bool poisoned = in.ConsumeIntegralInRange (0, 7) == 0;
                const float amplitude = in.ConsumeFloatingPointInRange (0.0f, 4.0f);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < numSamples; ++i)
                        buffer.setSample (ch, i, amplitude * std::sin (0.05f * static_cast<float> (i + ch * 7)));
                if (poisoned && numSamples > 0)
                    buffer.setSample (in.ConsumeIntegralInRange (0, 1), in.ConsumeIntegralInRange (0, numSamples - 1),
                                      static_cast<float> (oddNumbers[in.ConsumeIntegralInRange<size_t> (6, 8)]));
                processor.processBlock (buffer, midi);
                // Finiteness is demanded only for clean input, and only on the channels the
                // processor outputs.
                if (! poisoned)
                    for (int ch = 0; ch < processor.getTotalNumOutputChannels(); ++ch)
                        for (int i = 0; i < numSamples; ++i)
                            if (! std::isfinite (buffer.getSample (ch, i)))
                                fuzzing::fail ("finite input gave non-finite output");
                break;
            }
            case 2:
                setPlayHead (head, in);
                break;
            case 3:
                // A new preparation happens between blocks, so it meets whatever grains are still
                // playing.
                prepared = in.ConsumeIntegralInRange (1, 1024);
                processor.prepareToPlay (sampleRates[in.ConsumeIntegralInRange<size_t> (0, std::size (sampleRates) - 1)],
                                         prepared);
                break;
            case 4:
            {
                auto* parameter = processor.getParameters()[in.ConsumeIntegralInRange (0, processor.getParameters().size() - 1)];
                // The value may be NaN, infinite or far outside 0..1; checkInvariants is not
                // called here.
                parameter->setValueNotifyingHost (static_cast<float> (anyNumber (in)));
                break;
            }
            case 5:
            {
                auto& g = processor.getGranulator();
                // The index runs from 0 to 5, so the granulator must offer at least six lines.
                auto* line = g.lines()[static_cast<size_t> (in.ConsumeIntegralInRange (0, 5))];
                const int n = line->tree.getNumChildren();
                // Only an interior point is removed, and only when there are more than two points,
                // so the first and last points stay and the count never drops below 2.
                if (in.ConsumeBool() && n > 2)
                    line->tree.removeChild (in.ConsumeIntegralInRange (1, n - 2), nullptr);
                else
                {
                    auto value = [&] { return static_cast<float> (in.ConsumeFloatingPointInRange (-2.0, 2.0)); };
                    // The insert index is at least 1, so nothing goes before the first point. The
                    // position is clamped to 0..1, while the other five values may lie anywhere in
                    // -2..2. For example, n = 2 gives index 1.
                    line->addPoint (in.ConsumeIntegralInRange (1, std::max (1, n - 1)), std::clamp (value(), 0.0f, 1.0f), value(),
                                    value(), value(), value(), value(), false);
                }
                break;
            }
            default:
                break;
        }
    }

    // Joins the automation thread before the read-out, so no parameter change runs alongside it.
    automation.reset();
    const float peak = processor.getGranulator().getLastPeak (0.0f, 0);
    if (! std::isfinite (peak))
        fuzzing::fail ("peak read-out not finite");
    return 0;
}
