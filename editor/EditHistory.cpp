#include "editor/EditHistory.h"

namespace torvane
{
EditHistory::EditHistory (EngineView& engineView) : view (engineView), seenRestores (engineView.stateRestores()) {}

void EditHistory::forgetIfRestored()
{
    const Mark restores = view.stateRestores();
    if (restores == seenRestores)
        return;
    manager.clearUndoHistory();
    seenRestores = restores;
}

void EditHistory::record (std::unique_ptr<juce::UndoableAction> step, Mark begun)
{
    forgetIfRestored();
    if (begun != seenRestores)
        return;
    const juce::ScopedValueSetter<bool> applyingStep (applying, true);
    manager.beginNewTransaction();
    manager.perform (step.release());
}

bool EditHistory::undo()
{
    forgetIfRestored();
    const juce::ScopedValueSetter<bool> applyingStep (applying, true);
    return manager.undo();
}

bool EditHistory::redo()
{
    forgetIfRestored();
    const juce::ScopedValueSetter<bool> applyingStep (applying, true);
    return manager.redo();
}
} // namespace torvane
