// One line per command code whose handler is still to come: whoever builds a
// handler deletes its line here (see commands/command_registry.cpp).
#include "commands/commands_pending.h"

#include "engine/messages.h"
#include "engine/retmain.h"

namespace {
constexpr CommandCode kPendingCodes[] = {
    kCmdTD, kCmdTS, kCmdTG, kCmdTRC, kCmdTRG,
};
}  // namespace

std::span<const CommandCode> CmdPendingCodes() { return kPendingCodes; }

void CmdPendingCommand() { EngAbort(kMsgCommandError); }
