/*
 * Fills every hook with a default, so that the engine can call through the table without null
 * tests before the real routines are installed. Most defaults do nothing or answer zero or false;
 * defining a symbol and evaluating a number report an error instead.
 */
#include "engine/engine_hooks.h"

#include "engine/error_words.h"
#include "engine/retmain.h"
#include "resources/message_ids.h"

namespace {

void Nothing() {}
int NoStop() { return 0; }

// Constant-initialised, so that an install at static initialisation time is never overwritten.
constexpr EngineHooks kDefaultHooks = {
    .startTarget = Nothing,
    .initSymbols = [](std::uint32_t) {},
    .printMonitorBanner = Nothing,
    .pollWhileRunning = [](bool) { return 0; },
    .pollStop = NoStop,
    .requestStop = NoStop,
    .targetRunning = [] { return false; },
    .completeStop = Nothing,
    .stopHook = Nothing,
    .suspend = Nothing,
    .resume = Nothing,
    .resetBoard = Nothing,
    .dropReadCache = Nothing,
    .sortSymbols = Nothing,
    .monitorCommand = Nothing,
    .isRegisterName = [](const char*, std::size_t) { return false; },
    .assignRegister = Nothing,
    .defineSymbol = [] { EngAbort(kMsgCommandError); },
    .breakCommandText = [](std::uint16_t) -> const char* { return nullptr; },
    .evalNumber = [](const char*&) -> std::uint32_t {
        // The cursor stays where it was, and only the error flag tells this 0 from a real value.
        g_engineError = 1;
        return 0;
    },
    .evalCValue = [](const char*, std::uint32_t&) { return false; },
    .notifyToolStatus = [](std::uint16_t) {},
    .runToolRequest = Nothing,
};

}  // namespace

constinit EngineHooks g_engineHooks = kDefaultHooks;

// Gives a copy of the defaults whatever g_engineHooks holds by then.
EngineHooks EngDefaultHooks() { return kDefaultHooks; }
