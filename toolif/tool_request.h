// The tool library's requests to the engine: a callback on the window side
// stores one, and the engine runs it at its next poll, because only the
// engine may touch the code view, run control and break points.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

enum ToolRequestCode : uint32_t {
    kToolNone = 0,
    kToolShowLine = 1,     // argument line, text file
    kToolShowAddress = 2,  // in disassembly
    kToolShowMemory = 3,
    kToolGo = 4,
    kToolTrace = 5,  // one instruction
    kToolStop = 6,
    kToolSetBreak = 7,
    kToolClearBreak = 8,
    kToolRefresh = 9,         // the list windows
    kToolRedrawRefresh = 10,  // the code panes, then the list windows
    kToolTaken = 255,         // while the engine runs a request
};

inline constexpr std::size_t kToolTextBytes = 1024;

// `ToolRequest`: written by the callbacks (window side), taken by the engine.
struct ToolRequest {
    uint32_t code = kToolNone;
    uint32_t argument = 0;
    std::array<char, kToolTextBytes> text{};
};
// Written by the tool library's callbacks (Post) and taken by EngRunToolRequest.
extern ToolRequest g_toolRequest;

// The engine's poll: runs a stored request (code neither 0 nor 255). Codes
// above 10 are taken and ignored.
void EngRunToolRequest();
