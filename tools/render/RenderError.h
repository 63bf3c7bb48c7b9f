#pragma once

#include <stdexcept>
#include <string>

namespace torvane::render
{
// A failure the renderer reports as one line on stderr before it exits. A usage error (a bad
// command line) exits with 2, any other failure (a file that cannot be read or written) with 1,
// a render stopped by a signal with 128 + the signal's number, as shells report it.
struct RenderError : std::runtime_error
{
    enum class Kind
    {
        usage,
        failure,
        interrupted
    };

    RenderError (Kind k, const std::string& message, int signalNumber = 0)
        : std::runtime_error (message), kind (k), signal (signalNumber)
    {
    }

    static RenderError usage (const std::string& message) { return {Kind::usage, message}; }
    static RenderError failure (const std::string& message) { return {Kind::failure, message}; }
    static RenderError interrupted (int signalNumber)
    {
        return {Kind::interrupted, "stopped by signal " + std::to_string (signalNumber) + "; nothing written", signalNumber};
    }

    int exitCode() const noexcept { return kind == Kind::usage ? 2 : kind == Kind::failure ? 1 : 128 + signal; }

    Kind kind;
    int signal;
};
} // namespace torvane::render
