// The byte protocol between the debugger and the monitor program on the
// board. Every primitive returns the link's last error (0 for success) and,
// while one is pending, does nothing and sends nothing: the first failure is
// sticky until LvdConnect synchronises again. Only LvdConnect and the break
// signal act regardless. The board API is the only caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

// Time-outs of the protocol, in milliseconds.
inline constexpr uint32_t kByteTimeoutMs = 5000;
inline constexpr uint32_t kFillAckTimeoutMs = 15000;
inline constexpr uint32_t kStepTimeoutMs = 3000;

// The register image's start values after a reset.
inline constexpr uint32_t kResetPc = 0x03E00000;
inline constexpr uint32_t kResetSp = 0x03E77FF0;

int LvdSndByte(uint8_t byte);
int LvdSndHalf(uint16_t value);
int LvdSndWord(uint32_t value);
// A command byte and its argument words in one write, as LvdSndCommand and
// LvdSndWord would send them one by one; the last word takes lastWidth
// bytes (1, 2 or 4). At most kRequestWords words.
inline constexpr std::size_t kRequestWords = 3;
int LvdSndRequest(uint8_t command, std::initializer_list<uint32_t> words, uint32_t lastWidth = 4);
// The words in order, as LvdSndWord would send them one by one.
int LvdSndWords(std::span<const uint32_t> values);
int LvdRcvByte(uint8_t& byte);
int LvdRcvHalf(uint16_t& value);
int LvdRcvWord(uint32_t& value);
int LvdSndCommand(uint8_t command);
int LvdRcvAck(uint8_t& ack, uint32_t timeout_ms);

// Block read ('P') and write ('Q' pieces of at most 256 bytes) at any address;
// the bytes before the first and after the last address aligned to align
// (1, 2 or 4) go one at a time.
int LvdRcvBlock(uint32_t start, std::span<uint8_t> buffer, uint32_t align);
int LvdSndBlock(uint32_t start, std::span<const uint8_t> bytes, uint32_t align);
// The time a block read of count bytes may take: 5000 ms, plus twice the
// bytes' time on a serial line, so that no length can time out by construction.
uint32_t LvdBlockTimeout(uint32_t count);

int LvdReadCached(uint32_t address, uint32_t width, uint32_t& value);
int LvdReadAny(uint32_t address, uint32_t& value, uint32_t width);
// The aligned halfword at address when the read cache holds it, without an exchange.
bool LvdCachedHalf(uint32_t address, uint16_t& half);
int LvdWriteAligned(uint32_t address, uint32_t value, uint32_t width);
int LvdWriteAny(uint32_t address, uint32_t value, uint32_t width);
int LvdFill(uint32_t start, uint32_t pattern, uint32_t length, uint32_t width);
int LvdInIo(uint32_t address, uint32_t& value, uint32_t width);
int LvdOutIo(uint32_t address, uint32_t value, uint32_t width);
// Marks the read-cache line invalid when any byte of [start, start + count) lies in it.
void LvdInvalidateCache(uint32_t start, uint32_t count);

// (Re)synchronises with the monitor; with checks also the board identifier,
// the ROM checksum and the ROM information. Without stopSent (nothing told a
// possibly running program to stop), an unanswered first try sends the stop.
int LvdConnect(bool checks, bool stopSent = true);

int LvdReadRegisters();
int LvdWriteRegisters();
int LvdReadSysRegisters();
int LvdWriteSysRegisters();
int LvdResetRegisters();
// True when the monitor holds the register images as they are now (of the
// system registers those it takes).
bool LvdImagesOnBoard();

// Starts the program: mode 1 runs freely, mode 2 steps and waits for the stop.
int LvdRun(uint32_t mode);
// One poll for the stop byte; never waits for the program. status gets the run status.
int LvdPollStop(uint32_t& status);
int LvdSendBreak();
void LvdDelay(uint32_t ms);
// Every byte that goes out ends the fresh-driver and just-connected states.
void LvdNoteByteSent();
