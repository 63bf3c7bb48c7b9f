/*
 * Gives the fuzz targets two shared helpers: a one-time framework start-up, and an invariant sweep
 * over every processor parameter and every granulator line. The sweep aborts through fail at the
 * first breach it finds.
 */
#include "FuzzSupport.h"

#include "modulation/LineIds.h"

#include <cmath>

namespace torvane::fuzzing
{
void initialiseFramework()
{
    // The function-local static is built on the first call only, and later calls reuse it; because
    // it is held by a raw pointer, no destructor runs at exit.
    static juce::ScopedJuceInitialiser_GUI* framework = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (framework);
}

void checkInvariants (TorvaneAudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        const float v = parameter->getValue();
        if (! std::isfinite (v) || v < 0.0f || v > 1.0f)
            fail ("parameter out of range");
    }

    auto& g = processor.getGranulator();
    for (auto* line : g.lines())
    {
        const int n = line->tree.getNumChildren();
        if (n < 2 || n > ValueTreeControl::maxPoints)
            fail ("line point count");
        // Starting below zero lets the first point pass the ordering test, and equal x values in a
        // row are accepted.
        double previous = -1.0;
        for (int i = 0; i < n; ++i)
        {
            const double x = line->tree.getChild (i)[lineIds::x];
            if (! std::isfinite (x) || x < previous || x < 0.0 || x > 1.0)
                fail ("line not sorted within 0..1");
            previous = x;
        }
        // Samples the line at its start, inside and near its end, rather than only at its points.
        for (float t : {0.0f, 0.3f, 0.99f})
        {
            const float v = line->getLineValue (t);
            if (! (v >= 0.0f && v <= 1.0f))
                fail ("line value outside 0..1");
        }
    }
}
} // namespace torvane::fuzzing
