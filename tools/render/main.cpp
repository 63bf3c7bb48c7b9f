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
        if (options.showVersion)
        {
            std::cout << "torvane-render " JucePlugin_VersionString << std::endl;
            return 0;
        }
        if (options.showHelp)
        {
            torvane::TorvaneAudioProcessor processor;
            std::cout << usageText (describeParameters (processor));
            return 0;
        }
        // In a batch a file that fails is reported and the others still render; a bad command
        // line stops everything (and a signal ends the program wherever it is).
        const auto jobs = renderJobs (options);
        checkRenderJobs (jobs);
        int failures = 0;
        for (const auto& job : jobs)
        {
            try
            {
                runRenderJob (job);
            }
            catch (const RenderError& e)
            {
                if (jobs.size() == 1 || e.kind != RenderError::Kind::failure)
                    throw;
                std::cerr << "torvane-render: " << e.what() << std::endl;
                ++failures;
            }
        }
        if (failures > 0)
            std::cerr << "torvane-render: " << failures << " of " << jobs.size() << " inputs failed" << std::endl;
        return failures > 0 ? 1 : 0;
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
