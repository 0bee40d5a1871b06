// Console output: every engine character goes through ConPutc, which routes it
// to a window-line capture, a print buffer, a viewport of the text screen, or
// the command area (and the command log), in that order of precedence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

void ConPutc(int c);
void ConPuts(const char* text);
// The text from its n-th character on; a double-byte character cut by the
// column gives a blank for its second half.
void ConPutsFromColumn(const char* text, std::size_t n);
void ConPrintFloatField(const char* text);
void ConPrintAddress(uint32_t value);
void ConPrintAddressLine(uint32_t value);

// Output made while the engine is not active (a window-side call) lands in a
// bounded capture that the window side takes.
inline constexpr std::size_t kCaptureBytes = 4096;
// EngCapturePutc (engine/coroutine_link.h) stores a byte; this takes the text.
std::string EngTakeCapture();

// Input during waits.
int ConPollInputChar();
int ConBreakRequested();
