// Parameters as the controller lists them: their info, values and texts, units and programs,
// and the Quality parameter.

#include "Validator.h"

#include <pluginterfaces/vst/ivstunits.h>

#include <cmath>
#include <set>

namespace validator
{
namespace
{
    // Labels a parameter for messages by its quoted title and its id; for example, title Mix and
    // id 7 give "Mix" (7).
    std::string nameOf (const Vst::ParameterInfo& info)
    {
        return "\"" + utf8 (reinterpret_cast<const char16_t*> (info.title)) + "\" (" + std::to_string (info.id) + ")";
    }

    // Every legal value of a stepped parameter; a spread of values and the default of a
    // continuous one.
    std::vector<double> probeValues (const Vst::ParameterInfo& info)
    {
        // For stepCount 4 this yields 0, 0.25, 0.5, 0.75 and 1, one value per step including both
        // ends. A continuous parameter gets ten fixed points plus its default, which may repeat
        // one of them.
        std::vector<double> values;
        if (info.stepCount > 0)
            for (int32 k = 0; k <= info.stepCount; ++k)
                values.push_back (static_cast<double> (k) / info.stepCount);
        else
            values = {0.0, 0.001, 0.1, 0.25, 0.333, 0.5, 0.75, 0.9, 1.0, info.defaultNormalizedValue};
        return values;
    }
} // namespace

void checkParameterInfo (Host& host)
{
    // Each check opens its own fresh instance and returns without further checks when opening
    // gives null.
    auto plugin = host.open();
    if (plugin == nullptr)
        return;
    auto& controller = *plugin->controller;
    const auto infos = parameterInfos (controller);
    // 23 is the least number of parameters the plug-in is expected to list.
    expect (infos.size() >= 23, "fewer than the 23 parameters of the plug-in");

    std::set<Vst::ParamID> ids;
    std::set<std::u16string> titles;
    int bypasses = 0, programChanges = 0;
    for (const auto& info : infos)
    {
        const auto name = nameOf (info);
        const std::u16string title = reinterpret_cast<const char16_t*> (info.title);
        // insert's second is false for an id already in the set, so a repeated id fails here.
        expect (ids.insert (info.id).second, name + ": id given twice");
        // The short-circuit skips the insert for an empty title, so only non-empty titles enter
        // the set and are checked for repeats.
        expect (! title.empty() && titles.insert (title).second, name + ": no title, or a title given twice");
        expect (info.stepCount >= 0, name + ": negative step count");
        expect (info.defaultNormalizedValue >= 0.0 && info.defaultNormalizedValue <= 1.0, name + ": default outside 0..1");
        // A fresh instance stands at its defaults.
        expect (std::abs (controller.getParamNormalized (info.id) - info.defaultNormalizedValue) < 1.0e-6,
                name + ": a fresh instance does not stand at its default");
        // A bypass must be a two-state switch (stepCount 1) that automation can move.
        if ((info.flags & Vst::ParameterInfo::kIsBypass) != 0)
        {
            ++bypasses;
            expect (info.stepCount == 1 && (info.flags & Vst::ParameterInfo::kCanAutomate) != 0,
                    name + ": the bypass is not an automatable switch");
        }
        if ((info.flags & Vst::ParameterInfo::kIsProgramChange) != 0)
        {
            ++programChanges;
            // A program change must be stepped, since each step stands for one program.
            expect (info.stepCount > 0, name + ": the program change has no steps");
        }
        // A parameter may be read-only or automatable, but not both.
        expect ((info.flags & Vst::ParameterInfo::kIsReadOnly) == 0 || (info.flags & Vst::ParameterInfo::kCanAutomate) == 0,
                name + ": read-only yet automatable");
    }
    // Having none of either is allowed; two or more of either are not.
    expect (bypasses <= 1 && programChanges <= 1, "more than one bypass or program-change parameter");

    Vst::ParameterInfo none;
    // Index -1 and the index one past the end must both be refused.
    expect (controller.getParameterInfo (-1, none) != kResultOk &&
                controller.getParameterInfo (static_cast<int32> (infos.size()), none) != kResultOk,
            "info for a parameter index outside the list");
}

void checkParameterRoundTrips (Host& host)
{
    auto plugin = host.open();
    if (plugin == nullptr)
        return;
    auto& controller = *plugin->controller;
    for (const auto& info : parameterInfos (controller))
    {
        const auto name = nameOf (info);
        // This flag is worked out once per parameter and gates both the set-and-read check and the
        // out-of-range check below.
        const bool programChange = (info.flags & Vst::ParameterInfo::kIsProgramChange) != 0;
        for (const double value : probeValues (info))
        {
            const auto at = name + " at " + std::to_string (value);
            // Each probe value must survive a trip from normalised to plain and back within 1e-6,
            // and the plain value must be finite.
            const auto plain = controller.normalizedParamToPlain (info.id, value);
            expect (std::isfinite (plain) && std::abs (controller.plainParamToNormalized (info.id, plain) - value) < 1.0e-6,
                    at + ": normalised -> plain -> normalised does not come back");

            // The text of a value reads back as a value with the same text.
            const auto text = textOf (controller, info.id, value);
            if (! expect (! text.empty(), at + ": no text"))
                continue;
            // parsed starts outside 0..1, so a call that reports success without writing a value
            // still fails the range check.
            Vst::ParamValue parsed = -1.0;
            // The copy is needed because getParamValueByString takes a non-const TChar pointer.
            auto writable = text;
            expect (controller.getParamValueByString (info.id, reinterpret_cast<Vst::TChar*> (writable.data()), parsed) ==
                            kResultOk &&
                        parsed >= 0.0 && parsed <= 1.0,
                    at + ": its text \"" + utf8 (text) + "\" does not read back as a value");
            // Texts rather than values are compared, because one shown text can stand for a range
            // of values. For example, a continuous 0.333 shown with few digits may parse back to a
            // slightly different value that has the same text.
            const auto again = textOf (controller, info.id, parsed);
            expect (again == text, at + ": text \"" + utf8 (text) + "\" reads back as a value shown as \"" + utf8 (again) + "\"");

            // The program change loads presets, which moves the others: its values are checked
            // as values only.
            if (! programChange)
            {
                // The value read back must equal the one set, within 1e-6.
                expect (controller.setParamNormalized (info.id, value) == kResultOk &&
                            std::abs (controller.getParamNormalized (info.id) - value) < 1.0e-6,
                        at + ": the controller does not keep a value it was given");
            }
        }
        if (! programChange)
            for (const double outside : {-0.5, 1.5})
            {
                // -0.5 and then 1.5 are set without checking the call's result; whatever the
                // controller keeps must still lie in 0..1.
                controller.setParamNormalized (info.id, outside);
                const auto kept = controller.getParamNormalized (info.id);
                expect (kept >= 0.0 && kept <= 1.0, name + ": keeps a value outside 0..1");
            }
    }

    // An id that names no parameter: no text, no crash.
    Vst::ParamID unknown = 0x7ffffff0;
    expect (textOf (controller, unknown, 0.5).empty(), "a text for an unknown parameter id");
    // Set and get on the unknown id are only called, and their results go unchecked; the test is
    // that they return.
    controller.setParamNormalized (unknown, 0.5);
    controller.getParamNormalized (unknown);
}

void checkUnitsAndPrograms (Host& host)
{
    auto plugin = host.open();
    if (plugin == nullptr)
        return;
    // The controller is queried for IUnitInfo, and without it the rest of this check cannot run.
    FUnknownPtr<Vst::IUnitInfo> units (plugin->controller);
    if (! expect (units != nullptr, "the controller has no unit info"))
        return;
    std::set<Vst::UnitID> unitIds;
    for (int32 i = 0; i < units->getUnitCount(); ++i)
    {
        Vst::UnitInfo info;
        // A unit whose info is refused is left out of the set, which can then fail the root-unit
        // or parameter-unit checks below.
        if (expect (units->getUnitInfo (i, info) == kResultOk, "no info for unit " + std::to_string (i)))
            unitIds.insert (info.id);
    }
    // The set drops repeats, so this only asks that the root unit id is among those listed.
    expect (unitIds.count (Vst::kRootUnitId) == 1, "no root unit");
    Vst::UnitInfo noUnit;
    Vst::ProgramListInfo noList;
    // Index -1 and the index one past the end must be refused for both units and program lists.
    expect (units->getUnitInfo (-1, noUnit) != kResultOk && units->getUnitInfo (units->getUnitCount(), noUnit) != kResultOk &&
                units->getProgramListInfo (-1, noList) != kResultOk &&
                units->getProgramListInfo (units->getProgramListCount(), noList) != kResultOk,
            "info for a unit or program list outside the lists");

    const auto infos = parameterInfos (*plugin->controller);
    // Every parameter's unit must be one of the ids collected above.
    for (const auto& info : infos)
        expect (unitIds.count (info.unitId) == 1, nameOf (info) + " lies in a unit that is not listed");

    // The program list matches the program-change parameter, with a name for every program.
    for (const auto& info : infos)
    {
        if ((info.flags & Vst::ParameterInfo::kIsProgramChange) == 0)
            continue;
        Vst::ProgramListInfo list;
        // Exactly one program list is expected. When it is missing, the whole check ends here, not
        // just this parameter.
        if (! expect (units->getProgramListCount() == 1 && units->getProgramListInfo (0, list) == kResultOk,
                      "a program-change parameter without one program list"))
            return;
        // A program change with stepCount 7 has eight values, so its list must hold eight
        // programs.
        expect (list.programCount == info.stepCount + 1, "the program list and the program-change parameter differ in length");
        std::set<std::u16string> names;
        for (int32 i = 0; i < list.programCount; ++i)
        {
            // name is zeroed first, so a call that writes nothing leaves it empty and fails the
            // name[0] test. Each name must also differ from the earlier ones, since insert's
            // second is false for a repeat.
            Vst::String128 name {};
            expect (units->getProgramName (list.id, i, name) == kResultOk &&
                        names.insert (reinterpret_cast<const char16_t*> (name)).second && name[0] != 0,
                    "program " + std::to_string (i) + " has no name of its own");
        }
        Vst::String128 name {};
        // Three requests must all be refused: program index programCount, program index -1, and
        // the list id one above the only list.
        expect (units->getProgramName (list.id, list.programCount, name) != kResultOk &&
                    units->getProgramName (list.id, -1, name) != kResultOk &&
                    units->getProgramName (list.id + 1, 0, name) != kResultOk,
                "a name for a program outside the list");
    }
}

void checkQuality (Host& host)
{
    auto plugin = host.open();
    Vst::ParameterInfo quality;
    // Without a Quality parameter the check is skipped rather than failed.
    if (plugin == nullptr || ! findParameter (*plugin->controller, u"Quality", quality))
        return;
    auto& controller = *plugin->controller;
    expect ((quality.flags & Vst::ParameterInfo::kCanAutomate) != 0, "Quality is not automatable");
    expect ((quality.flags & (Vst::ParameterInfo::kIsReadOnly | Vst::ParameterInfo::kIsHidden)) == 0,
            "Quality is hidden or read-only");
    // The default is compared exactly, since a switch's normalised values are exactly 0 and 1.
    expect (quality.stepCount == 1 && quality.defaultNormalizedValue == 0.0, "Quality is not a switch that starts at 0");
    expect (textOf (controller, quality.id, 0.0) == u"Linear" && textOf (controller, quality.id, 1.0) == u"HQ",
            "Quality's values are not shown as Linear and HQ");
    std::u16string hq = u"HQ";
    // "HQ" is parsed through a writable copy because the call takes a non-const pointer, and it
    // must yield exactly 1.
    Vst::ParamValue parsed = 0.0;
    expect (controller.getParamValueByString (quality.id, reinterpret_cast<Vst::TChar*> (hq.data()), parsed) == kResultOk &&
                parsed == 1.0,
            "typing HQ does not select HQ");

    // Automated to HQ in the middle of a block, the component takes it and keeps it in its state.
    if (! start (*plugin, {}))
        return;
    ProcessBlock<float> block (2, 2, 512);
    // The fixed seed makes the input the same on every run.
    std::mt19937 random (3);
    play (*plugin, block, 0.1, 512, random);
    // The change to 1.0 is queued between the two plays, so the component gets it only through
    // processing, never through the controller.
    block.changes.add (quality.id, 200, 1.0);
    play (*plugin, block, 0.1, 512, random);
    // Processing is stopped before the component's state is saved.
    stop (*plugin);
    const auto saved = saveComponent (*plugin);
    // A second, fresh instance receives the saved component state. Its controller must then read
    // exactly 1.0, so the value travels component -> state -> controller.
    auto other = host.open();
    if (other == nullptr)
        return;
    restore (*other, saved);
    expect (other->controller->getParamNormalized (quality.id) == 1.0, "Quality automated to HQ is not restored as HQ");
}
} // namespace validator
