// One line per command code whose handler is still to come: whoever builds a
// handler deletes its line here (see commands/command_registry.cpp). Every
// command has its handler now.
#include "commands/commands_pending.h"

#include "engine/messages.h"
#include "engine/retmain.h"

std::span<const CommandCode> CmdPendingCodes() { return {}; }

void CmdPendingCommand() { EngAbort(kMsgCommandError); }
