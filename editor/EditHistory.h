#pragma once

#include "processor/view/EngineView.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <memory>

namespace torvane
{
// The window's undo history: the line edits and parameter changes made in this window, one step
// per gesture (a whole drag, a double-click, a menu command, a dial turn). Each editor window
// keeps its own, bounded, on the framework's UndoManager.
//
// A state restored into the processor (a preset, the host's undo) starts the history afresh:
// undoing past it would bring back pieces of the state it replaced. Message thread only.
class EditHistory
{
public:
    explicit EditHistory (EngineView& view);

    // Taken when a gesture starts; a step whose gesture began before a restore is dropped.
    using Mark = std::uint32_t;
    Mark begin() const noexcept { return view.stateRestores(); }

    // Adds a step the user has already made (a drag, a dial turn): it is not applied again,
    // only undone and redone from now on.
    void record (std::unique_ptr<juce::UndoableAction> step, Mark begun);

    // Adds a step and applies it (a menu command).
    void perform (std::unique_ptr<juce::UndoableAction> step);

    bool undo();
    bool redo();
    bool canUndo() const { return manager.canUndo(); }
    bool canRedo() const { return manager.canRedo(); }

    // True while a step is being applied, so that the recorders don't record its change again.
    bool isApplying() const noexcept { return applying; }

    // The oldest steps go first once the kept steps hold more than this many units (a line's
    // step counts its points), but the newest 30 steps are always kept.
    static constexpr int maxUnits = 10000;
    static constexpr int minSteps = 30;

private:
    void forgetIfRestored();

    EngineView& view;
    juce::UndoManager manager {maxUnits, minSteps};
    Mark seenRestores;
    bool applying = false;
};
} // namespace torvane
