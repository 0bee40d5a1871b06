#include "execution/disasm_access.h"

#include "codec/codec_hooks.h"
#include "execution/board_wrappers.h"
#include "execution/registers.h"
#include "execution/runctl.h"
#include "target/target_memory.h"

void DisInstallTargetAccess()
{
    g_disHooks.readHalf = TgtReadHalf;
    g_disHooks.mapError = [] { return g_mapError; };
    g_disHooks.setMapError = [](int16_t value) { g_mapError = value; };
    g_disHooks.linkLost = BrdConnectionLost;
    g_disHooks.targetStopped = [] { return !RunTargetRunning(); };
    g_disHooks.registerValue = [](uint32_t number) {
        const std::size_t cell = number < kDisSysRegBase ? number : kRegSysBase + (number - kDisSysRegBase);
        return cell < kRegCells ? g_registers.display[cell] : 0u;
    };
}
