// The table-driven option dialog: an option table (app/core/option_table.h)
// over a dialog template's controls; OK (10) writes the items back and
// closes only when they parsed, Cancel (11) and Esc close, Help (9) shows the
// dialog's help context.
#pragma once

#include <cstdint>
#include <span>

#include "app/core/option_table.h"

// Runs the dialog modally over the frame: 1 when confirmed, else 0. The
// engine's error word and its message text are cleared first.
int GuiRunOptionDialog(uint16_t resource, uint16_t helpContext, std::span<OptionItem> items);

// The register window's change of a value: dialog 120, the name as its
// title and the value as eight hexadecimal digits (an expression after "P").
bool GuiRegChangeDialog(const char* title, uint32_t& value);
