// Saved states of component and controller (hostile ones included), a state saved and
// restored while audio runs, and the editor's view.

#include "Validator.h"

#include <pluginterfaces/gui/iplugview.h>
#include <public.sdk/source/common/memorystream.h>

#include <atomic>
#include <thread>

namespace validator
{
namespace
{
    // An instance whose parameters were moved by automation, so that its state is not the default.
    void automateAll (Plugin& plugin, std::mt19937& random)
    {
        if (! start (plugin, {}))
            return;
        ProcessBlock<float> block (2, 2, 512);
        std::uniform_real_distribution<double> value (0.0, 1.0);
        for (const auto& info : parameterInfos (*plugin.controller))
            if ((info.flags & (Vst::ParameterInfo::kIsProgramChange | Vst::ParameterInfo::kIsBypass)) == 0 &&
                (info.flags & Vst::ParameterInfo::kCanAutomate) != 0)
                block.changes.add (info.id, 0, value (random));
        play (plugin, block, 0.2, 512, random);
        stop (plugin);
    }

    std::vector<double> valuesShown (Plugin& plugin)
    {
        std::vector<double> values;
        for (const auto& info : parameterInfos (*plugin.controller))
            values.push_back (plugin.controller->getParamNormalized (info.id));
        return values;
    }
} // namespace

void checkComponentState (Host& host)
{
    auto plugin = host.open();
    if (plugin == nullptr)
        return;
    std::mt19937 random (11);
    automateAll (*plugin, random);
    const auto saved = saveComponent (*plugin);
    expect (! saved.empty(), "an empty state");
    expect (saveComponent (*plugin) == saved, "two saves in a row differ");

    // Restored into the same instance and into a new one, the state saves again as it was, and
    // the controllers show the same values.
    expect (restore (*plugin, saved) == kResultOk, "the component refused its own state");
    expect (saveComponent (*plugin) == saved, "restored into the same instance, the state saves differently");
    auto other = host.open();
    if (other == nullptr)
        return;
    expect (restore (*other, saved) == kResultOk, "a new instance refused the state");
    expect (saveComponent (*other) == saved, "restored into a new instance, the state saves differently");
    expect (valuesShown (*other) == valuesShown (*plugin), "the controllers show other values after the same restore");

    // Restored while active and processing, as a host loading a project during playback does.
    auto third = host.open();
    if (third != nullptr && start (*third, {}))
    {
        ProcessBlock<float> block (2, 2, 512);
        play (*third, block, 0.1, 512, random);
        expect (restore (*third, saved) == kResultOk, "the state refused while processing");
        expect (play (*third, block, 0.2, 512, random) > 1.0e-3, "silent after a restore while processing");
        stop (*third);
        expect (saveComponent (*third) == saved, "restored while processing, the state saves differently");
    }

    Vst::IComponent& component = *plugin->component;
    expect (component.getState (nullptr) != kResultOk && component.setState (nullptr) != kResultOk,
            "a state saved to or read from no stream");
}

void checkHostileState (Host& host)
{
    auto plugin = host.open();
    if (plugin == nullptr)
        return;
    std::mt19937 random (12);
    automateAll (*plugin, random);
    const auto saved = saveComponent (*plugin);
    restore (*plugin, saved); // the controller shows what the component holds
    const auto valuesBefore = valuesShown (*plugin);

    std::vector<char> noise (4096);
    for (auto& c : noise)
        c = static_cast<char> (random());
    auto flipped = saved;
    for (size_t i = 0; i < flipped.size(); i += 7)
        flipped[i] = static_cast<char> (flipped[i] ^ 0x5a);
    auto truncated = saved;
    truncated.resize (saved.size() / 2);
    auto trailing = saved;
    trailing.insert (trailing.end(), 1 << 20, '\xff');
    const std::string halfXml = "<?xml version=\"1.0\"?><savedParameters><PARAM id=\"wetGain\" value=\"nan\"/>";

    const struct
    {
        const char* name;
        std::vector<char> bytes;
    } cases[] {
        {"an empty stream", {}},
        {"one byte", {'\x01'}},
        {"4 kB of noise", noise},
        {"the state with every seventh byte flipped", flipped},
        {"the first half of the state", truncated},
        {"the state followed by 1 MB of noise", trailing},
        {"unterminated XML", {halfXml.begin(), halfXml.end()}},
    };
    for (const auto& c : cases)
    {
        restore (*plugin, c.bytes);
        // Refused whole: the state and the values the controller shows are what they were. (A
        // state with something after it is whole, and may be taken.)
        expect (saveComponent (*plugin) == saved, std::string (c.name) + " changed the state");
        expect (valuesShown (*plugin) == valuesBefore, std::string (c.name) + " changed the controller's values");
        // The controller's own state, given garbage: no crash, nothing changes.
        MemoryStream stream (const_cast<char*> (c.bytes.data()), static_cast<TSize> (c.bytes.size()));
        plugin->controller->setState (&stream);
        expect (valuesShown (*plugin) == valuesBefore, std::string (c.name) + " as the controller's state changed its values");
    }
    // The instance still plays.
    if (start (*plugin, {}))
    {
        ProcessBlock<float> block (2, 2, 512);
        expect (play (*plugin, block, 0.3, 512, random) > 1.0e-3, "silent after hostile states");
        stop (*plugin);
    }
}

void checkControllerState (Host& host)
{
    auto plugin = host.open();
    if (plugin == nullptr)
        return;
    std::mt19937 random (13);
    automateAll (*plugin, random);
    // A controller that keeps everything in the component's state says so both ways.
    MemoryStream saved;
    const auto savedResult = plugin->controller->getState (&saved);
    if (savedResult == kNotImplemented)
    {
        expect (plugin->controller->setState (&saved) == kNotImplemented, "the controller restores a state it never saves");
        return;
    }
    expect (savedResult == kResultOk, "the controller's getState failed");
    saved.seek (0, IBStream::kIBSeekSet, nullptr);
    expect (plugin->controller->setState (&saved) == kResultOk, "the controller refused its own state");
    const std::vector<char> bytes (saved.getData(), saved.getData() + saved.getSize());
    expect (saveController (*plugin) == bytes, "the controller's state saves differently after a restore");
    expect (plugin->controller->getState (nullptr) != kResultOk && plugin->controller->setState (nullptr) != kResultOk,
            "a controller state saved to or read from no stream");
}

void checkStateWhileProcessing (Host& host)
{
    auto plugin = host.open();
    auto reference = host.open();
    if (plugin == nullptr || reference == nullptr)
        return;
    std::mt19937 random (14);
    automateAll (*reference, random);
    const auto other = saveComponent (*reference);

    if (! start (*plugin, {}))
        return;
    // The audio thread plays with automation while this thread saves and restores states, as a
    // host saving a project or undoing a preset change during playback does.
    std::atomic<bool> done {false};
    std::atomic<double> worst {0.0};
    std::thread audio (
        [&]
        {
            ProcessBlock<float> block (2, 2, 512);
            std::mt19937 audioRandom (15);
            std::uniform_real_distribution<double> value (0.0, 1.0);
            const auto infos = parameterInfos (*plugin->controller);
            while (! done)
            {
                for (size_t i = 0; i < infos.size(); i += 3)
                    if ((infos[i].flags & (Vst::ParameterInfo::kIsProgramChange | Vst::ParameterInfo::kIsBypass)) == 0)
                        block.changes.add (infos[i].id, 0, value (audioRandom));
                block.fillInput (512);
                block.process (*plugin->processor, 512);
                worst = std::max (worst.load(), block.outputPeak (512));
            }
        });
    for (int i = 0; i < 100; ++i)
    {
        const auto saved = saveComponent (*plugin);
        expect (! saved.empty(), "an empty state saved during playback");
        MemoryStream stream (const_cast<char*> ((i % 2 == 0 ? other : saved).data()),
                             static_cast<TSize> ((i % 2 == 0 ? other : saved).size()));
        plugin->component->setState (&stream);
    }
    done = true;
    audio.join();
    stop (*plugin);
    expect (worst <= outputBound, "output not finite or not bounded while states came and went: " + std::to_string (worst));
    // The last state restored is the state now, as far as the automation left it alone: it
    // loads into a new instance.
    auto fresh = host.open();
    if (fresh != nullptr)
        expect (restore (*fresh, saveComponent (*plugin)) == kResultOk, "a state saved during playback does not load");
}

void checkEditorView (Host& host)
{
    auto plugin = host.open();
    if (plugin == nullptr)
        return;
    for (int i = 0; i < 3; ++i)
    {
        IPlugView* view = plugin->controller->createView (Vst::ViewType::kEditor);
        if (! expect (view != nullptr, "no editor view"))
            return;
        expect (view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) == kResultTrue,
                "the view cannot be embedded in an X11 window");
        ViewRect size;
        expect (view->getSize (&size) == kResultOk && size.getWidth() == 640 && size.getHeight() == 480,
                "the view is not 640 x 480");
        view->release();
    }
    expect (plugin->controller->createView ("no such view") == nullptr, "a view of an unknown type");
}
} // namespace validator
