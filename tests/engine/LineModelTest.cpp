/*
 * Tests for ValueTreeControl, a line of points held in a juce::ValueTree whose points the audio
 * thread reads through a published snapshot. setUpLine installs a type's default points and its
 * value and amount text functions. addPoint and replacePoints edit the tree, and getLineValue
 * interpolates between neighbouring points, adds the offset, LFO and spread terms, and clamps the
 * sum to 0..1. After each kind of edit the tests check that the snapshot, read with
 * SnapshotReader, still equals the tree. They also check that a reader held during edits keeps the
 * points it started with.
 */
#include "modulation/LineDefaults.h"
#include "modulation/LineIds.h"
#include "modulation/ValueTreeControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <vector>

using namespace torvane;

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

struct Point
{
    // Members after y default to 0, so a case can list only x and y, or stop after any amount: {0,
    // 0.3f, 1} sets an offset amount of 1.
    float x, y, offset = 0, random = 0, lfo1 = 0, lfo2 = 0;
};

// A line wired as the engine wires it: LFO sources, the engine's random source and its own
// offset parameter value.
struct LineRig
{
    // The LineValue cases show that at 0.5 the offset term adds nothing: the term is the amount
    // times the parameter's distance from 0.5.
    std::atomic<float> offsetValue {0.5f};
    // spreadDrawsFromTheEngineSource replays a second RandomSource seeded with 42 to predict each
    // spread draw, so the two seeds must match.
    RandomSource random {42};
    // The tests set each LFO's value field directly instead of running the oscillators, so the
    // line's LFO terms see fixed numbers.
    LFO lfo1 {random}, lfo2 {random};
    ValueTreeControl line;

    // The line type passed here decides the line's flags; the constructor adds no points, and
    // setUpLine must be called to get the defaults.
    explicit LineRig (const juce::Identifier& type) : line (type)
    {
        line.lfo1Source = &lfo1;
        line.lfo2Source = &lfo2;
        // Setting this to nullptr leaves the spread term out of getLineValue, as
        // spreadDrawsFromTheEngineSource checks.
        line.random = &random;
        line.offsetParameter = {&offsetValue, 0.5f};
    }

    // Index -1 appends, so points keep the order of the list; every point is added with lockX
    // false.
    void add (const std::vector<Point>& points)
    {
        for (const auto& p : points)
            line.addPoint (-1, p.x, p.y, p.offset, p.random, p.lfo1, p.lfo2, false);
    }
};

// Reads the property as a double and narrows it to float, matching the floats in the snapshot
// exactly; an absent property reads as 0.0.
float readBack (const juce::ValueTree& point, const juce::Identifier& name)
{
    return static_cast<float> (static_cast<double> (point.getProperty (name, 0.0)));
}

// The audio thread's view must equal the tree: every point in child order, missing as 0.
void expectSnapshotMatchesTree (const ValueTreeControl& line)
{
    // The reader keeps one snapshot for as long as it exists, so every field below comes from the
    // same published state.
    const ValueTreeControl::SnapshotReader snapshot (line);
    // The snapshot never holds more than maxPoints points, even when the tree has more children.
    ASSERT_EQ (snapshot->numPoints, std::min (line.tree.getNumChildren(), ValueTreeControl::maxPoints));
    for (int i = 0; i < snapshot->numPoints; ++i)
    {
        const auto child = line.tree.getChild (i);
        const auto& p = snapshot->points[static_cast<size_t> (i)];
        SCOPED_TRACE (i);
        EXPECT_EQ (p.x, readBack (child, lineIds::x));
        EXPECT_EQ (p.y, readBack (child, lineIds::y));
        EXPECT_EQ (p.offset, readBack (child, lineIds::offset));
        EXPECT_EQ (p.random, readBack (child, lineIds::random));
        EXPECT_EQ (p.lfo1, readBack (child, lineIds::lfo1));
        EXPECT_EQ (p.lfo2, readBack (child, lineIds::lfo2));
        // A missing lockX property must read as false in the snapshot.
        EXPECT_EQ (p.lockX, static_cast<bool> (child.getProperty (lineIds::lockX, false)));
    }
}

const juce::Identifier allTypes[] = {lineIds::position, lineIds::gain,  lineIds::pan,
                                     lineIds::reverse,  lineIds::pitch, lineIds::feedback};
} // namespace

TEST (LineSetUp, flagsAndDefaultPointsByType)
{
    struct Case
    {
        juce::Identifier type;
        bool isPosition, isPitch, hasRandom;
        std::vector<LinePoint> points; // x, y, offset, random, lfo1, lfo2, lockX
    };
    // A type with no defaults, here "other", gets no points and keeps empty text functions even
    // after setUpLine.
    const Case cases[] = {
        {lineIds::position,
         true,
         false,
         false,
         {{0, 1, 0, 0, 0, 0, true}, {0.1f, 0, 0, 0, 0, 0, false}, {1, 0, 0, 0, 0, 0, true}}},
        {lineIds::gain, false, false, true, {{0, 1, 0, 0, 0, 0, true}, {1, 0, 0, 0, 0, 0, true}}},
        {lineIds::pan, false, false, true, {{0, 0.5f, 0, 0.5f, 0, 0, true}, {1, 0.5f, 0, 0.5f, 0, 0, true}}},
        {lineIds::reverse, false, false, false, {{0, 0, 0, 0, 0, 0, true}, {1, 0, 0, 0, 0, 0, true}}},
        {lineIds::pitch, false, true, true, {{0, 0.5f, 0, 0, 0, 0, true}, {1, 0.5f, 0, 0, 0, 0, true}}},
        {lineIds::feedback, false, false, true, {{0, 0.5f, 0, 0, 0, 0, true}, {1, 0.5f, 0, 0, 0, 0, true}}},
        {juce::Identifier ("other"), false, false, true, {}},
    };

    for (const auto& c : cases)
    {
        ValueTreeControl line (c.type);
        SCOPED_TRACE (c.type.toString());
        EXPECT_EQ (line.tree.getType(), c.type);
        EXPECT_EQ (line.isPosition, c.isPosition);
        EXPECT_EQ (line.isPitch, c.isPitch);
        EXPECT_EQ (line.hasRandom, c.hasRandom);
        EXPECT_FALSE (line.valueToText) << "empty until the owner sets it";

        // setUpLine adds the type's default points and, for every type that has defaults, both
        // text functions.
        setUpLine (line);
        ASSERT_EQ (line.tree.getNumChildren(), static_cast<int> (c.points.size()));
        EXPECT_EQ (static_cast<bool> (line.valueToText), ! c.points.empty());
        EXPECT_EQ (static_cast<bool> (line.amountToText), ! c.points.empty());
        for (size_t i = 0; i < c.points.size(); ++i)
        {
            const auto point = line.tree.getChild (static_cast<int> (i));
            EXPECT_EQ (point.getType(), lineIds::point);
            EXPECT_EQ (readBack (point, lineIds::x), c.points[i].x);
            EXPECT_EQ (readBack (point, lineIds::y), c.points[i].y);
            EXPECT_EQ (readBack (point, lineIds::random), c.points[i].random);
            EXPECT_EQ (static_cast<bool> (point[lineIds::lockX]), c.points[i].lockX);
        }
        // defaultPoints builds the same tree that setUpLine installs, so a reset can restore it.
        EXPECT_TRUE (line.tree.isEquivalentTo (defaultPoints (c.type))) << "the defaults a reset restores";
        expectSnapshotMatchesTree (line);
    }
}

namespace
{
// Reads the line as the audio thread would at every step of an edit made of many tree changes.
struct MidEditReader : juce::ValueTree::Listener
{
    // Listens on its own handle to the line's tree. The members are declared with line before
    // watched, so line is already bound when watched copies line.tree.
    explicit MidEditReader (ValueTreeControl& lineToWatch) : line (lineToWatch) { watched.addListener (this); }
    ~MidEditReader() override { watched.removeListener (this); }

    // Each child added or removed while replacePoints runs records how many points the snapshot
    // shows at that moment.
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { read(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { read(); }
    void read() { pointCounts.push_back (ValueTreeControl::SnapshotReader (line)->numPoints); }

    ValueTreeControl& line;
    juce::ValueTree watched {line.tree};
    std::vector<int> pointCounts;
};
} // namespace

TEST (LineReplacePoints, theAudioThreadSeesOldPointsThenAllNewOnes)
{
    LineRig rig (lineIds::position);
    setUpLine (rig.line);
    // Inserted at index 2 among the three position defaults, which makes four points.
    rig.line.addPoint (2, 0.5f, 0.5f, 0, 0, 0, 0, false); // four points

    {
        MidEditReader reader (rig.line);
        // The gain defaults replace the position points; the line's own type stays position.
        rig.line.replacePoints (defaultPoints (lineIds::gain));
        ASSERT_FALSE (reader.pointCounts.empty());
        // Every count seen mid-edit is the old four, so the snapshot is published again only when
        // the whole replacement is done.
        for (int count : reader.pointCounts)
            EXPECT_EQ (count, 4) << "no empty or half-restored line in between";
    }
    const auto expected = defaultPoints (lineIds::gain);
    EXPECT_EQ (rig.line.tree.getType(), lineIds::position) << "the line keeps its own type";
    ASSERT_EQ (rig.line.tree.getNumChildren(), expected.getNumChildren());
    for (int i = 0; i < expected.getNumChildren(); ++i)
        EXPECT_TRUE (rig.line.tree.getChild (i).isEquivalentTo (expected.getChild (i)));
    expectSnapshotMatchesTree (rig.line);
    // The gain defaults run from (0, 1) to (1, 0), so at 0.25 the value is 0.75.
    EXPECT_NEAR (rig.line.getLineValue (0.25f), 0.75f, 1.0e-6f);
}

TEST (LineReplacePoints, copiesUpToTheCapAndAcceptsItsOwnTree)
{
    constexpr int cap = ValueTreeControl::maxPoints;
    juce::ValueTree saved (lineIds::gain);
    // cap + 5 points are saved; replacePoints must copy only the first cap of them.
    for (int i = 0; i < cap + 5; ++i)
        saved.appendChild (ValueTreeControl::createPoint (static_cast<float> (i) / cap, 0.25f, 0, 0, 0, 0, false), nullptr);

    LineRig rig (lineIds::gain);
    rig.line.replacePoints (saved);
    EXPECT_EQ (rig.line.tree.getNumChildren(), cap);
    expectSnapshotMatchesTree (rig.line);

    saved.getChild (0).setProperty (lineIds::y, 1.0, nullptr);
    EXPECT_EQ (readBack (rig.line.tree.getChild (0), lineIds::y), 0.25f) << "the line holds copies, not the saved points";

    // The line's own tree as the source must not empty the line partway through the copy.
    rig.line.replacePoints (rig.line.tree);
    EXPECT_EQ (rig.line.tree.getNumChildren(), cap);
    expectSnapshotMatchesTree (rig.line);

    // An invalid tree empties the line, and an empty line evaluates to 1.
    rig.line.replacePoints (juce::ValueTree());
    EXPECT_EQ (rig.line.tree.getNumChildren(), 0);
    EXPECT_EQ (rig.line.getLineValue (0.5f), 1.0f);
}

TEST (LineValue, valuesAtGivenPositions)
{
    struct Case
    {
        const char* what;
        juce::Identifier type; // defaults of this type when points is empty and useDefaults
        bool useDefaults;
        std::vector<Point> points;
        float offsetParameter, lfo1Value, lfo2Value;
        float t, expected;
    };
    // Worked numbers: an offset amount of 1 with the parameter at 1 adds 0.5, so 0.3 becomes 0.8.
    // Interpolated LFO amounts of 0 and 1 give 0.5 at the middle, so 0.5 + 0.5 × 0.4 = 0.7. With a
    // single point at 0.2, an all-zero point stands at 0, so at 0.1 each term is halved: 0.3 + 0.1
    // + 0.1 = 0.5. Only the sum is clamped: 1.2 − 0.5 = 0.7.
    const Case cases[] = {
        {"default gain at 0", lineIds::gain, true, {}, 0.5f, 0, 0, 0.0f, 1.0f},
        {"default gain half way", lineIds::gain, true, {}, 0.5f, 0, 0, 0.5f, 0.5f},
        {"default gain near the end", lineIds::gain, true, {}, 0.5f, 0, 0, 0.999f, 0.001f},
        {"at the last point", lineIds::gain, true, {}, 0.5f, 0, 0, 1.0f, 1.0f},
        {"past the last point", lineIds::gain, true, {}, 0.5f, 0, 0, 1.5f, 1.0f},
        {"before a first point at 0", lineIds::gain, true, {}, 0.5f, 0, 0, -0.5f, 0.0f},
        {"NaN position: no point lies right of it", lineIds::gain, true, {}, 0.5f, 0, 0, notANumber, 1.0f},
        {"default position at 0", lineIds::position, true, {}, 0.5f, 0, 0, 0.0f, 1.0f},
        {"default position half way down", lineIds::position, true, {}, 0.5f, 0, 0, 0.05f, 0.5f},
        {"default position flat", lineIds::position, true, {}, 0.5f, 0, 0, 0.7f, 0.0f},
        {"default pitch", lineIds::pitch, true, {}, 0.5f, 0, 0, 0.4f, 0.5f},
        {"default feedback", lineIds::feedback, true, {}, 0.5f, 0, 0, 0.999f, 0.5f},
        {"default reverse", lineIds::reverse, true, {}, 0.5f, 0, 0, 0.3f, 0.0f},
        {"empty tree", lineIds::gain, false, {}, 0.5f, 0, 0, 0.5f, 1.0f},
        {"past the last point is 1, not its y", lineIds::gain, false, {{0, 0.2f}, {0.6f, 0.2f}}, 0.5f, 0, 0, 0.8f, 1.0f},
        {"offset amount 1, parameter at 1", lineIds::gain, false, {{0, 0.3f, 1}, {1, 0.3f, 1}}, 1.0f, 0, 0, 0.5f, 0.8f},
        {"offset amount 1, parameter at 0", lineIds::gain, false, {{0, 0.7f, 1}, {1, 0.7f, 1}}, 0.0f, 0, 0, 0.5f, 0.2f},
        {"offset amount -1, parameter at 1", lineIds::gain, false, {{0, 0.7f, -1}, {1, 0.7f, -1}}, 1.0f, 0, 0, 0.5f, 0.2f},
        {"offset parameter at its default adds nothing",
         lineIds::gain,
         false,
         {{0, 0.3f, 1}, {1, 0.3f, 1}},
         0.5f,
         0,
         0,
         0.5f,
         0.3f},
        {"LFO 1 amount 1", lineIds::gain, false, {{0, 0.5f, 0, 0, 1}, {1, 0.5f, 0, 0, 1}}, 0.5f, 0.25f, 0, 0.5f, 0.75f},
        {"LFO 2 amount -1 inverts",
         lineIds::gain,
         false,
         {{0, 0.5f, 0, 0, 0, -1}, {1, 0.5f, 0, 0, 0, -1}},
         0.5f,
         0,
         0.25f,
         0.5f,
         0.25f},
        {"LFO amount interpolated", lineIds::gain, false, {{0, 0.5f, 0, 0, 0}, {1, 0.5f, 0, 0, 1}}, 0.5f, 0.4f, 0, 0.5f, 0.7f},
        {"both LFOs together",
         lineIds::gain,
         false,
         {{0, 0.4f, 0, 0, 1, 1}, {1, 0.4f, 0, 0, 1, 1}},
         0.5f,
         0.2f,
         0.1f,
         0.5f,
         0.7f},
        {"equal x: the later is the left neighbour",
         lineIds::gain,
         false,
         {{0, 0}, {0.5f, 0.2f}, {0.5f, 0.8f}, {1, 0}},
         0.5f,
         0,
         0,
         0.5f,
         0.8f},
        {"equal x: right of them", lineIds::gain, false, {{0, 0}, {0.5f, 0.2f}, {0.5f, 0.8f}, {1, 0}}, 0.5f, 0, 0, 0.75f, 0.4f},
        {"equal x: the earlier is the right neighbour",
         lineIds::gain,
         false,
         {{0, 0}, {0.5f, 0.2f}, {0.5f, 0.8f}, {1, 0}},
         0.5f,
         0,
         0,
         0.25f,
         0.1f},
        {"all-zero left end, terms halved too", lineIds::gain, false, {{0.2f, 0.6f, 0.4f, 0, 0.8f}}, 1.0f, 0.25f, 0, 0.1f, 0.5f},
        {"stored y above 1 clamps", lineIds::gain, false, {{0, 1.5f}, {1, 1.5f}}, 0.5f, 0, 0, 0.5f, 1.0f},
        {"stored y below 0 clamps", lineIds::gain, false, {{0, -0.5f}, {1, -0.5f}}, 0.5f, 0, 0, 0.5f, 0.0f},
        {"only the sum is clamped", lineIds::gain, false, {{0, 1.2f, 0, 0, -1}, {1, 1.2f, 0, 0, -1}}, 0.5f, 0.5f, 0, 0.5f, 0.7f},
        {"terms pushing past 1", lineIds::gain, false, {{0, 0.9f, 1, 0, 1}, {1, 0.9f, 1, 0, 1}}, 1.0f, 0.5f, 0, 0.5f, 1.0f},
        {"NaN stored clamps into range", lineIds::gain, false, {{0, notANumber}, {1, notANumber}}, 0.5f, 0, 0, 0.5f, 0.0f},
        {"infinity stored interpolates to NaN: 0", lineIds::gain, false, {{0, infinity}, {1, infinity}}, 0.5f, 0, 0, 0.5f, 0.0f},
    };

    for (const auto& c : cases)
    {
        LineRig rig (c.type);
        // Only cases marked useDefaults start from the type's defaults; the others hold just the
        // listed points.
        if (c.useDefaults)
            setUpLine (rig.line);
        rig.add (c.points);
        rig.offsetValue = c.offsetParameter;
        // getLineValue reads each LFO's current value, so setting it here fixes that LFO's term.
        rig.lfo1.value = c.lfo1Value;
        rig.lfo2.value = c.lfo2Value;
        EXPECT_NEAR (rig.line.getLineValue (c.t), c.expected, 1.0e-6f) << c.what;
    }
}

TEST (LineValue, flatDefaultsAreExactlyAHalfEverywhere)
{
    // Pitch and feedback default to flat lines at 0.5, and interpolation must give exactly 0.5
    // everywhere, not a value off by rounding.
    for (const auto& type : {lineIds::pitch, lineIds::feedback})
    {
        LineRig rig (type);
        setUpLine (rig.line);
        for (float t = 0.0f; t < 1.0f; t += 0.0137f)
            ASSERT_EQ (rig.line.getLineValue (t), 0.5f) << type.toString() << " at " << t;
    }
}

TEST (LineValue, missingPropertiesReadAsZero)
{
    // The editor may write points directly; whatever is absent counts as 0.
    LineRig rig (lineIds::gain);
    // The second point has only x, so its y, its amounts and its lockX all read as 0 or false.
    rig.line.tree.appendChild (juce::ValueTree (lineIds::point, {{lineIds::x, 0.2}, {lineIds::y, 0.8}}), nullptr);
    rig.line.tree.appendChild (juce::ValueTree (lineIds::point, {{lineIds::x, 1.0}}), nullptr);
    rig.line.tree.getChild (0).setProperty (lineIds::lfo1, 1.0, nullptr);
    // The offset parameter is at 1, but no point has an offset amount, so the offset term stays 0.
    rig.offsetValue = 1.0f;
    rig.lfo1.value = 0.5f;

    // At 0.1, halfway between the implicit all-zero point at 0 and the point at 0.2: y is 0.4 and
    // the LFO term is 0.5 × 1 × 0.5, which is 0.25.
    EXPECT_NEAR (rig.line.getLineValue (0.1f), 0.4f + 0.25f, 1.0e-6f) << "left end all zero, right point's lfo1 halved";
    // At 0.6, halfway between 0.2 and 1.0: y falls from 0.8 to 0, giving 0.4, and the lfo1 amount
    // falls from 1 to 0, giving 0.25.
    EXPECT_NEAR (rig.line.getLineValue (0.6f), 0.4f + 0.25f, 1.0e-6f) << "y and lfo1 of the last point read 0";

    rig.line.tree.getChild (0).removeProperty (lineIds::y, nullptr);
    // With y removed, the value at 0.2 is the LFO term alone: an amount of 1 times 0.5.
    EXPECT_NEAR (rig.line.getLineValue (0.2f), 0.5f, 1.0e-6f);
    expectSnapshotMatchesTree (rig.line);
}

TEST (LineValue, spreadDrawsFromTheEngineSource)
{
    // y 0.5 with a full spread gives the draw itself: 0.5 + (r - 0.5).
    LineRig rig (lineIds::pan);
    // y 0.5 with a spread of 1 in pan gives exactly the draw, so each call must use the next value
    // from the engine's source.
    rig.add ({{0, 0.5f, 0, 1}, {1, 0.5f, 0, 1}});
    RandomSource reference {42};
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (rig.line.getLineValue (0.3f), reference.nextFloat()) << "call " << i;

    // Without a source the spread is left out.
    rig.line.random = nullptr;
    EXPECT_EQ (rig.line.getLineValue (0.3f), 0.5f);
}

TEST (LineValue, defaultPanSpreadIsUniformOverAQuarterEitherSide)
{
    LineRig rig (lineIds::pan);
    // A fixed seed makes the 20000 draws, and so the statistic below, the same on every run.
    rig.random.setSeed (20240611);
    // The pan defaults hold y 0.5 and spread 0.5 at both ends, so every value should fall in
    // 0.25..0.75.
    setUpLine (rig.line);

    constexpr int n = 20000;
    std::vector<double> values;
    values.reserve (n);
    // t runs through 97 positions; both default points are equal, so the position should not
    // change the distribution.
    for (int i = 0; i < n; ++i)
        values.push_back (rig.line.getLineValue (static_cast<float> (i % 97) / 97.0f));

    std::sort (values.begin(), values.end());
    ASSERT_GE (values.front(), 0.25);
    ASSERT_LE (values.back(), 0.75);

    // Kolmogorov-Smirnov distance to the uniform distribution on 0.25..0.75, at the 0.1 % level.
    double distance = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double expected = (values[static_cast<size_t> (i)] - 0.25) / 0.5;
        // Compares the uniform CDF with the empirical CDF on both sides of its step at each sorted
        // value, i/n below and (i+1)/n above.
        distance = std::max ({distance, std::abs (expected - i / double (n)), std::abs ((i + 1) / double (n) - expected)});
    }
    EXPECT_LT (distance, 1.949 / std::sqrt (double (n)));
    // The extremes must come near both ends, so the spread is not narrower than a quarter either
    // side.
    EXPECT_LT (values.front(), 0.2505);
    EXPECT_GT (values.back(), 0.7495);
}

TEST (LineText, everyLineLabelsValuesAndAmounts)
{
    struct Case
    {
        juce::Identifier type;
        bool amount;
        float input;
        const char* text;
    };
    // Worked numbers: pan shows (v − 0.5) × 100 truncated, where negative is R, so 0.515 gives
    // 1.5, shown as 1L. Pitch shows (v − 0.5) × 24 semitones, so 0.5625 gives 1.5, shown as 1st
    // 50c. Feedback maps 0..1 to −99..99 %. Amounts use half the value's scale: a position amount
    // of 1 shows 50.0%.
    const Case cases[] = {
        {lineIds::position, false, 0.125f, "12.5%"},
        {lineIds::position, true, 1.0f, "50.0%"},
        {lineIds::position, true, -0.5f, "-25.0%"},
        {lineIds::gain, false, 0.5f, "-20.0dB"},
        {lineIds::gain, true, 0.2f, "10.0%"},
        {lineIds::pan, false, 0.0f, "50R"},
        {lineIds::pan, false, 0.5f, "0C"},
        {lineIds::pan, false, 1.0f, "50L"},
        {lineIds::pan, false, 0.254f, "24R"}, // -24.6 truncated toward zero
        {lineIds::pan, false, 0.495f, "0C"},
        {lineIds::pan, false, 0.515f, "1L"},
        {lineIds::pan, false, notANumber, "0C"},
        {lineIds::pan, true, 0.5f, "25.0%"},
        {lineIds::reverse, false, 0.5f, "50.0%"},
        {lineIds::reverse, true, -1.0f, "-50.0%"},
        {lineIds::pitch, false, 0.5f, "0st 0c"},
        {lineIds::pitch, false, 0.5625f, "1st 50c"},
        {lineIds::pitch, false, 0.4375f, "-1st -50c"},
        {lineIds::pitch, false, 0.0f, "-12st 0c"},
        {lineIds::pitch, false, 1.0f, "12st 0c"},
        {lineIds::pitch, false, 0.479166f, "0st -50c"},
        {lineIds::pitch, true, 0.125f, "1st 50c"},
        {lineIds::pitch, true, -0.125f, "-1st -50c"},
        {lineIds::pitch, true, 1.0f, "12st 0c"},
        {lineIds::feedback, false, 0.0f, "-99.0%"},
        {lineIds::feedback, false, 0.5f, "0.0%"},
        {lineIds::feedback, false, 1.0f, "99.0%"},
        {lineIds::feedback, true, 1.0f, "99.0%"},
        {lineIds::feedback, true, -1.0f, "-99.0%"},
    };

    for (const auto& c : cases)
    {
        ValueTreeControl line (c.type);
        setUpLine (line);
        // A reference to the chosen std::function, so the call below uses the one that setUpLine
        // installed.
        const auto& toText = c.amount ? line.amountToText : line.valueToText;
        EXPECT_EQ (toText (c.input), juce::String (c.text))
            << c.type.toString() << (c.amount ? " amount " : " value ") << c.input;
    }
}

TEST (LineAddPoint, insertsAtTheIndexWithNumbersAsDoubles)
{
    ValueTreeControl line (lineIds::gain);
    // After these three appends, index 0 puts 0 at the front; 99 and −1 both append 0.9 and then
    // 1.0; index 2 puts 0.15 after 0.1. Position in the tree follows the index alone, never the x
    // value.
    for (float x : {0.1f, 0.2f, 0.3f})
        line.addPoint (-1, x, 0, 0, 0, 0, 0, false);
    line.addPoint (0, 0.0f, 0, 0, 0, 0, 0, true);
    line.addPoint (99, 0.9f, 0, 0, 0, 0, 0, false); // beyond the last child: appended
    line.addPoint (-1, 1.0f, 0, 0, 0, 0, 0, true);
    line.addPoint (2, 0.15f, 0, 0, 0, 0, 0, false);

    const float order[] = {0.0f, 0.1f, 0.15f, 0.2f, 0.3f, 0.9f, 1.0f};
    ASSERT_EQ (line.tree.getNumChildren(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (readBack (line.tree.getChild (i), lineIds::x), order[i]);

    line.addPoint (-1, 0.25f, 0.5f, -0.5f, 0.75f, 1.0f, -1.0f, true);
    const auto point = line.tree.getChild (7);
    // Every number is stored as a double and lockX as a bool, which is how readBack and the
    // snapshot expect to find them.
    for (const auto& name : {lineIds::x, lineIds::y, lineIds::offset, lineIds::random, lineIds::lfo1, lineIds::lfo2})
        EXPECT_TRUE (point[name].isDouble()) << name.toString();
    EXPECT_TRUE (point[lineIds::lockX].isBool());
    EXPECT_EQ (static_cast<double> (point[lineIds::y]), 0.5);
    EXPECT_EQ (static_cast<double> (point[lineIds::lfo2]), -1.0);
    expectSnapshotMatchesTree (line);
}

TEST (LineAddPoint, aLineHoldsAtMostMaxPoints)
{
    static_assert (ValueTreeControl::maxPoints >= 64);
    constexpr int cap = ValueTreeControl::maxPoints;

    LineRig rig (lineIds::gain);
    for (int i = 0; i < cap + 10; ++i) // the caller learns which points were added
        EXPECT_EQ (rig.line.addPoint (-1, static_cast<float> (i) / cap, 0.5f, 0, 0, 0, 0, false), i < cap) << i;
    EXPECT_EQ (rig.line.tree.getNumChildren(), cap) << "addPoint beyond the cap adds nothing";
    expectSnapshotMatchesTree (rig.line);

    // Points that reach the tree by other means past the cap are not seen by the audio thread.
    rig.line.tree.appendChild (juce::ValueTree (lineIds::point, {{lineIds::x, 2.0}, {lineIds::y, 0.25}}), nullptr);
    // A point appended straight to the tree past the cap does not reach the snapshot.
    EXPECT_EQ (ValueTreeControl::SnapshotReader (rig.line)->numPoints, cap);
    // The points lie at i / cap with y 0.5, so 0.5 reads 0.5 between them.
    EXPECT_EQ (rig.line.getLineValue (0.5f), 0.5f);
    // At 1.5 the last point seen is at (cap − 1) / cap, so the value is the past-the-end 1; the
    // extra point at x 2 with y 0.25 plays no part.
    EXPECT_EQ (rig.line.getLineValue (1.5f), 1.0f);
}

TEST (LineHandOver, snapshotFollowsEveryKindOfEdit)
{
    LineRig rig (lineIds::position);
    setUpLine (rig.line);
    auto& tree = rig.line.tree;
    // A second handle to the same shared tree data, so its edits change the tree that the line
    // watches.
    juce::ValueTree editorView = tree; // the editor holds its own handle to the same tree

    struct Edit
    {
        const char* what;
        std::function<void()> apply;
    };
    const Edit edits[] = {
        {"move a point", [&] { tree.getChild (1).setProperty (lineIds::x, 0.4, nullptr); }},
        {"change an amount", [&] { tree.getChild (0).setProperty (lineIds::lfo2, -0.5, nullptr); }},
        {"add a point", [&] { rig.line.addPoint (2, 0.7f, 0.3f, 0, 0.2f, 0, 0, false); }},
        {"edit through another handle", [&] { editorView.getChild (2).setProperty (lineIds::y, 0.9, nullptr); }},
        {"remove a property", [&] { editorView.getChild (2).removeProperty (lineIds::random, nullptr); }},
        {"reorder", [&] { tree.moveChild (1, 2, nullptr); }},
        {"remove a point", [&] { tree.removeChild (1, nullptr); }},
        {"redirect to another tree",
         [&]
         {
             juce::ValueTree other (lineIds::position);
             other.appendChild (juce::ValueTree (lineIds::point, {{lineIds::x, 0.5}, {lineIds::y, 0.6}}), nullptr);
             // Assigning another tree to line.tree must make the snapshot follow the new tree's
             // points.
             tree = other;
         }},
        {"remove every point", [&] { tree.removeAllChildren (nullptr); }},
    };

    for (const auto& edit : edits)
    {
        edit.apply();
        SCOPED_TRACE (edit.what);
        expectSnapshotMatchesTree (rig.line);
    }
    // After every point is removed the line is empty and evaluates to 1.
    EXPECT_EQ (rig.line.getLineValue (0.5f), 1.0f);
}

TEST (LineHandOver, aHeldSnapshotStaysUnchangedWhileTheLineIsEdited)
{
    LineRig rig (lineIds::gain);
    setUpLine (rig.line);
    // Leaves the spread term out of every evaluation in this test.
    rig.line.random = nullptr;

    {
        const ValueTreeControl::SnapshotReader held (rig.line);
        // A copy by value, taken before the edits, to compare with what the held reader still
        // shows.
        const LineSnapshot copy = *held;

        // Enough edits to cycle through every slot several times over.
        for (int i = 0; i < 10; ++i)
            rig.line.addPoint (1, 0.5f, static_cast<float> (i) / 10.0f, 0, 0, 0, 0, false);

        EXPECT_EQ (held->numPoints, copy.numPoints);
        for (int i = 0; i < copy.numPoints; ++i)
        {
            EXPECT_EQ (held->points[static_cast<size_t> (i)].x, copy.points[static_cast<size_t> (i)].x);
            EXPECT_EQ (held->points[static_cast<size_t> (i)].y, copy.points[static_cast<size_t> (i)].y);
        }
        // While the reader is held, getLineValue sees the two gain defaults, which give 0.5 at
        // 0.5.
        EXPECT_EQ (rig.line.getLineValue (0.5f), 0.5f) << "a nested evaluation reads the held snapshot";
    }

    // Two default points plus ten inserted ones make 12 once the reader is released.
    EXPECT_EQ (ValueTreeControl::SnapshotReader (rig.line)->numPoints, 12);
    // Each of the ten points goes in at index 1, so the first one, with y 0, ends up last among
    // the equal-x points, just before (1, 0). As the later one in child order it is the left
    // neighbour at 0.5.
    EXPECT_EQ (rig.line.getLineValue (0.5f), 0.0f) << "the last of the equal-x points, (0.5, 0), is the left neighbour";
}
