// Small text and block routines that engine code uses everywhere. Texts are
// NUL-terminated code page 932 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

// Copy a text; return the bytes copied, NUL included.
std::size_t ConCopyString(char* dst, const char* src);
std::size_t ConCopyString2(char* dst, const char* src);
// Append a text; return the bytes appended, NUL included.
std::size_t ConStrAppend(char* dst, const char* src);
std::size_t ConStrLength(const char* text);
// 0 when equal, else the difference of the first differing characters taken
// as signed bytes.
int ConStrCompare(const char* a, const char* b);
// The same after upper-casing both; the difference is of the bytes as they stand.
int ConStrCompareNoCase(const char* a, const char* b);
// Overlap-safe moves of n bytes; the source comes first.
void ConMoveBlock(const void* src, void* dst, uint32_t n);
void ConMoveBlock16(const void* src, void* dst, uint16_t n);
void ConFillBlock(void* dst, std::size_t n, uint8_t byte);
// Removes the first n characters in place (empties the text when n reaches its length).
void ConDeletePrefix(char* text, std::size_t n);
// Inserts prefix in front of text in place; text must have room for both.
void ConInsertPrefix(char* text, const char* prefix);

// Little-endian stores and reads, low byte first.
void ConStoreLe16(uint8_t* at, uint16_t value);
void ConStoreLe32(uint8_t* at, uint32_t value);
uint16_t ConReadLe16(const uint8_t* at);
uint32_t ConReadLe32(const uint8_t* at);
