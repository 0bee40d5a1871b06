// Commands and statements of the symbol database.
#pragma once

// X [%%GLOBAL%%] [pattern] | %%LOCAL%% | %%CHAIN%% | %%LINE%%.
void SymCmdX();
// The '.' statement and a bare NAME=value line: defines NAME, NAME=CAN deletes it.
void MacDefineSymbol();
