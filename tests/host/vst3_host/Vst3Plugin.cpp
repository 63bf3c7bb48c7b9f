/*
 * Loads a plug-in bundle's shared library and builds one instance from its factory, the way a host
 * holds it. Module::load opens the library, calls its ModuleEntry function and keeps the factory
 * that GetPluginFactory returns. Plugin::create asks that factory for the audio effect component
 * and then for the controller class the component names. It initialises both with the given host
 * context, switches on default-active audio buses, and connects component and controller either
 * directly or through a ConnectionProxy on each side. Every failure returns null with a reason in
 * error, and each destructor undoes its own steps in reverse order.
 */
#include "Vst3Plugin.h"

#include <base/source/fstring.h>

#include <cstring>
#include <dlfcn.h>

namespace vst3host
{
std::unique_ptr<Module> Module::load (const std::string& bundle, std::string& error)
{
    // The library's place inside the bundle is fixed: the bundle path plus the x86_64 Linux
    // subdirectory and a fixed file name. For example, "/p/Torvane.vst3" gives
    // "/p/Torvane.vst3/Contents/x86_64-linux/Torvane.so".
    const auto library = bundle + "/Contents/x86_64-linux/Torvane.so";
    std::unique_ptr<Module> module (new Module);
    // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here with
    // dlerror's text rather than later in a call. RTLD_LOCAL keeps the plug-in's symbols out of
    // the global namespace.
    module->handle = dlopen (library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module->handle == nullptr)
    {
        error = "cannot load " + library + ": " + dlerror();
        return {};
    }
    using Entry = bool (*) (void*);
    using GetFactory = IPluginFactory* (*)();
    auto entry = reinterpret_cast<Entry> (dlsym (module->handle, "ModuleEntry"));
    auto getFactory = reinterpret_cast<GetFactory> (dlsym (module->handle, "GetPluginFactory"));
    // ModuleEntry receives the library handle and must return true. Because of the short-circuit,
    // it is never called when either symbol is missing.
    if (entry == nullptr || getFactory == nullptr || ! entry (module->handle))
    {
        error = "the module exports no ModuleEntry or GetPluginFactory, or does not start";
        return {};
    }
    // owned adopts the reference that GetPluginFactory hands out without adding another, so the
    // IPtr releases it exactly once.
    module->pluginFactory = owned (getFactory());
    if (module->pluginFactory == nullptr)
    {
        error = "the module has no factory";
        return {};
    }
    return module;
}

Module::~Module()
{
    // The factory is released before ModuleExit runs, while the library is still mapped.
    pluginFactory = nullptr;
    // The module is left, not unloaded: the framework keeps threads and statics that a host
    // never expects to see unmapped under them.
    if (handle != nullptr)
        if (auto moduleExit = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit")))
            moduleExit();
}

// Walks the classes in index order and stops at the first whose category string matches exactly.
// On no match it returns false and info holds whatever the last getClassInfo call wrote, so
// callers must check the result.
bool findClass (IPluginFactory& factory, const char* category, PClassInfo& info)
{
    for (int32 i = 0; i < factory.countClasses(); ++i)
        if (factory.getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, category) == 0)
            return true;
    return false;
}

namespace
{
    // One side of a host's connection: what the plug-in sends through it reaches the other side
    // as a message; the other side's objects are never handed over.
    class ConnectionProxy final : public Vst::IConnectionPoint
    {
    public:
        // source is the real connection point this proxy stands in for. Plugin keeps that same
        // point in its own IPtr alongside the proxy.
        explicit ConnectionProxy (Vst::IConnectionPoint* sourceSide) : source (sourceSide) { FUNKNOWN_CTOR }
        virtual ~ConnectionProxy() {FUNKNOWN_DTOR}

        // Records the far side as the place messages go, then tells the wrapped side that its peer
        // is this proxy. The wrapped object therefore only ever sees the proxy, never the other
        // side's object.
        tresult PLUGIN_API connect (IConnectionPoint* other) override
        {
            destination = other;
            return source->connect (this);
        }
        tresult PLUGIN_API disconnect (IConnectionPoint*) override
        {
            destination = nullptr;
            return source->disconnect (this);
        }
        // Messages from the wrapped side are forwarded unchanged. Before connect or after
        // disconnect there is nowhere to send them, and kResultFalse is returned.
        tresult PLUGIN_API notify (Vst::IMessage* message) override
        {
            return destination != nullptr ? destination->notify (message) : kResultFalse;
        }

        DECLARE_FUNKNOWN_METHODS

    private:
        Vst::IConnectionPoint* source;
        Vst::IConnectionPoint* destination = nullptr;
    };
    IMPLEMENT_FUNKNOWN_METHODS (ConnectionProxy, Vst::IConnectionPoint, Vst::IConnectionPoint::iid)
} // namespace

std::unique_ptr<Plugin> Plugin::create (IPluginFactory& factory, FUnknown* hostContext, Connection connection, std::string& error)
{
    // Each early return below destroys this partly built instance, so ~Plugin deals with whatever
    // fields had been set by then.
    std::unique_ptr<Plugin> plugin (new Plugin);
    PClassInfo info;
    Vst::IComponent* component = nullptr;
    // The first audio-effect class found is the one instantiated. The null check covers a factory
    // that reports success without writing an object.
    if (! findClass (factory, kVstAudioEffectClass, info) ||
        factory.createInstance (info.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&component)) != kResultOk ||
        component == nullptr)
    {
        error = "no audio effect class, or its component cannot be created";
        return {};
    }
    // owned adopts the reference createInstance returned, and does so before initialize, so the
    // component is released even when it fails to initialise.
    plugin->component = owned (component);
    if (component->initialize (hostContext) != kResultOk)
    {
        error = "the component does not initialise";
        return {};
    }
    // A host switches on the buses that ask for it.
    for (const auto direction : {Vst::kInput, Vst::kOutput})
        for (int32 i = 0; i < component->getBusCount (Vst::kAudio, direction); ++i)
        {
            Vst::BusInfo bus {};
            if (component->getBusInfo (Vst::kAudio, direction, i, bus) == kResultOk &&
                (bus.flags & Vst::BusInfo::kDefaultActive) != 0)
                component->activateBus (Vst::kAudio, direction, i, true);
        }
    // The processor is the same object queried for IAudioProcessor. The query holds its own
    // reference, which ~Plugin releases before the component's.
    plugin->processor = FUnknownPtr<Vst::IAudioProcessor> (component);
    if (plugin->processor == nullptr)
    {
        error = "the component has no audio processor";
        return {};
    }

    TUID controllerId;
    Vst::IEditController* controller = nullptr;
    // The controller class comes from the component itself, not from the factory's list, so a
    // listed controller class is used only if the component names it.
    if (component->getControllerClassId (controllerId) != kResultOk ||
        factory.createInstance (controllerId, Vst::IEditController::iid, reinterpret_cast<void**> (&controller)) != kResultOk ||
        controller == nullptr)
    {
        error = "the component names no controller that the factory creates";
        return {};
    }
    plugin->controller = owned (controller);
    if (controller->initialize (hostContext) != kResultOk)
    {
        error = "the controller does not initialise";
        return {};
    }

    // Both sides must answer as IConnectionPoint; otherwise the instance is refused rather than
    // left unconnected.
    plugin->componentPoint = FUnknownPtr<Vst::IConnectionPoint> (component);
    plugin->controllerPoint = FUnknownPtr<Vst::IConnectionPoint> (controller);
    if (plugin->componentPoint == nullptr || plugin->controllerPoint == nullptr)
    {
        error = "component and controller cannot be connected";
        return {};
    }
    if (connection == Connection::proxied)
    {
        // Each proxy wraps one real side, and connecting it to the other real side makes the
        // wrapped side see the proxy as its peer. The component's messages then go componentProxy
        // -> controllerPoint, and the controller's go controllerProxy -> componentPoint.
        plugin->componentProxy = owned (new ConnectionProxy (plugin->componentPoint));
        plugin->controllerProxy = owned (new ConnectionProxy (plugin->controllerPoint));
        plugin->componentProxy->connect (plugin->controllerPoint);
        plugin->controllerProxy->connect (plugin->componentPoint);
    }
    else
    {
        // Each side is told of the other in turn, component first.
        plugin->componentPoint->connect (plugin->controllerPoint);
        plugin->controllerPoint->connect (plugin->componentPoint);
    }
    return plugin;
}

Plugin::~Plugin()
{
    // A set componentProxy means the proxied path was taken, so disconnection goes through the
    // proxies with the same real points they were connected to.
    if (componentProxy != nullptr)
    {
        componentProxy->disconnect (controllerPoint);
        controllerProxy->disconnect (componentPoint);
    }
    else if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        componentPoint->disconnect (controllerPoint);
        controllerPoint->disconnect (componentPoint);
    }
    // All four connection pointers are dropped before terminate, so neither side is still
    // connected while it shuts down.
    componentProxy = controllerProxy = componentPoint = controllerPoint = nullptr;
    // The controller is terminated before the component, the reverse of the order in which create
    // initialised them.
    if (controller != nullptr)
        controller->terminate();
    if (component != nullptr)
        component->terminate();
    // The processor reference goes before the component's, leaving the component's reference to be
    // released last.
    processor = nullptr;
    controller = nullptr;
    component = nullptr;
}

std::string toUtf8 (const Vst::TChar* text)
{
    // String converts in place: toMultiByte turns its UTF-16 text into UTF-8. The bytes from text8
    // are copied into the returned std::string before converted goes out of scope.
    String converted (text);
    converted.toMultiByte (kCP_Utf8);
    return converted.text8();
}
} // namespace vst3host
