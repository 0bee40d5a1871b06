// OPTION: the option the command line sets, how names in expressions and
// listings compare.
#pragma once

// OPTION ON|OFF: symbol names compare exactly (ON) or ignoring case (OFF).
void EngCmdOption();
