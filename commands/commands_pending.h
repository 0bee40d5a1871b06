// Commands whose handlers are not built yet. They dispatch
// through the command table and answer the plain command error (message 34).
#pragma once

#include <cstdint>
#include <span>

std::span<const uint8_t> EngPendingCommandCodes();
void EngPendingCommand();
