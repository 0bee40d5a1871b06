// Where console output goes: the words ConPutc reads to route each character.
#pragma once

#include <cstddef>
#include <cstdint>

// Output routing words. Written for the length of their output by whoever
// redirects it: the command log, the value printer and watch rows, the list
// windows' line capture (code view, memory dump, call stack); RETMAIN and the
// macro runner drop a print buffer an error or a body's end leaves behind.
struct ConsoleRouting {
    void (*windowLineCapture)(int c) = nullptr;  // a list window collects lines
    char* printBuffer = nullptr;                 // printing into a buffer
    std::size_t printColumn = 0;
    std::size_t printCapacity = 0;        // bytes the print buffer holds, NUL included
    void (*commandLog)(int c) = nullptr;  // command log open
};
extern ConsoleRouting g_consoleRouting;
// Screen width that bounds printing into a buffer (columns in use). Fixed
// at 200: nothing writes it.
extern uint16_t g_screenColumns;
