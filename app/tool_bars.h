// The frame's two button bars: the tool bar, built from the layout table's
// ToolBarButtons, and the fixed window bar; each button shows the picture of
// its command's number and the tool tip of its hint, and runs its command.
#pragma once

class QToolBar;

// Empties the tool bar and fills it again from ToolBarButtons: a button per
// command (disabled until the next enabler run), a separator per -1, up to
// the end mark. The tool-bar set-up dialog's OK rebuilds the frame's bar
// with it.
void GuiRebuildToolBar(QToolBar* bar);
// Commands 420 and 421: the tool bar or the window bar changes between the
// frame's top edge (horizontal) and its left edge (vertical), the layout
// table's flags following; both bars keep their visibility.
enum class GuiBar { kTool, kWindow };
void GuiToggleBarPosition(GuiBar bar);
// Takes the bars' visibility and places into the layout table's flags.
void GuiRecordBarFlags();
