#pragma once

#include <juce_core/juce_core.h>

namespace torvane::render
{
// One updating line on stderr while a render runs; silent when stderr is not a terminal, so
// logs and pipes get no control characters.
class ProgressBar
{
public:
    ProgressBar();
    ~ProgressBar();

    void update (juce::int64 done, juce::int64 total, double sampleRate);

private:
    bool enabled;
    int lastPercent = -1;
};
} // namespace torvane::render
