#pragma once

#include "modulation/ValueTreeControl.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

namespace torvane
{
// Whole-line edits (the line editor's menu), as functions from a line's point tree to a new
// one. Every result is a valid line (lineRules::valid); a locked inner point stays locked. The
// result keeps the given line's tree type.
//
// Numbers are worked in doubles, so flipping twice gives back the very same line.
namespace lineShapes
{
    // What a shape needs to know of the line it is drawn on.
    struct LineKind
    {
        juce::Identifier type;
        bool hasRandom = true;
        bool isPitch = false;
    };
    LineKind kindOf (const ValueTreeControl& line);

    // Mirrors the line in time (x -> 1 - x); each point keeps its value and amounts.
    juce::ValueTree flippedHorizontally (const juce::ValueTree& line);

    // Mirrors the values (y -> 1 - y); the amounts stay, so the offset dial and the LFOs still
    // push the same way. On the pitch line a value on a semitone lands on the mirrored semitone
    // as the editor stores it, so its label still reads whole semitones.
    juce::ValueTree flippedVertically (const juce::ValueTree& line, const LineKind& kind);

    // Shapes drawn in one step over the whole timeline. Their points take the amounts the line
    // has at their x, so a line's modulation survives a new shape.
    juce::ValueTree ramp (const juce::ValueTree& line, bool rising);
    juce::ValueTree triangle (const juce::ValueTree& line); // 0 at both ends, 1 in the middle

    // Steps of equal width, each holding a random level over its span: two points per step,
    // at its two edges, so neighbouring steps meet in two points at one x. On a pitch line the
    // levels are whole semitones. The count is kept within 1..maxSteps.
    inline constexpr int maxSteps = ValueTreeControl::maxPoints / 2;
    juce::ValueTree randomSteps (const juce::ValueTree& line, const LineKind& kind, int steps, juce::Random& random);

    // A line copied from another property, for the line of the given kind: every point with
    // its x, its y as it stands on the 0..1 height and its amounts. A line without a random
    // spread takes no random amount. Pasted onto the pitch line from another property, values
    // move to the nearest semitone; from the pitch line itself the copy is exact.
    juce::ValueTree pasted (const juce::ValueTree& copied, const LineKind& kind);
} // namespace lineShapes
} // namespace torvane
