/*
 * Checks the line-shaping tools against fixed expectations: ramps and triangles, random steps,
 * horizontal and vertical flips, pasting between line types, and the repair of broken lines by
 * lineRules::valid. Helpers read each point child of a juce::ValueTree into a TestPoint, compare
 * whole lines point by point within float precision, and check the rules every output must keep.
 * Lines are built with lineOf, defaultPoints or by hand, passed through a tool together with the
 * LineKind that kind derives from a line type, and checked first for validity, then for exact
 * shape. Random tools get a seeded juce::Random, so each run sees the same levels.
 */
#include "modulation/LineShapes.h"
#include "modulation/LineDefaults.h"
#include "modulation/LineIds.h"
#include "modulation/LineRules.h"
#include "tests/editor/TestLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <vector>

using namespace torvane;
using namespace torvane::lineShapes;
using torvane::testing::lineOf;
using torvane::testing::TestPoint;

namespace
{

float number (const juce::ValueTree& point, const juce::Identifier& name)
{
    // The property comes back as a juce::var, which is read as a double and then narrowed to
    // float, the precision the points hold.
    return static_cast<float> (static_cast<double> (point.getProperty (name)));
}

std::vector<TestPoint> pointsOf (const juce::ValueTree& line)
{
    std::vector<TestPoint> points;
    // Children are read in tree order, not sorted, so the checks below see the order the tool
    // left.
    for (const auto& p : line)
        points.push_back ({number (p, lineIds::x), number (p, lineIds::y), static_cast<bool> (p.getProperty (lineIds::lockX)),
                           number (p, lineIds::offset), number (p, lineIds::random), number (p, lineIds::lfo1),
                           number (p, lineIds::lfo2)});
    return points;
}

// Float-stored inputs: expectations within float precision.
constexpr double near = 1.0e-6;

void expectPoints (const juce::ValueTree& line, const std::vector<TestPoint>& expected, const std::string& what)
{
    const auto actual = pointsOf (line);
    // ASSERT rather than EXPECT: on a count mismatch the indexed loop below would read past the
    // shorter vector.
    ASSERT_EQ (actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
    {
        const auto &a = actual[i], &e = expected[i];
        EXPECT_NEAR (a.x, e.x, near) << what << " point " << i;
        EXPECT_NEAR (a.y, e.y, near) << what << " point " << i;
        EXPECT_EQ (a.locked, e.locked) << what << " point " << i;
        EXPECT_NEAR (a.offset, e.offset, near) << what << " point " << i;
        EXPECT_NEAR (a.random, e.random, near) << what << " point " << i;
        EXPECT_NEAR (a.lfo1, e.lfo1, near) << what << " point " << i;
        EXPECT_NEAR (a.lfo2, e.lfo2, near) << what << " point " << i;
    }
}

// What every tool promises: sorted, ends at 0 and 1 and locked, values and amounts within
// range, no more points than the line takes.
void expectValid (const juce::ValueTree& line, const std::string& what)
{
    const auto points = pointsOf (line);
    ASSERT_GE (points.size(), 2u) << what;
    ASSERT_LE (points.size(), static_cast<size_t> (ValueTreeControl::maxPoints)) << what;
    // The ends are compared exactly, not within near: a tool must write 0 and 1 themselves.
    EXPECT_EQ (points.front().x, 0.0) << what;
    EXPECT_EQ (points.back().x, 1.0) << what;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const auto& p = points[i];
        if (i == 0 || i + 1 == points.size())
        {
            EXPECT_TRUE (p.locked) << what << " point " << i;
        }
        if (i > 0)
        {
            // Equal x is allowed, since step shapes put two points at one x.
            EXPECT_LE (points[i - 1].x, p.x) << what << " point " << i;
        }
        EXPECT_TRUE (p.y >= 0.0 && p.y <= 1.0) << what << " point " << i << " y " << p.y;
        EXPECT_TRUE (p.random >= 0.0 && p.random <= 1.0) << what << " point " << i;
        for (float amount : {p.offset, p.lfo1, p.lfo2})
            EXPECT_TRUE (amount >= -1.0 && amount <= 1.0) << what << " point " << i;
    }
}

// The value range holds 24 semitone steps, so y is a whole semitone when y * 24 lies within 1e-5
// of an integer; for example 17/24 passes and 0.3 (7.2) fails.
bool isWholeSemitone (float y) { return std::abs (y * 24.0f - std::round (y * 24.0f)) < 1.0e-5f; }

LineKind kind (const juce::Identifier& type)
{
    // Builds a throwaway control of the given type only to ask kindOf how that line type behaves.
    const ValueTreeControl line (type);
    return kindOf (line);
}

// A feedback line with different amounts at each point: new shapes must take them over.
const std::vector<TestPoint> modulated {
    {0, 0.5, true, 0.2, 0.4}, {0.25, 0.3, false, 0.6, 0, 0.1}, {1, 0.5, true, -0.4, 0.4, 0, -1}};
} // namespace

TEST (LineShapes, shapesDrawTheirCornersWithTheAmountsTheLineHasThere)
{
    const auto line = lineOf (lineIds::feedback, modulated);
    // Halfway between the points at 0.25 and 1: a third of the way along their amounts.
    const TestPoint middle {0.5, 1, false, 0.6 - 1.0 / 3, 0.4 / 3, 0.1 - 0.1 / 3, -1.0 / 3};
    struct Case
    {
        const char* name;
        std::function<juce::ValueTree (const juce::ValueTree&)> tool;
        std::vector<TestPoint> expected;
    } cases[] = {
        {"ramp up", [] (auto& l) { return ramp (l, true); }, {{0, 0, true, 0.2, 0.4}, {1, 1, true, -0.4, 0.4, 0, -1}}},
        {"ramp down", [] (auto& l) { return ramp (l, false); }, {{0, 1, true, 0.2, 0.4}, {1, 0, true, -0.4, 0.4, 0, -1}}},
        {"triangle",
         [] (auto& l) { return lineShapes::triangle (l); },
         {{0, 0, true, 0.2, 0.4}, middle, {1, 0, true, -0.4, 0.4, 0, -1}}},
    };
    for (const auto& c : cases)
    {
        const auto shaped = c.tool (line);
        // Shaping keeps the line's type, so the result can replace the feedback line it came from.
        EXPECT_EQ (shaped.getType(), lineIds::feedback) << c.name;
        expectValid (shaped, c.name);
        expectPoints (shaped, c.expected, c.name);
    }
}

TEST (LineShapes, randomStepsHoldEachLevelOverItsSpanWithinThePointCap)
{
    // The pan line's spread is kept at every step.
    const auto pan = defaultPoints (lineIds::pan);
    struct Case
    {
        int requested, steps;
    } cases[] = {{1, 1}, {2, 2}, {8, 8}, {32, 32}, {64, 64}, {65, 64}, {1000, 64}, {0, 1}, {-3, 1}};
    for (const auto& c : cases)
    {
        const auto what = "requested " + std::to_string (c.requested);
        // Seeded anew for each case so every request count sees the same random sequence.
        juce::Random random (42);
        const auto shaped = lineShapes::randomSteps (pan, kind (lineIds::pan), c.requested, random);
        expectValid (shaped, what);
        const auto points = pointsOf (shaped);
        // Each step is two points, one at its start and one at its end, so n steps give 2n points.
        ASSERT_EQ (points.size(), static_cast<size_t> (2 * c.steps)) << what;

        std::set<float> levels;
        for (int i = 0; i < c.steps; ++i)
        {
            const auto &start = points[static_cast<size_t> (2 * i)], &end = points[static_cast<size_t> (2 * i + 1)];
            EXPECT_FLOAT_EQ (start.x, static_cast<float> (i) / static_cast<float> (c.steps)) << what << " step " << i;
            EXPECT_FLOAT_EQ (end.x, static_cast<float> (i + 1) / static_cast<float> (c.steps)) << what << " step " << i;
            EXPECT_EQ (start.y, end.y) << what << " step " << i;
            // The random amount expected at every step start is 0.5.
            EXPECT_NEAR (start.random, 0.5, near) << what << " step " << i;
            levels.insert (start.y);
        }
        // Only from 8 steps is a spread of levels required; with fewer, repeated levels are too
        // likely by chance.
        if (c.steps >= 8)
        {
            // At least half the levels must differ, which rules out a tool that draws one level
            // for every step.
            EXPECT_GE (levels.size(), static_cast<size_t> (c.steps / 2)) << what << ": levels should be random";
        }
    }

    // On the pitch line the levels are whole semitones.
    juce::Random random (7);
    for (const auto& p : pointsOf (lineShapes::randomSteps (defaultPoints (lineIds::pitch), kind (lineIds::pitch), 32, random)))
        EXPECT_TRUE (isWholeSemitone (p.y)) << p.y;
}

TEST (LineShapes, flipsMirrorTheLineAndTwiceGiveItBackExactly)
{
    // The default position line with amounts that travel with their points.
    const auto line = lineOf (lineIds::position, {{0, 1, true, 0.3}, {0.1f, 0, false, 0, 0, 0.5}, {1, 0, true, 0, 0, 0, -0.7}});
    const auto positionKind = kind (lineIds::position);

    const auto flippedInTime = flippedHorizontally (line);
    expectValid (flippedInTime, "horizontal");
    expectPoints (flippedInTime, {{0, 0, true, 0, 0, 0, -0.7}, {0.9, 0, false, 0, 0, 0.5}, {1, 1, true, 0.3}}, "horizontal");
    // Flipping twice must restore the tree exactly, properties included, not just within
    // precision.
    EXPECT_TRUE (flippedHorizontally (flippedInTime).isEquivalentTo (line));

    const auto flippedInValue = flippedVertically (line, positionKind);
    expectValid (flippedInValue, "vertical");
    // Only y is mirrored, as 1 - y; x, locks and amounts stay with their points.
    expectPoints (flippedInValue, {{0, 0, true, 0.3}, {0.1, 1, false, 0, 0, 0.5}, {1, 1, true, 0, 0, 0, -0.7}}, "vertical");
    EXPECT_TRUE (flippedVertically (flippedInValue, positionKind).isEquivalentTo (line));

    // Steps flipped in time stay steps: the two points at one x swap places.
    juce::Random random (3);
    const auto steps = lineShapes::randomSteps (line, positionKind, 4, random);
    const auto stepsBack = pointsOf (flippedHorizontally (steps));
    const auto stepsThere = pointsOf (steps);
    for (size_t i = 0; i < stepsThere.size(); ++i)
        EXPECT_EQ (stepsBack[stepsBack.size() - 1 - i].y, stepsThere[i].y) << i;

    // A pitch of +5 semitones becomes -5, stored as the editor stores semitones; off the grid
    // (drawn with Ctrl) a value is mirrored as it is.
    const auto pitchKind = kind (lineIds::pitch);
    // round((0.5 + 5/24) * 24) = 17, so plusFive is 17/24 and minusFive is 7/24, matching the grid
    // values exactly so EXPECT_EQ can be used.
    const float plusFive = std::round ((0.5f + 5.0f / 24.0f) * 24.0f) / 24.0f;
    const float minusFive = std::round ((0.5f - 5.0f / 24.0f) * 24.0f) / 24.0f;
    const auto pitch = lineOf (lineIds::pitch, {{0, plusFive, true}, {0.5, 0.3, false}, {1, 0.5, true}});
    const auto pitchFlipped = pointsOf (flippedVertically (pitch, pitchKind));
    EXPECT_EQ (pitchFlipped[0].y, minusFive);
    // 0.3 is off the semitone grid, so it is mirrored to 0.7 without snapping.
    EXPECT_NEAR (pitchFlipped[1].y, 0.7, near);
    EXPECT_EQ (pitchFlipped[2].y, 0.5);
    EXPECT_TRUE (flippedVertically (flippedVertically (pitch, pitchKind), pitchKind).isEquivalentTo (pitch));
}

TEST (LineShapes, pasteKeepsPositionsValuesAndAmountsAsTheTargetLineTakesThem)
{
    // y 0.3 is 2.8 semitones below the middle on the pitch line: it lands on -3 semitones there.
    const std::vector<TestPoint> copied {{0, 0.3, true, 0.5, 0.25, -0.5, 1}, {0.4, 0.8, false, -1, 1, 0, 0}, {1, 0.1, true}};
    // Worked: 0.3 * 24 = 7.2 rounds to 7, 0.8 * 24 = 19.2 to 19 and 0.1 * 24 = 2.4 to 2, giving
    // 7/24, 19/24 and 2/24.
    const float minusThree = std::round (0.3f * 24.0f) / 24.0f;
    const float plusSeven = std::round (0.8f * 24.0f) / 24.0f;
    const float minusNine = std::round (0.1f * 24.0f) / 24.0f;
    struct Case
    {
        juce::Identifier from, to;
        std::vector<TestPoint> expected;
    } cases[] = {
        {lineIds::gain,
         lineIds::pitch,
         {{0, minusThree, true, 0.5, 0.25, -0.5, 1}, {0.4, plusSeven, false, -1, 1}, {1, minusNine, true}}},
        {lineIds::pitch, lineIds::gain, {{0, 0.3, true, 0.5, 0.25, -0.5, 1}, {0.4, 0.8, false, -1, 1}, {1, 0.1, true}}},
        {lineIds::pitch, lineIds::pitch, {{0, 0.3, true, 0.5, 0.25, -0.5, 1}, {0.4, 0.8, false, -1, 1}, {1, 0.1, true}}},
        {lineIds::gain, lineIds::position, {{0, 0.3, true, 0.5, 0, -0.5, 1}, {0.4, 0.8, false, -1, 0}, {1, 0.1, true}}},
        {lineIds::pan, lineIds::reverse, {{0, 0.3, true, 0.5, 0, -0.5, 1}, {0.4, 0.8, false, -1, 0}, {1, 0.1, true}}},
        {lineIds::position, lineIds::pan, {{0, 0.3, true, 0.5, 0.25, -0.5, 1}, {0.4, 0.8, false, -1, 1}, {1, 0.1, true}}},
    };
    for (const auto& c : cases)
    {
        const auto what = c.from.toString().toStdString() + " to " + c.to.toString().toStdString();
        const auto pastedLine = pasted (lineOf (c.from, copied), kind (c.to));
        // The pasted line takes the target's type, whatever the copied line was.
        EXPECT_EQ (pastedLine.getType(), c.to) << what;
        expectValid (pastedLine, what);
        expectPoints (pastedLine, c.expected, what);
    }
}

TEST (LineShapes, brokenLinesComeOutValid)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<TestPoint> tooMany;
    for (int i = 0; i < ValueTreeControl::maxPoints + 5; ++i)
        tooMany.push_back ({static_cast<float> (i) / 200.0f, 0.5f});
    // The last point is replaced so the right end's y of 0.9 can be traced after capping.
    tooMany.back() = {1, 0.9};

    struct Case
    {
        const char* name;
        std::vector<TestPoint> points;
        std::vector<TestPoint> expected;
    } cases[] = {
        {"unsorted, ends inside, inner point locked",
         {{0.7, 0.2}, {0.1, 0.4}, {0.5, 0.6, true}},
         {{0, 0.4, true}, {0.5, 0.6, true}, {1, 0.2, true}}},
        {"values and amounts out of range",
         {{0, 1.5, true, 3, -1, -2, 2}, {1, -0.5, true}},
         {{0, 1, true, 1, 0, -1, 1}, {1, 0, true}}},
        {"not a number reads as 0", {{0, nan, true, nan}, {1, 0.5, true}}, {{0, 0, true}, {1, 0.5, true}}},
        {"a single point spans the timeline", {{0.3, 0.6}}, {{0, 0.6, true}, {1, 0.6, true}}},
        {"no points: the default line", {}, {{0, 1, true}, {1, 0, true}}},
    };
    for (const auto& c : cases)
    {
        // Built by hand so the raw, unrepaired values reach lineRules::valid as they are.
        juce::ValueTree line (lineIds::gain);
        for (const auto& p : c.points) // written unchecked, as a hostile saved state could hold them
        {
            juce::ValueTree point (lineIds::point);
            for (auto [name, value] : {std::pair {lineIds::x, p.x},
                                       {lineIds::y, p.y},
                                       {lineIds::offset, p.offset},
                                       {lineIds::random, p.random},
                                       {lineIds::lfo1, p.lfo1},
                                       {lineIds::lfo2, p.lfo2}})
                point.setProperty (name, value, nullptr);
            // lockX is a bool, so it is set apart from the float properties in the loop above.
            point.setProperty (lineIds::lockX, p.locked, nullptr);
            line.appendChild (point, nullptr);
        }
        const auto fixed = lineRules::valid (line);
        expectValid (fixed, c.name);
        expectPoints (fixed, c.expected, c.name);
    }

    // Over the cap the points beyond it go, but the right end stays.
    const auto capped = pointsOf (lineRules::valid (lineOf (lineIds::gain, tooMany)));
    ASSERT_EQ (capped.size(), static_cast<size_t> (ValueTreeControl::maxPoints));
    // The second-to-last point keeps its x of (maxPoints - 2) / 200, so the points kept are those
    // from the start, with the last replaced by the right end.
    EXPECT_NEAR (capped[capped.size() - 2].x, (ValueTreeControl::maxPoints - 2) / 200.0, near);
    EXPECT_NEAR (capped.back().y, 0.9, near);
}
