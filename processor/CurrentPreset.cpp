/*
 * Records and compares a preset's settings. remember copies every parameter value and each line's
 * tree, and isEdited walks the same parameters and lines in the same order, reporting edited at
 * the first difference. The preset's own lock is always taken before any line's edit lock.
 */
#include "processor/CurrentPreset.h"

#include "modulation/ValueTreeControl.h"

namespace torvane
{
void CurrentPreset::remember (const juce::String& name, int program, bool alreadyEdited, juce::AudioProcessor& processor,
                              const Lines& lines)
{
    const juce::ScopedLock held (lock);
    presetName = name;
    programIndex = program;
    editedBeforeRestore = alreadyEdited;
    values.clear();
    // Values are kept by position, so isEdited relies on the processor's parameter list keeping
    // this order.
    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());
    for (size_t i = 0; i < lines.size(); ++i)
    {
        // The copy is taken under the line's edit lock, so a concurrent edit or restore is never
        // half copied.
        const ValueTreeControl::ScopedEdit edit (lines[i]->getEditLock());
        points[i] = lines[i]->tree.createCopy();
    }
}

juce::String CurrentPreset::name() const
{
    const juce::ScopedLock held (lock);
    return presetName;
}

int CurrentPreset::program() const
{
    const juce::ScopedLock held (lock);
    return programIndex;
}

bool CurrentPreset::isEdited (juce::AudioProcessor& processor, const Lines& lines) const
{
    const juce::ScopedLock held (lock);
    // A preset that was already edited when remembered stays edited until remember is called
    // again.
    if (editedBeforeRestore)
        return true;
    const auto& parameters = processor.getParameters();
    // A different parameter count counts as edited, so values are never compared against a list of
    // another length.
    if (static_cast<size_t> (parameters.size()) != values.size())
        return true;
    for (size_t i = 0; i < values.size(); ++i)
        if (parameters.getUnchecked (static_cast<int> (i))->getValue() != values[i])
            return true;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const ValueTreeControl::ScopedEdit edit (lines[i]->getEditLock());
        if (! lines[i]->tree.isEquivalentTo (points[i]))
            return true;
    }
    return false;
}
} // namespace torvane
