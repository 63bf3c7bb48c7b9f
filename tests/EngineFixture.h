#pragma once

#include "TestHost.h"
#include "modulation/LineDefaults.h"
#include "processor/TorvaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace torvane::testing
{
// A prepared processor with a seeded engine, a play head and helpers to drive it block by block.
struct EngineFixture : ::testing::Test
{
    TorvaneAudioProcessor processor;
    TestPlayHead playHead;
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer;
    double phase = 0.0;

    EngineFixture()
    {
        processor.setPlayHead (&playHead);
        processor.setRandomSeed (1234);
    }

    Granulator& engine() { return processor.getGranulator(); }

    void setParameter (const juce::String& id, float rangeValue)
    {
        auto* p = processor.getValueTreeState().getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (rangeValue));
    }

    // Processes one block of a 220 Hz sine (or silence) and returns the output.
    const juce::AudioBuffer<float>& process (int numSamples, float amplitude = 0.5f)
    {
        buffer.setSize (2, numSamples, false, false, true);
        for (int i = 0; i < numSamples; ++i)
        {
            const auto v = static_cast<float> (amplitude * std::sin (phase));
            phase += 2.0 * juce::MathConstants<double>::pi * 220.0 / 44100.0;
            buffer.setSample (0, i, v);
            buffer.setSample (1, i, v);
        }
        processor.processBlock (buffer, midi);
        return buffer;
    }

    static bool allFinite (const juce::AudioBuffer<float>& b)
    {
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            for (int i = 0; i < b.getNumSamples(); ++i)
                if (! std::isfinite (b.getSample (ch, i)))
                    return false;
        return true;
    }

    int activeGrains()
    {
        int n = 0;
        for (const auto& g : engine().getGrains())
            n += g.active ? 1 : 0;
        return n;
    }

    // Replaces a line's points: {x, y} pairs, end points locked.
    static void setPoints (ValueTreeControl& line, std::initializer_list<std::pair<float, float>> points)
    {
        line.tree.removeAllChildren (nullptr);
        int index = 0;
        for (auto [x, y] : points)
        {
            line.addPoint (index, x, y, 0, 0, 0, 0, index == 0 || index == static_cast<int> (points.size()) - 1);
            ++index;
        }
    }
};
} // namespace torvane::testing
