// The key-script reader: a playback script is a text of lines ended by CR (LF
// ignored). A line is a wait setting ("*TM_MAX n", "*TM_KEY n", decimal), one
// key ("*CODE shift,key,character", in the current radix) or text to be typed
// followed by Enter. The reader is pure, so that it can be tried on any bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kKeyScriptLineSize = 1024;  // the longest line is 1023 characters
using KeyScriptLineBuffer = std::array<char, kKeyScriptLineSize>;

enum class KeyScriptRead : uint8_t {
    kLine,     // a line is in the buffer
    kTooLong,  // a line longer than the buffer: passed over up to its CR
    kBinary,   // a NUL byte: the file is no script (a recording, say)
    kEnd,      // end of file, nothing read
};

// Reads one line byte by byte from `next` (a byte 0..255, or -1 at the end of
// the file). A last line without its CR is a line.
KeyScriptRead KeyScriptReadLine(int (*next)(void* source), void* source, KeyScriptLineBuffer& line);

struct KeyScriptLine {
    enum Kind : uint8_t { kText, kMaxWait, kKeyWait, kCode, kBad } kind = kText;
    uint16_t wait = 0;                          // kMaxWait, kKeyWait: at most 32767 ticks
    uint8_t shift = 0, key = 0, character = 0;  // kCode
};

// What a line asks for; a "*CODE" or wait line whose values do not read is kBad.
KeyScriptLine KeyScriptParse(const char* line, uint16_t radix);
