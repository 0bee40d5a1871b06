// The line editor's list (dialog 113): the command history or the names
// that complete the word at the cursor, collected from the engine entry by
// entry while its request waits; the entry chosen goes back in the work text.
#pragma once

#include <QWidget>

#include "engine/request.h"

// Request 12: param1 nonzero for the history, param2 the entry count; on OK
// param3 is 1 and the work text holds the chosen entry, else param3 is 0.
void GuiHistSymExtDialog(QWidget* parent, EngineRequest& request);
