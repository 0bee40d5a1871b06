// As a popup opens the active window may relabel its items; while a code
// window is active, its switch and line items name what they lead to: the
// assembler and the line number in source mode, the source and the address
// otherwise.
#pragma once

class QMenu;

// Run as the popup opens.
void GuiInitMenuPopup(QMenu* menu);
