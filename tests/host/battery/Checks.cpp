// What a strict validator runs through a plug-in, through the framework's hosting code: its
// parameters and texts, processing at every common rate and block size under automation (from
// another thread too), layouts, reset, offline processing, bypass, saved states (restored while
// playing, too) and the editor opened and closed while audio runs.

#include "Battery.h"

namespace torvane::battery
{
namespace
{
    std::string nameOf (juce::AudioProcessorParameter& parameter) { return "\"" + parameter.getName (64).toStdString() + "\""; }

    juce::MemoryBlock saveState (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        return state;
    }

    void restoreState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state)
    {
        plugin.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    }

    // The state the plug-in was loaded with, so that a check can start from the defaults.
    juce::MemoryBlock& defaults()
    {
        static juce::MemoryBlock state;
        return state;
    }
} // namespace

void checkParameters (juce::AudioPluginInstance& plugin)
{
    defaults() = saveState (plugin);
    const auto& parameters = plugin.getParameters();
    expect (parameters.size() >= 23, "fewer than the 23 parameters of the plug-in");
    bool quality = false;
    for (auto* parameter : parameters)
    {
        const auto name = nameOf (*parameter);
        expect (parameter->getName (64).isNotEmpty(), "a parameter without a name");
        expect (parameter->getDefaultValue() >= 0.0f && parameter->getDefaultValue() <= 1.0f, name + ": default outside 0..1");
        if (parameter->getName (64) == "Quality")
        {
            quality = true;
            expect (parameter->isAutomatable(), "Quality is not automatable");
            expect (parameter->getText (0.0f, 64) == "Linear" && parameter->getText (1.0f, 64) == "HQ",
                    "Quality's values are not shown as Linear and HQ");
        }
        // The text of a value reads back as a value with the same text. (An LV2 bundle carries no
        // texts: the host shows a switch as On or Off of its own, and reads typed text as a
        // number.)
        const int steps = parameter->getNumSteps();
        if (plugin.getPluginDescription().pluginFormatName == "LV2" && parameter->isDiscrete() && steps == 2)
            continue;
        for (int k = 0; k <= juce::jmin (steps - 1, 64); ++k)
        {
            const float value = steps > 1 && steps <= 65 ? static_cast<float> (k) / static_cast<float> (steps - 1)
                                                         : static_cast<float> (k) / 64.0f;
            const auto text = parameter->getText (value, 1024);
            const auto again = parameter->getText (parameter->getValueForText (text), 1024);
            if (! expect (text.isNotEmpty() && again == text,
                          name + ": \"" + text.toStdString() + "\" reads back as \"" + again.toStdString() + "\""))
                break;
        }
    }
    expect (quality, "no Quality parameter");
}

void checkRatesAndBlockSizes (juce::AudioPluginInstance& plugin)
{
    juce::Random random (1);
    for (const double rate : {44100.0, 48000.0, 96000.0, 192000.0})
        for (const int maxBlock : {1, 64, 500, 1024, 4096})
        {
            prepare (plugin, rate, maxBlock);
            restoreState (plugin, defaults());
            AudioRun run (plugin, maxBlock, maxBlock);
            const auto name = std::to_string (static_cast<int> (rate)) + " Hz, blocks up to " + std::to_string (maxBlock);
            expect (run.play (0.3) > 1.0e-3f, name + ": the grains are not heard");
            // Every parameter moved at random before every block.
            run.play (0.2, [&] { randomiseParameters (plugin, random); });
        }
}

void checkAutomationFromAnotherThread (juce::AudioPluginInstance& plugin)
{
    prepare (plugin, 48000.0, 512);
    restoreState (plugin, defaults());
    juce::Random random (2);
    std::atomic<bool> done {false};
    std::atomic<int> moves {0};
    // A host's automation thread, beside the audio thread and this (message) thread, which moves
    // them too.
    std::thread automation (
        [&]
        {
            juce::Random own (3);
            while (! done)
            {
                randomiseParameters (plugin, own);
                ++moves;
            }
        });
    {
        AudioThread audio (plugin, 512,
                           [&] { plugin.getParameters()[random.nextInt (plugin.getParameters().size())]->setValue (0.5f); });
        waitFor ([&] { return audio.blocks > 400 && moves > 400; }, "400 blocks under automation from two threads");
        audio.stop();
        expect (audio.worst <= outputBound, "output not finite or above the bound: " + std::to_string (audio.worst.load()));
    }
    done = true;
    automation.join();
}

void checkLayouts (juce::AudioPluginInstance& plugin)
{
    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();
    const std::pair<juce::AudioChannelSet, juce::AudioChannelSet> layouts[] {{mono, mono}, {mono, stereo}, {stereo, stereo}};
    for (const auto& [in, out] : layouts)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        // A bundle with fixed ports (LV2) offers stereo only.
        if (! plugin.checkBusesLayoutSupported (layout))
        {
            expect (in != stereo || out != stereo, "stereo is not supported");
            continue;
        }
        plugin.releaseResources();
        if (! expect (plugin.setBusesLayout (layout), "a supported layout cannot be set"))
            continue;
        prepare (plugin, 48000.0, 512);
        restoreState (plugin, defaults());
        AudioRun run (plugin, 512, 4);
        expect (run.play (0.3) > 1.0e-3f,
                "silent with " + std::to_string (in.size()) + " in, " + std::to_string (out.size()) + " out");
    }
}

void checkResetAndNonRealtime (juce::AudioPluginInstance& plugin)
{
    prepare (plugin, 44100.0, 256);
    restoreState (plugin, defaults());
    AudioRun run (plugin, 256, 5);
    for (int i = 0; i < 5; ++i)
    {
        run.play (0.05);
        plugin.reset();
    }
    expect (run.play (0.3) > 1.0e-3f, "silent after reset");
    plugin.setNonRealtime (true);
    prepare (plugin, 44100.0, 4096);
    AudioRun offline (plugin, 4096, 6);
    expect (offline.play (1.0) > 1.0e-3f, "silent when not in real time");
    plugin.setNonRealtime (false);
}

void checkBypass (juce::AudioPluginInstance& plugin)
{
    prepare (plugin, 48000.0, 512);
    restoreState (plugin, defaults());
    AudioRun run (plugin, 512, 7);
    run.play (0.2);
    auto* bypass = plugin.getBypassParameter();
    if (bypass == nullptr)
    {
        // The LV2 bundle has no bypass port: the host bypasses it, by its processBlockBypassed.
        std::cout << "  (no bypass parameter; the host bypasses)" << std::endl;
        return;
    }
    bypass->setValue (1.0f);
    for (int i = 0; i < 10; ++i)
    {
        run.block (512);
        bool same = true;
        for (int ch = 0; ch < plugin.getTotalNumOutputChannels(); ++ch)
            same = same && std::equal (run.input.getReadPointer (ch), run.input.getReadPointer (ch) + 512,
                                       run.buffer.getReadPointer (ch));
        expect (same, "bypassed, the output is not the input");
    }
    bypass->setValue (0.0f);
    expect (run.play (0.3) > 1.0e-3f, "the grains are not heard after the bypass");
}

void checkState (juce::AudioPluginInstance& plugin)
{
    prepare (plugin, 48000.0, 512);
    juce::Random random (8);
    for (int round = 0; round < 5; ++round)
    {
        randomiseParameters (plugin, random, false);
        AudioRun run (plugin, 512, 9);
        run.play (0.1);
        auto state = saveState (plugin);
        const auto values = parameterValues (plugin);
        expect (state.getSize() > 0, "an empty state");

        randomiseParameters (plugin, random, false);
        run.play (0.05);
        restoreState (plugin, state);
        run.play (0.05);
        if (! waitFor ([&] { return differences (plugin, parameterValues (plugin), values).empty(); },
                       "the parameters to show the restored values", 5000))
            expect (false,
                    "restored, these differ from the state saved:" + differences (plugin, parameterValues (plugin), values));
        // The state saves as it was restored. A host that writes the values of an LV2 bundle's
        // ports as decimals rounds them (to 8 digits), and the rounded values come back with the
        // state: then one round trip more must change nothing.
        auto restored = saveState (plugin);
        if (restored != state && plugin.getPluginDescription().pluginFormatName == "LV2")
        {
            restoreState (plugin, restored);
            run.play (0.05);
            expect (differences (plugin, parameterValues (plugin), values).empty(), "restored twice, the values moved");
            state = restored;
            restored = saveState (plugin);
        }
        expect (restored == state, "a restored state saves differently");
    }
    // Garbage refused without harm.
    const auto before = saveState (plugin);
    for (const auto& garbage :
         {juce::MemoryBlock(), juce::MemoryBlock ("x", 1), juce::MemoryBlock (before.getData(), before.getSize() / 2)})
    {
        restoreState (plugin, garbage);
        expect (saveState (plugin) == before, "a damaged state changed the plug-in");
    }
}

void checkRestoreWhileProcessing (juce::AudioPluginInstance& plugin)
{
    prepare (plugin, 48000.0, 512);
    juce::Random random (10);
    // Not the program: one a host chooses loads on the plug-in's message thread, later, and could
    // land between a state's saving and its restoring.
    std::vector<juce::MemoryBlock> states;
    std::vector<std::vector<float>> values;
    for (int i = 0; i < 3; ++i)
    {
        randomiseParameters (plugin, random, false);
        AudioRun (plugin, 512, i).play (0.05);
        states.push_back (saveState (plugin));
        values.push_back (parameterValues (plugin));
    }
    AudioThread audio (plugin, 512);
    for (int i = 0; i < 30; ++i)
    {
        restoreState (plugin, states[static_cast<size_t> (i) % states.size()]);
        const int seen = audio.blocks;
        waitFor ([&] { return audio.blocks > seen + 2; }, "the audio thread to play on after a restore");
    }
    audio.stop();
    expect (audio.worst <= outputBound, "output not finite or above the bound: " + std::to_string (audio.worst.load()));
    expect (saveState (plugin) == states[29 % states.size()],
            "the state is not the one restored last; parameters that differ:" +
                differences (plugin, parameterValues (plugin), values[29 % values.size()]));
}

void checkEditorWhileProcessing (juce::AudioPluginInstance& plugin)
{
    prepare (plugin, 48000.0, 256);
    restoreState (plugin, defaults());
    juce::Random random (11);
    AudioThread audio (
        plugin, 256,
        [&] { plugin.getParameters()[random.nextInt (plugin.getParameters().size())]->setValue (random.nextFloat()); });
    for (int i = 0; i < 8; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
        if (! expect (editor != nullptr, "no editor"))
            break;
        editor->addToDesktop (0);
        editor->setVisible (true);
        const int seen = audio.blocks;
        waitFor ([&] { return editor->isShowing() && audio.blocks > seen + 20; }, "the editor to show while audio plays");
        expect (editor->getWidth() == 640 && editor->getHeight() == 480,
                "the editor is " + std::to_string (editor->getWidth()) + " x " + std::to_string (editor->getHeight()));
        // Off the screen first, and the messages that this posts delivered, before it goes (as a
        // host closes a plug-in window).
        editor->setVisible (false);
        editor->removeFromDesktop();
        deliverPosted();
        editor.reset();
        deliverPosted();
    }
    audio.stop();
    expect (audio.worst <= outputBound, "output not finite or above the bound: " + std::to_string (audio.worst.load()));
}
} // namespace torvane::battery
