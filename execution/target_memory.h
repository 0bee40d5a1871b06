// Target memory as the engine reads and writes it, by byte, halfword, word
// and block. Accesses outside the configuration file's memory map do not
// reach the board; while the program runs, small reads come from a 16-byte
// line cache and writes pause the program around them. Every engine reader
// of target memory goes through here.
#pragma once

#include <cstdint>

// Set to 3 when an address lies outside the map; the memory commands read it.
inline constexpr int16_t kMapErrorUnmapped = 3;
// Written by TgtIsMapped and TgtMappedLength and the disassembler's hook; readers that probe clear or restore it.
extern int16_t g_mapError;

// Reads: all ones outside the map.
uint8_t TgtReadByte(uint32_t address);
uint16_t TgtReadHalf(uint32_t address);
uint32_t TgtReadWord(uint32_t address);
// Writes: dropped outside the map (while stopped).
void TgtWriteByte(uint32_t address, uint8_t value);
void TgtWriteHalf(uint32_t address, uint16_t value);
void TgtWriteWord(uint32_t address, uint32_t value);
// The write, then a read-back of the same width. A value that did not stick
// (ROM, an address outside the map) reports message 8 and answers false;
// callers need only stop.
bool TgtWriteByteVerify(uint32_t address, uint8_t value);
bool TgtWriteHalfVerify(uint32_t address, uint16_t value);
bool TgtWriteWordVerify(uint32_t address, uint32_t value);

// Blocks of at most 0xFFFF bytes, not checked against the map. While the
// program runs, a read from the window side gives 0xFF bytes; from the engine
// the program is paused around the transfer.
void TgtReadBlock(uint8_t* buffer, uint32_t address, uint16_t count);
void TgtWriteBlock(const uint8_t* buffer, uint32_t address, uint16_t count);

// 1 + twice the index of the pair that holds the address, 1 when the whole
// address space is mapped; 0 (and map error 3) when no pair holds it.
int TgtIsMapped(uint32_t address);
// How many of the count bytes from address can be accessed: 0 when the
// address is unmapped, count when the last byte is mapped too, else the bytes
// up to the end of the address's pair (the map error is then cleared again
// unless quiet).
uint32_t TgtMappedLength(uint32_t address, uint32_t count, bool quiet);

// Loads the line cache with the 16 bytes around the address.
void TgtFillLineCache(uint32_t address);
// Drops what the engine and the link hold of target memory; after every command.
void TgtDropReadCache();
// Called after every engine change of target memory; nothing to do here.
void MemWriteNotify();

// Target and host share the byte order (little-endian).
constexpr uint32_t MemOrder32(uint32_t value) { return value; }
constexpr uint16_t MemOrder16(uint16_t value) { return value; }
