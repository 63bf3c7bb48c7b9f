#pragma once

// The host's side of a VST3 plug-in through the SDK's interfaces alone: the bundle's module and
// one plug-in instance as a host holds it. The SDK's own example host classes (host application,
// messages, memory streams) stand in for a host's.

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <memory>
#include <string>

namespace vst3host
{
using namespace Steinberg;

// The host's own objects live as long as the block that holds them: no reference counting.
template <typename Interface> class HostObject : public Interface
{
public:
    tresult PLUGIN_API queryInterface (const TUID asked, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (asked, Interface::iid) || FUnknownPrivate::iidEqual (asked, FUnknown::iid))
        {
            *obj = this;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

// The module inside a .vst3 bundle, entered once and left when this goes.
class Module
{
public:
    // Null, with the reason in error, when the bundle does not load or does not start.
    static std::unique_ptr<Module> load (const std::string& bundle, std::string& error);
    ~Module();

    IPluginFactory& factory() const { return *pluginFactory; }

private:
    void* handle = nullptr;
    IPtr<IPluginFactory> pluginFactory;
};

// The first class of a category (kVstAudioEffectClass, kVstComponentControllerClass).
bool findClass (IPluginFactory& factory, const char* category, PClassInfo& info);

// How component and controller meet: directly, or through a proxy on each side that passes
// messages only, as the SDK's validator and most hosts connect them.
enum class Connection
{
    direct,
    proxied
};

// One instance: the component and its audio processor, the controller, initialised and
// connected; disconnected, terminated and released when this goes.
class Plugin
{
public:
    static std::unique_ptr<Plugin> create (IPluginFactory& factory, FUnknown* hostContext, Connection connection,
                                           std::string& error);
    ~Plugin();

    IPtr<Vst::IComponent> component;
    IPtr<Vst::IAudioProcessor> processor;
    IPtr<Vst::IEditController> controller;

private:
    Plugin() = default;
    IPtr<Vst::IConnectionPoint> componentPoint, controllerPoint, componentProxy, controllerProxy;
};

// A parameter's title as UTF-8 (titles and value texts are UTF-16 in the SDK).
std::string toUtf8 (const Vst::TChar* text);
} // namespace vst3host
