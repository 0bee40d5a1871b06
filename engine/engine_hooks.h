// What the engine needs from the layers above it: run control, the board,
// registers, break points, the symbol database and the expression evaluator.
// The engine calls them only through this one table; the command registry
// (commands/) installs the real routines before the engine starts. Until then
// every hook answers as if there were no board and no program, and a number
// expression is an error.
#pragma once

#include <cstddef>
#include <cstdint>

struct EngineHooks {
    // Engine start: the board's link settings from the start-up options and the
    // first connection; the symbol database sized from the block limit; the
    // monitor's line of the banner.
    void (*startTarget)();
    void (*initSymbols)(std::uint32_t blockLimit);
    void (*printMonitorBanner)();

    // Run control. pollWhileRunning: the free run's poll from the main loop and
    // the key wait, 1 when a stop that stands was found; pollStop: 1 when the
    // program has stopped; completeStop: reports a stop found in the
    // background; stopHook: after each stop and from the command loop.
    int (*pollWhileRunning)(bool force);
    int (*pollStop)();
    int (*requestStop)();
    bool (*targetRunning)();
    void (*completeStop)();
    void (*stopHook)();
    // Pausing a free run around an engine access.
    void (*suspend)();
    void (*resume)();
    // The watchdog's last resort when the board does not stop.
    void (*resetBoard)();
    // After every command: target reads are not cached across commands, and the
    // public-symbol index that a command filled is sorted for lookups.
    void (*dropReadCache)();
    void (*sortSymbols)();

    // `&text`: the line goes to the monitor as it is.
    void (*monitorCommand)();
    // `name=value` lines: whether the name is a register, and the assignment.
    bool (*isRegisterName)(const char* name, std::size_t length);
    void (*assignRegister)();
    // The '.' statement and a `name=value` line that names no register.
    void (*defineSymbol)();
    // The command attached to break point n (1 to 16); null when none.
    const char* (*breakCommandText)(std::uint16_t n);

    // A number expression at the cursor, the cursor left behind it; sets the
    // engine error flag on a bad expression.
    std::uint32_t (*evalNumber)(const char*& cursor);
    // A whole text as a C expression at the PC (PRINTF's values): its value,
    // or the address of a pointer, array or struct; false when it is none.
    bool (*evalCValue)(const char* text, std::uint32_t& value);

    // The tool library: a state change told to it (4 a run or step starts,
    // 104 stopped, 80 a program loaded), and the request it left, which the
    // engine's poll runs.
    void (*notifyToolStatus)(std::uint16_t status);
    void (*runToolRequest)();
};

// Written once by the command registry's installation (commands/), which
// fills every hook; until then each hook is a default that does nothing.
extern EngineHooks g_engineHooks;
// The answers of a lone engine, as g_engineHooks holds them at start.
EngineHooks EngDefaultHooks();

inline std::uint32_t EngEvalNumber(char*& cursor) {
    const char* at = cursor;
    const std::uint32_t value = g_engineHooks.evalNumber(at);
    cursor += at - cursor;
    return value;
}
