// Gives the disassembler its way to target memory, registers and symbols.
#pragma once

void DisInstallTargetAccess();
