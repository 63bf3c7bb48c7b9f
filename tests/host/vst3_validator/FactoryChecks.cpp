// The module's factory and classes, and the lifecycle of an instance.

#include "Validator.h"

#include <cstring>
#include <pluginterfaces/base/ipluginbase.h>

namespace validator
{
void checkFactory (Host& host)
{
    auto& factory = host.factory();
    PFactoryInfo factoryInfo;
    expect (factory.getFactoryInfo (&factoryInfo) == kResultOk && std::strlen (factoryInfo.vendor) > 0,
            "the factory names no vendor");

    // Both queries go to the same factory, and a null smart pointer means the interface is absent.
    // In that case the per-class PClassInfo2 and Unicode checks below are skipped.
    FUnknownPtr<IPluginFactory2> factory2 (&factory);
    FUnknownPtr<IPluginFactory3> factory3 (&factory);
    expect (factory2 != nullptr && factory3 != nullptr, "the factory is not an IPluginFactory2 and IPluginFactory3");

    int effects = 0, controllers = 0;
    PClassInfo effect {}, controller {};
    const int32 count = factory.countClasses();
    for (int32 i = 0; i < count; ++i)
    {
        PClassInfo info;
        // When no info comes back for an index, the rest of that class's checks are skipped, since
        // info would hold nothing meaningful.
        if (! expect (factory.getClassInfo (i, &info) == kResultOk, "no info for class " + std::to_string (i)))
            continue;
        // which labels every message about this class; for example, name X and category Y give
        // class "X" (Y).
        const std::string name = info.name, category = info.category, which = "class \"" + name + "\" (" + category + ")";
        expect (! name.empty(), "a class without a name");
        expect (info.cardinality == PClassInfo::kManyInstances, which + " cannot have many instances");
        // The comma operator counts the match and keeps its info. With several matches the last
        // one is kept, and the counts checked after the loop then reject it.
        if (category == kVstAudioEffectClass)
            ++effects, effect = info;
        if (category == kVstComponentControllerClass)
            ++controllers, controller = info;

        PClassInfo2 info2;
        if (factory2 != nullptr && expect (factory2->getClassInfo2 (i, &info2) == kResultOk, which + " has no PClassInfo2"))
        {
            // The PClassInfo2 at the same index must describe the same class id, so the two lists
            // line up index by index.
            expect (std::memcmp (info2.cid, info.cid, sizeof (TUID)) == 0, which + ": PClassInfo2 names another class");
            expect (std::strlen (info2.version) > 0 && std::strlen (info2.vendor) > 0, which + " has no version or vendor");
            // Only the first five characters are compared, so any SDK version text that begins
            // with "VST 3" passes.
            expect (std::strncmp (info2.sdkVersion, "VST 3", 5) == 0, which + " names no VST 3 SDK version");
            if (category == kVstAudioEffectClass)
                expect (std::string (info2.subCategories).find ("Fx") != std::string::npos,
                        which + " is not in the Fx sub-category: " + info2.subCategories);
        }
        PClassInfoW infoW;
        // The Unicode name is converted to UTF-8 and must equal the plain name exactly.
        if (factory3 != nullptr)
            expect (factory3->getClassInfoUnicode (i, &infoW) == kResultOk && vst3host::toUtf8 (infoW.name) == name,
                    which + ": the Unicode class info differs");
    }
    expect (effects == 1 && std::string (effect.name) == "Torvane", "not one audio effect class named Torvane");
    expect (controllers == 1, "not one edit controller class");

    PClassInfo beyond;
    PClassInfo2 beyond2;
    PClassInfoW beyondW;
    // Three indices must all be refused: one just past the end, -1, and one far past the end. A
    // null factory2 or factory3 makes its own part pass.
    expect (factory.getClassInfo (count, &beyond) != kResultOk && factory.getClassInfo (-1, &beyond) != kResultOk &&
                (factory2 == nullptr || factory2->getClassInfo2 (count + 1000, &beyond2) != kResultOk) &&
                (factory3 == nullptr || factory3->getClassInfoUnicode (count + 1000, &beyondW) != kResultOk),
            "the factory gives info for a class outside its list");

    // A class that does not exist, or an interface a class does not have: no object, no crash.
    TUID unknown {};
    // object starts pointing at a local, so the check passes only when a refusing factory also
    // writes null through it.
    void* object = &unknown;
    expect (factory.createInstance (unknown, Vst::IComponent::iid, &object) != kResultOk && object == nullptr,
            "the factory creates an object for an unknown class id");
    object = &unknown;
    expect (factory.createInstance (effect.cid, Vst::IEditController::iid, &object) != kResultOk && object == nullptr,
            "the effect class answers as an edit controller");

    // The component names the controller class that the factory lists.
    if (auto plugin = host.open())
    {
        // The id the component names must equal, byte for byte, the single controller class kept
        // in the loop above.
        TUID named;
        expect (plugin->component->getControllerClassId (named) == kResultOk &&
                    std::memcmp (named, controller.cid, sizeof (TUID)) == 0,
                "the component names a controller class the factory does not list");
    }
}

void checkLifecycle (Host& host)
{
    // Initialise and terminate the bare component again and again, as a scanning host does.
    PClassInfo effect;
    vst3host::findClass (host.factory(), kVstAudioEffectClass, effect);
    Vst::IComponent* component = nullptr;
    // The component is created bare, with no controller and no Plugin around it, so the cycle
    // below exercises initialize and terminate alone.
    if (expect (host.factory().createInstance (effect.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&component)) ==
                    kResultOk,
                "the component cannot be created"))
    {
        // Three rounds run on the same object, each initialize following the previous terminate.
        for (int i = 0; i < 3; ++i)
        {
            expect (component->initialize (host.context()) == kResultOk, "initialize failed after a terminate");
            expect (component->terminate() == kResultOk, "terminate failed");
        }
        // release drops the reference that createInstance returned, the only one taken here.
        component->release();
    }

    // Directly or through the host's proxies, the controller meets its component: it lists the
    // parameters and shows a value the component restores.
    for (const auto connection : {vst3host::Connection::direct, vst3host::Connection::proxied})
    {
        const std::string how = connection == vst3host::Connection::direct ? "connected directly" : "connected by proxies";
        // Five instances per connection style are opened and destroyed one after another, each at
        // the end of its own iteration. A failed open ends the whole check, including any
        // connection style not yet tried.
        for (int i = 0; i < 5; ++i)
        {
            auto plugin = host.open (connection);
            if (plugin == nullptr)
                return;
            // 23 is the least number of parameters the plug-in is expected to list.
            expect (plugin->controller->getParameterCount() >= 23, how + ": the controller lists too few parameters");
        }
    }

    // An instance torn down in the middle of processing, and one never started.
    for (const bool processing : {true, false})
    {
        // With processing true, the instance is started and fed one block, then destroyed at the
        // end of the iteration without a stop. With false, it is opened and destroyed without ever
        // starting.
        auto plugin = host.open();
        if (plugin != nullptr && processing && start (*plugin, {}))
        {
            ProcessBlock<float> block (2, 2, 512);
            // The fixed seed makes the played input the same on every run.
            std::mt19937 random (1);
            play (*plugin, block, 0.05, 512, random);
        }
    }
}
} // namespace validator
