// The engine's work for the code windows' events: a click (0x8010) moves the
// code cursor or toggles the break point of the clicked row, a double click
// on the cursor cell (0x8011) inspects the word there, the display switch
// (0x8200, 0x8201), the module chooser (0x8202) and the cursor-line mark
// around a mouse selection (0x8203 on, 0x8204 off).
#pragma once

#include <cstdint>

void ExeInstallCodeWindowEvents();
