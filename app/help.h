// Help by topic: the engine's command topics (0 to 127, 0 the general one)
// and the Help menu's pages, shown in the help window from the pages beside
// the program.
#pragma once

#include <cstdint>

void GuiShowHelp(uint32_t topic);
// The page of a help context (a dialog's Help button).
void GuiShowHelpContext(uint32_t context);
// Commands 486 (contents), 487 (index) and 488 (the help window's own page).
void GuiShowHelpCommand(uint16_t command);
