// torvane-vst3-state-host: loads the built VST3 without the framework's hosting layer and restores
// a saved state the way Ardour 7.3 does: IComponent::setState and IEditController::
// setComponentState while the host holds a lock that its own restartComponent takes again. A
// plug-in that calls restartComponent from inside the restore would hang such a host; here that
// call fails the test instead. The new values must still reach the host (a restartComponent with
// kParamValuesChanged once the restore has returned) and the controller must show them.
// Usage: torvane-vst3-state-host PATH/TO/Torvane.vst3

#include "../vst3_host/Vst3Plugin.h"

#include <public.sdk/source/common/memorystream.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Steinberg;

namespace
{
// The host's side: its restartComponent takes the lock that the host holds around a restore.
class ComponentHandler final : public vst3host::HostObject<Vst::IComponentHandler>
{
public:
    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override { return kResultOk; }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return kResultOk; }

    tresult PLUGIN_API restartComponent (int32 flags) override
    {
        if (lockHolder.load() == std::this_thread::get_id())
        {
            // The host's lock is not recursive: this is where the host hangs for good.
            calledWhileLocked = true;
            return kResultOk;
        }
        const std::lock_guard<std::mutex> hold (lock);
        if ((flags & Vst::kParamValuesChanged) != 0)
            valuesChanged = true;
        return kResultOk;
    }

    std::mutex lock;
    std::atomic<std::thread::id> lockHolder {};
    std::atomic<bool> calledWhileLocked {false}, valuesChanged {false};
};

bool fail (const std::string& message)
{
    std::cerr << "FAIL: " << message << std::endl;
    return false;
}

bool run (const std::string& bundle)
{
    std::string error;
    auto module = vst3host::Module::load (bundle, error);
    auto plugin =
        module != nullptr ? vst3host::Plugin::create (module->factory(), nullptr, vst3host::Connection::direct, error) : nullptr;
    if (plugin == nullptr)
        return fail (error);
    auto* component = plugin->component.get();
    auto* controller = plugin->controller.get();

    ComponentHandler handler;
    controller->setComponentHandler (&handler);

    // A state with other values: the freeze switch on, changed through the controller and
    // handed to the component as a host's automation would be, then saved.
    Vst::ParamID freezeId = 0;
    bool found = false;
    for (int32 i = 0; i < controller->getParameterCount() && ! found; ++i)
    {
        Vst::ParameterInfo info;
        controller->getParameterInfo (i, info);
        found = std::u16string (reinterpret_cast<const char16_t*> (info.title)) == u"Freeze";
        if (found)
            freezeId = info.id;
    }
    if (! found)
        return fail ("no Freeze parameter");

    MemoryStream saved;
    if (component->getState (&saved) != kResultOk)
        return fail ("the component does not save its state");
    // The saved state is the plug-in's default; flip Freeze in its text before restoring it.
    std::string text (saved.getData(), static_cast<size_t> (saved.getSize()));
    const std::string off = "id=\"freeze\" value=\"0.0\"", on = "id=\"freeze\" value=\"1.0\"";
    const auto at = text.find (off);
    if (at == std::string::npos)
        return fail ("the saved state has no Freeze value to change");
    text.replace (at, off.size(), on);
    MemoryStream changed (text.data(), static_cast<TSize> (text.size()));

    {
        const std::lock_guard<std::mutex> hold (handler.lock);
        handler.lockHolder = std::this_thread::get_id();
        component->setState (&changed);
        changed.seek (0, IBStream::kIBSeekSet, nullptr);
        controller->setComponentState (&changed);
        handler.lockHolder = std::thread::id {};
    }
    if (handler.calledWhileLocked)
        return fail ("restartComponent was called inside setComponentState: a host holding its lock hangs");

    for (int i = 0; i < 300 && ! handler.valuesChanged; ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    if (! handler.valuesChanged)
        return fail ("the host never heard that the parameter values changed");
    if (controller->getParamNormalized (freezeId) != 1.0)
        return fail ("the controller does not show the restored Freeze value");

    std::cout << "restored a state under the host's lock; restartComponent (kParamValuesChanged) came "
                 "after setComponentState returned; Freeze reads 1"
              << std::endl;

    controller->setComponentHandler (nullptr);
    return true;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: torvane-vst3-state-host PATH/TO/Torvane.vst3" << std::endl;
        return 2;
    }
    return run (argv[1]) ? 0 : 1;
}
