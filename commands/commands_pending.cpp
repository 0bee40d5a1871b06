// One line per command code whose handler is still to come: whoever builds a
// handler deletes its line here and adds a row to the handler table.
#include "commands/commands_pending.h"

#include "engine/messages.h"
#include "engine/retmain.h"

namespace {
constexpr uint8_t kPendingCodes[] = {
    0xA9,  // K
    0xC2,  // TD
    0xDB,  // TS
    0xDC,  // TG
    0xE5,  // TRC
    0xE6,  // TRG
};
}  // namespace

std::span<const uint8_t> EngPendingCommandCodes() { return kPendingCodes; }

void EngPendingCommand() { EngAbort(kMsgCommandError); }
