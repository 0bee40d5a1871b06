// The code pane after a stop: the PC's source line, or its disassembly.
#pragma once

void RunShowCodeAtPc();
