#include "symbols/symbol_commands.h"

#include "engine/messages.h"
#include "engine/retmain.h"

void SymCmdX() {}
void MacDefineSymbol() { EngAbort(kMsgCommandError); }
