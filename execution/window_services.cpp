#include "execution/window_services.h"

#include <cstring>

#include "engine/engine.h"
#include "engine/gui_request.h"
#include "engine/polling.h"
#include "engine/request.h"
#include "engine/retmain.h"
#include "engine/textscreen.h"
#include "execution/board_wrappers.h"
#include "execution/breakpoints.h"
#include "execution/memory_dump.h"
#include "execution/memory_values.h"
#include "execution/monitor_commands.h"
#include "execution/runctl.h"
#include "execution/target_config.h"

namespace {

constexpr uint32_t kReinitWatchdogMs = 1000;
constexpr uint16_t kMaxMapPairs = 20;
constexpr const char kUnitLetters[] = "BWDSLTA";

// Operation 5: the text is a value list in the memory window's unit, written
// from argument word 0 and read in the radix of argument word 1.
void ChangeMemory() {
    const DumpLayout* layout = g_guiRequestLayout;
    g_unitLetter = layout && std::strchr(kUnitLetters, layout->unit) ? layout->unit : 'B';
    if (g_engineRequest.param2 == 10 || g_engineRequest.param2 == 16) {
        g_numberRadix = static_cast<uint16_t>(g_engineRequest.param2);
    }
    const uint32_t address = g_engineRequest.param1;
    g_engineRequest.param4 = MemEnterValueList(address) - address;
}

void BreakList() {
    BrkLoadText(false);
    g_engineError = 0;
}

void BreakSave() { BrkSaveText(true); }

}  // namespace

void EngReinitTarget() {
    g_targetRunState = kRunStopped;
    g_engineError = 0;
    EngCallBracketed([] {
        EngSetWatchdog(kReinitWatchdogMs);
        BrdInitTarget(1);
    });
    ConResetViewport();
}

uint32_t* EngFindMapRange(uint32_t address) {
    TargetConfig& c = g_targetConfig;
    if (address == 0xFFFFFFFF) {
        if (c.mapWords == 0) {
            c.map[0] = 0;
            c.map[1] = 0xFFFFFFFF;
        }
        return c.map.data();
    }
    if (c.mapWords == 0) return c.map.data();
    for (uint16_t i = 0; i < kMaxMapPairs && 2u * i + 1 < c.mapWords; ++i) {
        uint32_t* pair = &c.map[2u * i];
        if (pair[0] == 0 && pair[1] == 0) break;
        if (address >= pair[0] && address <= pair[1]) return pair;
    }
    return nullptr;
}

std::string EngBreakListText(const char* text) {
    if (text && *text) {
        BrkSetSavedText(text);
        return text;
    }
    EngCallBracketed([] { BrkSaveText(true); });
    return BrkSavedText();
}

void ExeInstallGuiOperations() {
    EngSetGuiOperation(kGuiBreakSet, BrkCmdBP);
    EngSetGuiOperation(kGuiBreakHere, BrdCmdUnsupported);
    EngSetGuiOperation(kGuiChangeMemory, ChangeMemory);
    EngSetGuiOperation(kGuiBreakList, BreakList);
    EngSetGuiOperation(kGuiBreakSave, BreakSave);
}
