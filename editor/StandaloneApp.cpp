// The Standalone application: the framework's standalone window around the plug-in, with its
// settings read through the project's guarded reader (StandaloneSettings.h) and a window that
// always shows the whole editor at one of its legal sizes.
#include <juce_core/system/juce_TargetPlatform.h>

#if JucePlugin_Build_Standalone

#include "editor/StandaloneSettings.h"
#include "editor/WindowManagerHints.h"
#include "processor/EditorSize.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_plugin_client/utility/juce_CheckSettingMacros.h>
#include <juce_audio_plugin_client/utility/juce_IncludeModuleHeaders.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>
#pragma GCC diagnostic pop

#include <iostream>

namespace torvane
{
namespace
{
    // The framework's standalone window, kept whole: whoever resizes it (the window manager, a
    // tiling layout, a script), it ends at the size that shows the whole editor at a legal size,
    // and it tells the window manager those sizes beforehand.
    class StandaloneWindow : public juce::StandaloneFilterWindow, private juce::AsyncUpdater, private juce::Timer
    {
    public:
        StandaloneWindow (const juce::String& title, juce::PropertySet& settings)
            : juce::StandaloneFilterWindow (
                  title, juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                  &settings, false)
        {
        }

        ~StandaloneWindow() override
        {
            cancelPendingUpdate();
            stopTimer();
        }

        void resized() override
        {
            juce::StandaloneFilterWindow::resized();
            triggerAsyncUpdate(); // after the content and the editor have followed
        }

        void moved() override
        {
            juce::StandaloneFilterWindow::moved();
            triggerAsyncUpdate();
        }

        void visibilityChanged() override
        {
            juce::StandaloneFilterWindow::visibilityChanged();
            triggerAsyncUpdate();
        }

    private:
        void handleAsyncUpdate() override
        {
            auto* processor = getAudioProcessor();
            auto* editor = processor != nullptr ? processor->getActiveEditor() : nullptr;
            if (editor == nullptr || ! isOnDesktop())
                return;

            // A size the editor's rules map back to its current size leaves the window and the
            // editor apart (the editor clipped, its corner out of reach): bring the window back.
            const auto bounds = getBounds();
            if (auto* sizeRules = getConstrainer())
            {
                auto wanted = bounds;
                sizeRules->checkBounds (wanted, bounds, {}, false, false, false, false);
                if (wanted.getWidth() != bounds.getWidth() || wanted.getHeight() != bounds.getHeight())
                {
                    setBounds (bounds.withSize (wanted.getWidth(), wanted.getHeight()));
                    return; // resized() comes back here
                }
            }

            // A moment later, so that they come after the framework's own position hints, which
            // replace them at every move and resize (on a connection of its own).
            startTimer (150);
        }

        void timerCallback() override
        {
            stopTimer();
            auto* processor = getAudioProcessor();
            auto* editor = processor != nullptr ? processor->getActiveEditor() : nullptr;
            if (editor == nullptr || ! isOnDesktop())
                return;
            const auto editorArea = getLocalArea (editor, editor->getLocalBounds());
            const juce::BorderSize<int> frame (editorArea.getY(), editorArea.getX(), getHeight() - editorArea.getBottom(),
                                               getWidth() - editorArea.getRight());
            constexpr EditorSize smallest {EditorSize::minimumStep}, largest {EditorSize::maximumStep};
            setWindowManagerSizeHints (*this, frame, {smallest.width(), smallest.height()}, {largest.width(), largest.height()},
                                       {4, 3});
        }
    };

    class StandaloneApp : public juce::JUCEApplication
    {
    public:
        const juce::String getApplicationName() override { return JucePlugin_Name; }
        const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
        bool moreThanOneInstanceAllowed() override { return true; }
        void anotherInstanceStarted (const juce::String&) override {}

        void initialise (const juce::String&) override
        {
            settings = std::make_unique<StandaloneSettings> (StandaloneSettings::defaultFile (getApplicationName()));
            const auto damage = settings->damageReport();
            if (damage.isNotEmpty())
                std::cerr << getApplicationName() << ": " << damage << std::endl;

            window = std::make_unique<StandaloneWindow> (getApplicationName(), *settings);
            window->setVisible (true);
            if (damage.isNotEmpty())
                juce::AlertWindow::showMessageBoxAsync (
                    juce::MessageBoxIconType::WarningIcon, getApplicationName() + ": settings reset",
                    damage.substring (0, 1).toUpperCase() + damage.substring (1) + ".", {}, window.get());
        }

        void shutdown() override
        {
            window = nullptr; // keeps the window position in the settings
            settings->saveIfNeeded();
        }

        void systemRequestedQuit() override
        {
            if (window != nullptr)
                window->pluginHolder->savePluginState();
            if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
                juce::Timer::callAfterDelay (100,
                                             []
                                             {
                                                 if (auto* app = juce::JUCEApplicationBase::getInstance())
                                                     app->systemRequestedQuit();
                                             });
            else
                quit();
        }

    private:
        std::unique_ptr<StandaloneSettings> settings; // outlives the window, which writes to it
        std::unique_ptr<StandaloneWindow> window;
    };
} // namespace
} // namespace torvane

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new torvane::StandaloneApp(); }

#endif
