// The frame-number dialog (118) of the trace history window: OK evaluates
// the text as a count ("0," and the text through the request runner's
// evaluation) into the caller's frame number; an empty text or an engine
// error keeps the dialog open.
#pragma once

#include <cstdint>

class QWidget;

// True when it ended with a frame number taken.
bool GuiHistFadrDialog(QWidget* parent, uint32_t& frameNumber);
