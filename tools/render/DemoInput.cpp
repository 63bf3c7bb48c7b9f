#include "tools/render/DemoInput.h"

#include "tools/render/BufferReader.h"

#include <cmath>

namespace torvane::render
{
namespace
{
    constexpr double demoSeconds = 8.0;
    constexpr double pi = juce::MathConstants<double>::pi;

    double noteToHz (int midiNote) { return 440.0 * std::pow (2.0, (midiNote - 69) / 12.0); }

    enum class Voice
    {
        pluck,
        piano
    };

    struct Note
    {
        double start;
        int midiNote;
        Voice voice;
        double pan; // -1 left .. 1 right
        double level;
    };

    std::vector<Note> score()
    {
        std::vector<Note> notes;

        // 0-4 s: a bass pluck on each chord, then three arpeggio notes across the stereo field.
        const int chords[4][4] {{45, 57, 60, 64}, {41, 57, 60, 65}, {48, 55, 60, 64}, {43, 55, 59, 62}};
        const double arpeggioPans[3] {-0.6, 0.1, 0.6};
        for (int c = 0; c < 4; ++c)
        {
            notes.push_back ({c * 1.0, chords[c][0], Voice::pluck, 0.0, 1.0});
            for (int n = 1; n < 4; ++n)
                notes.push_back ({c * 1.0 + n * 0.25, chords[c][n], Voice::pluck, arpeggioPans[n - 1], 0.7});
        }

        // 4-6.5 s: a melodic phrase on the electric piano over slow bass plucks.
        const std::pair<double, int> phrase[] {{4.0, 69},  {4.25, 72}, {4.5, 76},  {4.75, 81},
                                               {5.25, 79}, {5.5, 76},  {5.75, 74}, {6.0, 76}};
        for (const auto& [start, midiNote] : phrase)
            notes.push_back ({start, midiNote, Voice::piano, 0.25, 0.45});
        notes.push_back ({4.0, 45, Voice::pluck, -0.2, 0.8});
        notes.push_back ({5.0, 41, Voice::pluck, -0.2, 0.8});

        // 6.5 s: a strummed A minor chord that rings into the end.
        const int strum[] {45, 52, 57, 60, 64, 69};
        for (int i = 0; i < 6; ++i)
            notes.push_back ({6.5 + i * 0.025, strum[i], Voice::pluck, -0.5 + 0.2 * i, 0.6});

        return notes;
    }

    // A plucked string: harmonics shaped by the pluck point, the higher ones dying sooner, and
    // low notes ringing longer than high ones. Each harmonic is a rotating phasor with a
    // decaying length, so a note costs a few multiplications per harmonic and sample.
    void addPluck (std::vector<double>& out, size_t first, double f, double sampleRate)
    {
        const double ringSeconds = 1.4 * std::pow (110.0 / f, 0.35);
        for (int k = 1; k <= 12 && k * f < 0.45 * sampleRate; ++k)
        {
            const double w = 2.0 * pi * k * f / sampleRate;
            const double decay = std::exp (-(1.0 + 0.7 * (k - 1)) / (ringSeconds * sampleRate));
            const double c = std::cos (w) * decay, s = std::sin (w) * decay;
            double x = std::sin (pi * k * 0.18) / k, y = 0.0;
            for (size_t i = first; i < out.size(); ++i)
            {
                out[i] += y;
                const double nextX = x * c - y * s;
                y = x * s + y * c;
                x = nextX;
            }
        }
    }

    // A two-operator FM tone: bright at the attack, mellowing as the modulation index decays.
    void addPiano (std::vector<double>& out, size_t first, double f, double sampleRate)
    {
        for (size_t i = first; i < out.size(); ++i)
        {
            const double t = static_cast<double> (i - first) / sampleRate;
            const double index = 0.4 + 2.2 * std::exp (-t / 0.25);
            const double phase = 2.0 * pi * f * t;
            out[i] += std::sin (phase + index * std::sin (phase)) * std::exp (-t / 0.9);
        }
    }
} // namespace

juce::AudioBuffer<float> synthesiseDemoInput (double sampleRate)
{
    const auto length = static_cast<size_t> (std::lround (demoSeconds * sampleRate));
    const auto attackLength = static_cast<size_t> (0.003 * sampleRate) + 1;
    std::vector<double> left (length), right (length), note;

    for (const auto& n : score())
    {
        const auto first = std::min (length, static_cast<size_t> (std::lround (n.start * sampleRate)));
        note.assign (length, 0.0);
        if (n.voice == Voice::pluck)
            addPluck (note, first, noteToHz (n.midiNote), sampleRate);
        else
            addPiano (note, first, noteToHz (n.midiNote), sampleRate);

        const double angle = (n.pan + 1.0) * pi / 4.0; // constant-power pan
        const double gainLeft = n.level * std::cos (angle), gainRight = n.level * std::sin (angle);
        for (size_t i = first; i < length; ++i)
        {
            const double attack = std::min (1.0, static_cast<double> (i - first) / attackLength); // no click at the onset
            left[i] += gainLeft * attack * note[i];
            right[i] += gainRight * attack * note[i];
        }
    }

    // The last 0.3 s fade to silence; the peak is set to -6 dBFS to leave the effect headroom.
    const double fadeLength = 0.3 * sampleRate;
    double peak = 1.0e-9;
    for (size_t i = 0; i < length; ++i)
    {
        const double fade = std::min (1.0, static_cast<double> (length - i) / fadeLength);
        left[i] *= fade;
        right[i] *= fade;
        peak = std::max ({peak, std::abs (left[i]), std::abs (right[i])});
    }

    juce::AudioBuffer<float> buffer (2, static_cast<int> (length));
    for (size_t i = 0; i < length; ++i)
    {
        buffer.setSample (0, static_cast<int> (i), static_cast<float> (left[i] * 0.5 / peak));
        buffer.setSample (1, static_cast<int> (i), static_cast<float> (right[i] * 0.5 / peak));
    }
    return buffer;
}

std::unique_ptr<juce::AudioFormatReader> createDemoInputReader (double sampleRate)
{
    return std::make_unique<BufferReader> (synthesiseDemoInput (sampleRate), sampleRate);
}
} // namespace torvane::render
