#pragma once

#include <juce_core/juce_core.h>

#include <stdexcept>
#include <string>

namespace torvane::render
{
// A failure the renderer reports as one line on stderr before it exits. A usage error (a bad
// command line) exits with 2, any other failure (a file that cannot be read or written) with 1.
// (A signal ends the program where it is: Interruption.h.)
struct RenderError : std::runtime_error
{
    enum class Kind
    {
        usage,
        failure
    };

    RenderError (Kind k, const std::string& message) : std::runtime_error (message), kind (k) {}

    static RenderError usage (const std::string& message) { return {Kind::usage, message}; }
    static RenderError failure (const std::string& message) { return {Kind::failure, message}; }

    int exitCode() const noexcept { return kind == Kind::usage ? 2 : 1; }

    Kind kind;
};

// A text or a file as the messages name it: in single quotes, a file by its full path.
inline std::string quoted (const juce::String& text) { return "'" + text.toStdString() + "'"; }
inline std::string quoted (const juce::File& file) { return quoted (file.getFullPathName()); }
} // namespace torvane::render
