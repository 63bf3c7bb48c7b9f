#pragma once

#include <juce_core/juce_core.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace torvane
{
// A number as a saved state holds it: a number, or text that is wholly a finite decimal number
// (spaces around it allowed). "", "0,9", "0x10", "0.9abc", "NaN" and "1e999" are not numbers,
// and every reader of a state treats them as it treats a missing value.
inline std::optional<double> savedNumber (const juce::var& value)
{
    double number = 0.0;
    if (value.isString())
    {
        const auto text = value.toString().trim().toStdString();
        const auto [end, error] = std::from_chars (text.data(), text.data() + text.size(), number);
        if (text.empty() || error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
    }
    else if (value.isDouble() || value.isInt() || value.isInt64() || value.isBool())
        number = static_cast<double> (value);
    else
        return std::nullopt;
    return std::isfinite (number) ? std::optional<double> (number) : std::nullopt;
}
} // namespace torvane
