// The modulation band must stand out from the scrolling input behind it, even when the input is
// loud and fills the whole panel: measured as the contrast ratio (relative luminance, as for text
// on a screen) between the band over the waveform and the waveform alone, on every tab's colours.

#include "EditorFixture.h"
#include "tests/editor/Pictures.h"

#include <algorithm>
#include <cmath>

using namespace torvane;
using namespace torvane::testing;

namespace
{
double luminance (juce::Colour c)
{
    auto channel = [] (juce::uint8 v)
    {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow ((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel (c.getRed()) + 0.7152 * channel (c.getGreen()) + 0.0722 * channel (c.getBlue());
}

double contrast (juce::Colour a, juce::Colour b)
{
    const auto la = luminance (a), lb = luminance (b);
    return (std::max (la, lb) + 0.05) / (std::min (la, lb) + 0.05);
}

// The median luminance contrast over many columns, so a stray grain mark cannot decide it.
double medianContrast (const juce::Image& image, int bandRow, int waveformRow)
{
    std::vector<double> ratios;
    for (int x = 100; x < 560; x += 7)
        ratios.push_back (contrast (image.getPixelAt (x, bandRow), image.getPixelAt (x, waveformRow)));
    std::nth_element (ratios.begin(), ratios.begin() + static_cast<long> (ratios.size() / 2), ratios.end());
    return ratios[ratios.size() / 2];
}
} // namespace

TEST_F (EditorFixture, theModulationBandStandsOutFromALoudWaveform)
{
    auto& window = open();
    processor.prepareToPlay (48000.0, 480);
    juce::AudioBuffer<float> block (2, 480);
    juce::MidiBuffer midi;
    for (int i = 0; i < 1000; ++i) // 10 s of full-scale noise: the waveform fills its panel
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int s = 0; s < 480; ++s)
                block.setSample (ch, s, (s % 2 == 0 ? 1.0f : -1.0f));
        processor.processBlock (block, midi);
        if (i % 3 == 0)
            window.getScrollingWaveform().timerCallback();
    }

    // The pan line lies flat in the middle; every tab gets an amount of 0.5 on it: a band 45
    // pixels high around the line.
    window.getPropertyTabs().setCurrentTabIndex (2);
    auto& pan = processor.getEngineView().line (2);
    {
        const ValueTreeControl::ScopedEdit edit (pan.getEditLock());
        for (auto point : pan.tree)
            for (const char* amount : {"offset", "random", "lfo1", "lfo2"})
                point.setProperty (amount, 0.5, nullptr);
    }
    // Rows in the window: the line area starts at y 86 and its line lies at 86 + 5 + 45 = 136.
    constexpr int bandRow = 136 + 14, waveformRow = 136 + 36;
    for (int tab = 0; tab < 4; ++tab)
    {
        window.getModulationTabs().setCurrentTabIndex (tab);
        settle();
        const auto image = paint (window.getContent());
        savePicture (image, "band-contrast-" + juce::String (tab));
        const auto ratio = medianContrast (image, bandRow, waveformRow);
        SCOPED_TRACE ("tab " + juce::String (tab) + ": band " + image.getPixelAt (330, bandRow).toDisplayString (false) +
                      ", waveform " + image.getPixelAt (330, waveformRow).toDisplayString (false));
        EXPECT_GE (ratio, 2.0) << "the band hardly shows over the waveform";
        // The waveform still shows against the black panel.
        EXPECT_GE (contrast (image.getPixelAt (330, waveformRow), juce::Colours::black), 1.5);
    }
}
