// torvane-render: renders an audio file, or a built-in demo input, through the Torvane effect
// offline. See usageText() in RenderOptions.cpp for the options.

#include "processor/TorvaneAudioProcessor.h"
#include "tools/render/Interruption.h"
#include "tools/render/ParameterAssignment.h"
#include "tools/render/RenderError.h"
#include "tools/render/RenderJob.h"

#include <iostream>

int main (int argc, char* argv[])
{
    using namespace torvane::render;

    catchInterruptions();

    // The parameter tree and its listeners expect the framework's message manager.
    juce::ScopedJuceInitialiser_GUI framework;

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    try
    {
        const auto options = parseRenderOptions (arguments);
        if (options.showHelp)
        {
            torvane::TorvaneAudioProcessor processor;
            std::cout << usageText (describeParameters (processor));
            return 0;
        }
        runRenderJob (options);
        return 0;
    }
    catch (const RenderError& e)
    {
        std::cerr << "torvane-render: " << e.what() << std::endl;
        return e.exitCode();
    }
    catch (const std::exception& e)
    {
        std::cerr << "torvane-render: " << e.what() << std::endl;
        return 1;
    }
}
