// torvane-vst3-state-host: loads the built VST3 without the framework's hosting layer and restores
// a saved state the way Ardour 7.3 does: IComponent::setState and IEditController::
// setComponentState while the host holds a lock that its own restartComponent takes again. A
// plug-in that calls restartComponent from inside the restore would hang such a host; here that
// call fails the test instead. The new values must still reach the host (a restartComponent with
// kParamValuesChanged once the restore has returned) and the controller must show them.
// Usage: torvane-vst3-state-host PATH/TO/Torvane.vst3

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Steinberg;

namespace
{
// Reference counting for the host's own objects, which live on the stack of main.
#define TORVANE_NO_REFCOUNT                                                                                                      \
    uint32 PLUGIN_API addRef() override { return 1; }                                                                            \
    uint32 PLUGIN_API release() override { return 1; }

template <typename Interface> tresult answer (Interface* self, const TUID asked, void** obj)
{
    if (FUnknownPrivate::iidEqual (asked, Interface::iid) || FUnknownPrivate::iidEqual (asked, FUnknown::iid))
    {
        *obj = self;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

class MemoryStream final : public IBStream
{
public:
    TORVANE_NO_REFCOUNT
    tresult PLUGIN_API queryInterface (const TUID asked, void** obj) override { return answer<IBStream> (this, asked, obj); }

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        const auto n = std::min<int64> (numBytes, static_cast<int64> (data.size()) - position);
        std::memcpy (buffer, data.data() + position, static_cast<size_t> (std::max<int64> (n, 0)));
        position += std::max<int64> (n, 0);
        if (numBytesRead != nullptr)
            *numBytesRead = static_cast<int32> (std::max<int64> (n, 0));
        return kResultOk;
    }

    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        if (static_cast<int64> (data.size()) < position + numBytes)
            data.resize (static_cast<size_t> (position + numBytes));
        std::memcpy (data.data() + position, buffer, static_cast<size_t> (numBytes));
        position += numBytes;
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return kResultOk;
    }

    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        position = mode == kIBSeekSet ? pos : mode == kIBSeekCur ? position + pos : static_cast<int64> (data.size()) + pos;
        position = std::clamp<int64> (position, 0, static_cast<int64> (data.size()));
        if (result != nullptr)
            *result = position;
        return kResultOk;
    }

    tresult PLUGIN_API tell (int64* pos) override
    {
        *pos = position;
        return kResultOk;
    }

    std::vector<char> data;
    int64 position = 0;
};

// The host's side: its restartComponent takes the lock that the host holds around a restore.
class ComponentHandler final : public Vst::IComponentHandler
{
public:
    TORVANE_NO_REFCOUNT
    tresult PLUGIN_API queryInterface (const TUID asked, void** obj) override
    {
        return answer<Vst::IComponentHandler> (this, asked, obj);
    }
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
    const auto library = bundle + "/Contents/x86_64-linux/Torvane.so";
    void* module = dlopen (library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        return fail ("cannot load " + library + ": " + dlerror());
    using Entry = bool (*) (void*);
    using Factory = IPluginFactory* (*)();
    auto entry = reinterpret_cast<Entry> (dlsym (module, "ModuleEntry"));
    auto getFactory = reinterpret_cast<Factory> (dlsym (module, "GetPluginFactory"));
    if (entry == nullptr || getFactory == nullptr || ! entry (module))
        return fail ("the module does not start");

    IPluginFactory* factory = getFactory();
    Vst::IComponent* component = nullptr;
    for (int32 i = 0; i < factory->countClasses() && component == nullptr; ++i)
    {
        PClassInfo info;
        if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            factory->createInstance (info.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&component));
    }
    if (component == nullptr || component->initialize (nullptr) != kResultOk)
        return fail ("no audio effect component");

    TUID controllerId;
    Vst::IEditController* controller = nullptr;
    if (component->getControllerClassId (controllerId) != kResultOk ||
        factory->createInstance (controllerId, Vst::IEditController::iid, reinterpret_cast<void**> (&controller)) != kResultOk ||
        controller->initialize (nullptr) != kResultOk)
        return fail ("no edit controller");

    Vst::IConnectionPoint *componentPoint = nullptr, *controllerPoint = nullptr;
    component->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&componentPoint));
    controller->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&controllerPoint));
    if (componentPoint == nullptr || controllerPoint == nullptr)
        return fail ("component and controller cannot be connected");
    componentPoint->connect (controllerPoint);
    controllerPoint->connect (componentPoint);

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
    std::string text (saved.data.begin(), saved.data.end());
    const std::string off = "id=\"freeze\" value=\"0.0\"", on = "id=\"freeze\" value=\"1.0\"";
    const auto at = text.find (off);
    if (at == std::string::npos)
        return fail ("the saved state has no Freeze value to change");
    text.replace (at, off.size(), on);
    MemoryStream changed;
    changed.data.assign (text.begin(), text.end());

    {
        const std::lock_guard<std::mutex> hold (handler.lock);
        handler.lockHolder = std::this_thread::get_id();
        component->setState (&changed);
        changed.position = 0;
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
    componentPoint->disconnect (controllerPoint);
    controllerPoint->disconnect (componentPoint);
    componentPoint->release();
    controllerPoint->release();
    controller->terminate();
    component->terminate();
    controller->release();
    component->release();
    factory->release();
    if (auto moduleExit = reinterpret_cast<bool (*)()> (dlsym (module, "ModuleExit")))
        moduleExit();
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
