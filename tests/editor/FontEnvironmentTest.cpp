#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// Text in the pictures must look the same on every machine, so the editor tests draw the
// framework's default sans-serif font with one file that the setup script installs
// (fonts-dejavu-core), whatever other fonts the machine has and whichever of them fontconfig
// would pick.
namespace
{
const juce::File referenceFont ("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

class ReferenceFontEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        juce::MemoryBlock data;
        if (! referenceFont.loadFileAsData (data))
            return; // the test below reports it
        // Fonts are looked up through the default look-and-feel, whichever one a component uses.
        juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (
            juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize()));
        juce::Typeface::clearTypefaceCache();
    }
};

[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment (new ReferenceFontEnvironment);
} // namespace

TEST (FontEnvironment, TextIsDrawnWithTheInstalledReferenceFont)
{
    ASSERT_TRUE (referenceFont.existsAsFile()) << "run tools/setup.sh: fonts-dejavu-core is missing";
    const juce::Font font (11.0f);
    ASSERT_NE (font.getTypefacePtr(), nullptr);
    EXPECT_EQ (font.getTypefacePtr()->getName(), "DejaVu Sans");
}
