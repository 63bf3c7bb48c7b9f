// torvane-artwork: draws the editor's background picture and the application icon and writes
// them as PNG files. Run it after changing the drawing, look at the results, and commit them:
//   torvane-artwork resources
// writes resources/background.png and resources/background@2x.png (embedded in the plug-in) and
// resources/icons/torvane-48.png, -128.png and -256.png (for the desktop entry).

#include "tools/artwork/AppIcon.h"
#include "tools/artwork/Background.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    const auto written = out.openedOk() && png.writeImageToStream (image, out);
    std::cout << (written ? "wrote " : "could not write ") << file.getFullPathName() << std::endl;
    return written;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: torvane-artwork RESOURCES_DIRECTORY" << std::endl;
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI framework; // fonts and images need the framework running
    const auto resources = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));

    auto ok = writePng (torvane::artwork::drawBackground (1), resources.getChildFile ("background.png"));
    ok = writePng (torvane::artwork::drawBackground (2), resources.getChildFile ("background@2x.png")) && ok;
    for (const auto size : {48, 128, 256})
        ok = writePng (torvane::artwork::drawAppIcon (size),
                       resources.getChildFile ("icons/torvane-" + juce::String (size) + ".png")) &&
             ok;
    return ok ? 0 : 1;
}
