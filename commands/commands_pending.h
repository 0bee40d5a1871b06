// Commands whose handlers are not built yet. They dispatch through the
// handler table and answer the plain command error (message 34).
#pragma once

#include <span>

#include "engine/command_codes.h"

std::span<const CommandCode> CmdPendingCodes();
void CmdPendingCommand();
