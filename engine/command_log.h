// Command logs ('>file', '>>file'): a copy of everything the console shows,
// as a text file with CR LF line ends closed by a Ctrl-Z. Macro files
// (MLIST >file) are written with the same byte rules.
#pragma once

#include <cstdint>

inline constexpr uint8_t kCtrlZ = 0x1A;

// Writes console characters to a file: LF becomes CR LF, both bytes of a
// double-byte character go as they are, other characters below blank are
// dropped except TAB, and BS steps the file position back one byte.
class LogWriter {
public:
    explicit LogWriter(int handle) : handle_(handle) {}
    // false when the write failed.
    bool Put(int c);
    bool PutText(const char* text);
    int Handle() const { return handle_; }

private:
    bool Byte(uint8_t b);
    int handle_;
    bool leadPending_ = false;
};

// '>' (append false) and '>>' (append true) with the file name behind them in
// the statement's argument: closes an open log with its Ctrl-Z, then opens
// the named one; no name only closes.
void MacOpenLog(bool append);
// Closes the log without the Ctrl-Z (an abandoned command).
void MacCloseLog();
// The console's copy of one character; a failed write closes the log and
// abandons the command with message 40.
void MacLogChar(int c);
bool MacLogIsOpen();
