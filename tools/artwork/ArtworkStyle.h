#pragma once

#include "lookandfeel/Palette.h"

#include <juce_graphics/juce_graphics.h>

namespace torvane::artwork
{
// The colours and type of the editor's picture and the application icon.
namespace palette
{
    inline const juce::Colour outside {0xff121315};    // beyond the rounded frame
    inline const juce::Colour bevelLight {0xff5a6067}; // the frame's lit top-left edge
    inline const juce::Colour bevelDark {0xff151719};  // its shaded bottom-right edge
    inline const juce::Colour panel {0xff2e3236};      // the slate face everything sits on
    inline const juce::Colour grooveShadow {0xff1b1e21};
    inline const juce::Colour grooveLight {0xff41474d};
    inline const juce::Colour title {0xffe6e6e6};
    inline const juce::Colour label {0xffb9bfc5};
    inline const juce::Colour quietLabel {0xff7d848b};
    inline const juce::Colour icon {0xffa9b0b7};
    inline const juce::Colour lfo1Bar {0xff3edaa2};
    inline const juce::Colour lfo2Bar {0xff3ee37c};
    inline const juce::Colour accent {torvane::palette::accent}; // the Offset tab and the window curve
    inline const juce::Colour well {0xff181818};                 // the dark face of dials and boxes
} // namespace palette

// DejaVu Sans, which the setup script installs, so the picture comes out the same everywhere.
inline juce::Font typeface (float height, bool bold = false)
{
    return juce::Font ("DejaVu Sans", height, bold ? juce::Font::bold : juce::Font::plain);
}
} // namespace torvane::artwork
