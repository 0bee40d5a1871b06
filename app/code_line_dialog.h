// The code window's line dialog (dialog 114): a line number of the shown
// source, or an address, to move the code pane to.
#pragma once

#include <QWidget>

// True once the engine moved the pane to the text given; false on Cancel.
bool GuiCodeLineDialog(QWidget* parent, bool lineMode);
