// One line per command code whose handler is still to come: whoever builds a
// handler deletes its line here and adds a row to the handler table.
#include "engine/commands_pending.h"

#include "engine/messages.h"
#include "engine/retmain.h"

namespace {
constexpr uint8_t kPendingCodes[] = {
    0xA0,  // A
    0xA3,  // D DB DW DL DS DD DT
    0xA4,  // X
    0xA5,  // S SB SW SL
    0xA6,  // F FB FW FL
    0xA8,  // H
    0xA9,  // K
    0xAA,  // U
    0xAB,  // M
    0xAC,  // PI PIB PIW
    0xAD,  // PO POB POW
    0xAF,  // L LS LA
    0xB0,  // E EB EW EL ES ED ET
    0xB2,  // C
    0xB5,  // HELP
    0xBA,  // INS
    0xC2,  // TD
    0xC8,  // UPUSH
    0xC9,  // UPOP
    0xCA,  // UEND
    0xCE,  // WR
    0xCF,  // RD
    0xD3,  // V
    0xD6,  // W
    0xD7,  // Y
    0xDB,  // TS
    0xDC,  // TG
    0xE5,  // TRC
    0xE6,  // TRG
};
}  // namespace

std::span<const uint8_t> EngPendingCommandCodes() { return kPendingCodes; }

void EngPendingCommand() { EngAbort(kMsgCommandError); }
