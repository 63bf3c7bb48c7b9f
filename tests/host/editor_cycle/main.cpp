// torvane-editor-cycle: loads the built plug-in through the framework's own hosting code for
// VST3 or LV2, as a DAW does, and opens and closes its editor many times in one process on a
// real (virtual) X display. Each editor must come up at 640 x 480 and paint; the resident
// memory after the last cycle may not exceed that after the warm-up cycles by more than a small
// allowance, so an editor that leaks per opening fails.
// Usage: torvane-editor-cycle vst3|lv2 FOLDER_WITH_THE_BUNDLE CYCLES

// The framework's X11 declarations too: the host looks at what the display shows.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "../framework_host/LoadPlugin.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <iostream>
#include <memory>
#include <set>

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

// Runs the host's messages until the condition holds; false if it did not within the time.
bool runMessagesUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMilliseconds;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        runMessages (5);
    }
    return true;
}

// Runs the host's messages until those posted so far have run, also those that answer what the
// X server has yet to send: the X connection is synchronised first, then a message posted last
// must come round.
void runPostedMessages()
{
    juce::X11Symbols::getInstance()->xSync (juce::XWindowSystem::getInstance()->getDisplay(), False);
    auto done = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([done] { *done = true; });
    runMessagesUntil ([done] { return *done; }, 10000);
}

// What the display shows of a window: whether it is on screen, and how many colours a grid of
// its pixels has.
struct Shown
{
    bool viewable = false;
    int width = 0, height = 0;
    size_t colours = 0;
};

Shown shown (::Display* display, ::Window window)
{
    auto* x11 = juce::X11Symbols::getInstance();
    XWindowAttributes attributes {};
    if (x11->xGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return {};
    Shown result {true, attributes.width, attributes.height, 0};
    if (auto* image =
            x11->xGetImage (display, window, 0, 0, (unsigned)attributes.width, (unsigned)attributes.height, AllPlanes, ZPixmap))
    {
        std::set<unsigned long> colours;
        for (int y = 0; y < attributes.height; y += 16)
            for (int x = 0; x < attributes.width; x += 16)
                colours.insert (XGetPixel (image, x, y));
        x11->xDestroyImage (image);
        result.colours = colours.size();
    }
    return result;
}

// The plug-in's own window (made on its own connection to the display, by its own copy of the
// framework) inside a window of the host's, if it is there.
::Window pluginWindowIn (::Display* display, ::Window window)
{
    auto* x11 = juce::X11Symbols::getInstance();
    ::Window root = 0, parent = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    if (x11->xQueryTree (display, window, &root, &parent, &children, &count) == 0 || children == nullptr)
        return 0;
    constexpr ::Window connectionBits = ~(::Window)0x1fffff; // the part of an id that names its connection
    for (unsigned i = 0; i < count && found == 0; ++i)
        found = (children[i] & connectionBits) != (window & connectionBits) ? children[i] : pluginWindowIn (display, children[i]);
    x11->xFree (children);
    return found;
}

// Opens the editor on the desktop, waits until it shows, and closes it. Shown means: the editor
// is 640 x 480, the plug-in's own window is inside it, on screen, at 640 x 480, and, where the
// host lets the display show it, the plug-in has painted its picture there (an unpainted window
// is one colour). The framework's LV2 host keeps the window it embeds the plug-in's in at 1 x 1,
// so no picture of an LV2 editor reaches the display here (host.lv2_editor looks at it in jalv).
bool openAndClose (juce::AudioProcessor& plugin, bool pictureReachesDisplay)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    if (editor == nullptr)
        return false;
    editor->addToDesktop (0);
    editor->setVisible (true);
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const auto hostWindow = (::Window)editor->getPeer()->getNativeHandle();
    constexpr size_t paintedColours = 8; // the editor's picture has far more
    Shown host, embedded;
    const auto isShown = [&]
    {
        host = shown (display, hostWindow);
        const auto pluginWindow = pluginWindowIn (display, hostWindow);
        embedded = pluginWindow != 0 ? shown (display, pluginWindow) : Shown {};
        return editor->getWidth() == 640 && editor->getHeight() == 480 && embedded.viewable && embedded.width == 640 &&
               embedded.height == 480 && (! pictureReachesDisplay || host.colours >= paintedColours);
    };
    const auto ok = runMessagesUntil (isShown, 10000);
    if (! ok)
        std::cerr << "after 10 s the editor is " << editor->getWidth() << " x " << editor->getHeight()
                  << ", the plug-in's window " << (embedded.viewable ? "" : "not ") << "on screen at " << embedded.width << " x "
                  << embedded.height << ", the display shows " << host.colours << " colours" << std::endl;

    // The framework's X11 embedding (which hosts an LV2 plug-in's window) answers a resize of
    // the embedded window with a posted call that holds a raw pointer to itself. Take the window
    // off the screen and let those calls run while the embedding still exists, as a host does
    // when it closes a plug-in window, before destroying it.
    editor->setVisible (false);
    editor->removeFromDesktop();
    runPostedMessages();
    editor.reset();
    runPostedMessages();
    return ok;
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
    auto plugin = torvane::host::loadPlugin (
        arguments[0], juce::File::getCurrentWorkingDirectory().getChildFile (arguments[1]).getFullPathName());
    if (plugin == nullptr)
        return 1;
    plugin->prepareToPlay (44100.0, 512);

    constexpr int warmUp = 5;
    long settled = 0;
    for (int i = 0; i < warmUp + cycles; ++i)
    {
        if (! openAndClose (*plugin, arguments[0] == "vst3"))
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
