/*
 * Keeps the window's undo steps on a juce::UndoManager and clears them whenever the processor's
 * restore counter has moved. Every entry point calls forgetIfRestored first, so the history is
 * cleared before anything is added, undone or redone. record wraps a step the user already made in
 * AlreadyMade. perform, undo and redo raise the applying flag around the manager's call.
 */
#include "editor/EditHistory.h"

#include <utility>

namespace torvane
{
namespace
{
    // A step that is already made: the undo manager performs every step it adds, so the first
    // perform does nothing, and the ones after it (redos) apply the step.
    class AlreadyMade : public juce::UndoableAction
    {
    public:
        explicit AlreadyMade (std::unique_ptr<juce::UndoableAction> madeStep) : step (std::move (madeStep)) {}

        // std::exchange yields true only on the first call, which the manager makes when the step
        // is added; the || then skips step->perform(), so the change is not applied twice, while
        // each later call (a redo) applies it.
        bool perform() override { return std::exchange (firstPerform, false) || step->perform(); }
        bool undo() override { return step->undo(); }
        int getSizeInUnits() override { return step->getSizeInUnits(); }

    private:
        std::unique_ptr<juce::UndoableAction> step;
        bool firstPerform = true;
    };
} // namespace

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
    // After forgetIfRestored, seenRestores is the current count, so a gesture begun under an older
    // count is dropped rather than added as a step against the state it replaced.
    if (begun != seenRestores)
        return;
    manager.beginNewTransaction();
    manager.perform (new AlreadyMade (std::move (step)));
}

void EditHistory::perform (std::unique_ptr<juce::UndoableAction> step)
{
    forgetIfRestored();
    // The flag is up while the manager applies the step, so any change the step makes reaches the
    // recorders with isApplying true and is not recorded again.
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
