// Gives the disassembler its way to target memory, registers and symbols,
// and the code pane its keys.
#pragma once

void DisInstallTargetAccess();
// The code pane's screen keys.
void ConInstallCodeKeys();
