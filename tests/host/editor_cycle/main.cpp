// torvane-editor-cycle: loads the built plug-in through the framework's own hosting code for
// VST3 or LV2, as a DAW does, and opens and closes its editor many times in one process on a
// real (virtual) X display. Each editor must come up at 640 x 480 and paint; the resident
// memory after the last cycle may not exceed that after the warm-up cycles by more than a small
// allowance, so an editor that leaks per opening fails.
// Usage: torvane-editor-cycle vst3|lv2 FOLDER_WITH_THE_BUNDLE CYCLES

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
long residentKilobytes()
{
    long pages = 0, resident = 0;
    if (auto* statm = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (statm);
    }
    return resident * (sysconf (_SC_PAGESIZE) / 1024);
}

void runMessages (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

// The plug-in named Torvane among those of the format found in a folder (the folder that holds the
// .vst3 or .lv2 bundle). An LV2 search lists every plug-in installed on the machine, so the
// first one found is rarely ours.
std::unique_ptr<juce::AudioPluginInstance> load (const juce::String& format, const juce::String& folder)
{
    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();
    for (auto* f : formats.getFormats())
    {
        if (f->getName().compareIgnoreCase (format) != 0)
            continue;
        for (const auto& identifier : f->searchPathsForPlugins (juce::FileSearchPath (folder), false, false))
        {
            juce::OwnedArray<juce::PluginDescription> found;
            f->findAllTypesForFile (found, identifier);
            for (auto* description : found)
            {
                if (description->name != "Torvane")
                    continue;
                juce::String error;
                auto instance = formats.createPluginInstance (*description, 44100.0, 512, error);
                if (instance == nullptr)
                    std::cerr << "cannot load " << identifier << ": " << error << std::endl;
                return instance;
            }
        }
        break;
    }
    std::cerr << "no " << format << " plug-in named Torvane found in " << folder << std::endl;
    return {};
}

// Opens the editor on the desktop, lets it paint, checks its size, closes it.
bool openAndClose (juce::AudioProcessor& plugin)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    if (editor == nullptr)
        return false;
    editor->addToDesktop (0);
    editor->setVisible (true);
    runMessages (120);
    const auto sized = editor->getWidth() == 640 && editor->getHeight() == 480;
    if (! sized)
        std::cerr << "editor is " << editor->getWidth() << " x " << editor->getHeight() << std::endl;

    // The framework's X11 embedding (which hosts an LV2 plug-in's window) answers a resize of
    // the embedded window with a posted call that holds a raw pointer to itself. Take the window
    // off the screen and let those calls run while the embedding still exists, as a host does
    // when it closes a plug-in window, before destroying it.
    editor->setVisible (false);
    editor->removeFromDesktop();
    runMessages (30);
    editor.reset();
    runMessages (30);
    return sized;
}
// Runs the cycles and returns the exit status.
int runCycles (const juce::StringArray& arguments)
{
    if (arguments.size() != 3)
    {
        std::cerr << "usage: torvane-editor-cycle vst3|lv2 FOLDER_WITH_THE_BUNDLE CYCLES" << std::endl;
        return 2;
    }
    const auto cycles = juce::jmax (1, arguments[2].getIntValue());
    auto plugin = load (arguments[0], juce::File::getCurrentWorkingDirectory().getChildFile (arguments[1]).getFullPathName());
    if (plugin == nullptr)
        return 1;
    plugin->prepareToPlay (44100.0, 512);

    constexpr int warmUp = 5;
    long settled = 0;
    for (int i = 0; i < warmUp + cycles; ++i)
    {
        if (! openAndClose (*plugin))
        {
            std::cerr << "FAIL: the editor did not open properly in cycle " << i + 1 << std::endl;
            return 1;
        }
        if (i + 1 == warmUp)
            settled = residentKilobytes();
    }
    const auto growth = residentKilobytes() - settled;
    plugin->releaseResources();
    plugin.reset();

    // A leak of the editor and its children is some hundred kilobytes per opening.
    constexpr long allowanceKilobytes = 2048;
    std::cout << arguments[0] << ": opened and closed the editor " << cycles << " times after " << warmUp
              << " warm-up cycles; resident memory grew by " << growth << " kB" << std::endl;
    if (growth > allowanceKilobytes)
    {
        std::cerr << "FAIL: memory grew by more than " << allowanceKilobytes << " kB" << std::endl;
        return 1;
    }
    return 0;
}

// A framework application, as a host built on the framework is: it owns the X connection and its
// error handling.
class EditorCycleApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "torvane-editor-cycle"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        juce::MessageManager::callAsync (
            [this]
            {
                setApplicationReturnValue (runCycles (getCommandLineParameterArray()));
                quit();
            });
    }

    void shutdown() override {}
};
} // namespace

START_JUCE_APPLICATION (EditorCycleApplication)
