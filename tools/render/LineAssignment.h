#pragma once

#include "processor/view/EngineView.h"

namespace torvane::render
{
// Sets a line's points from the command line: "--line pitch=0:0.5,0.3:0.8:random=0.2,1:0.5".
// Points are separated by commas; a point is x:y, then any of offset=, random=, lfo1=, lfo2=
// (the amounts, 0 when left out). The rules are the editor's: x and y within 0..1, offset,
// lfo1 and lfo2 within -1..1, random within 0..1, the first point at x 0, the last at x 1, x
// never falling, at most the line's point cap. Anything else is a usage RenderError that says
// what is wrong; nothing is clamped or dropped silently. The two end points keep their x.
void setLineFromText (const EngineView& engine, const juce::String& name, const juce::String& text);

// "position, gain, pan, reverse, pitch or feedback".
juce::String lineNames();
} // namespace torvane::render
