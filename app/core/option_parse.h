// The option dialogs' readers of a field's text, which the register command's
// command-line form shares: a keyword at the command cursor, a 64-bit
// hexadecimal number, and a 64-bit value with don't-care digits. Each reads at
// the command cursor and leaves it behind what it read.
#pragma once

#include <cstdint>

// 0 when the command cursor holds the keyword, else 1 (cursor kept). One
// ',' in front is skipped; the keyword matches in either case when the end, a
// blank or control character, ',' or '=' follows, and the cursor then stands
// on that delimiter; a keyword ending in 'P' also takes a ':' behind it.
int GuiMatchKeyword(const char* keyword);
// Without a high word (null) the low word is an ordinary value. Otherwise
// the token up to ',', a blank or the end is read as up to 16 hexadecimal
// digits: the last eight into the low word, those in front into the high
// word. The engine's error flag: 0 success; 1 for another character or more
// than 16 digits (the words are then unchanged).
int16_t GuiParseHex64(uint32_t* high, uint32_t& low);
// A 32-bit value with don't-care digits (the engine's masked-value reader);
// a leading "0x" is a prefix, not a don't-care digit.
uint32_t GuiParseMaskedValue(uint32_t& mask);
// The token (to a blank, ',', '=' or the end) in the masked-value format:
// up to 8 characters are the low word (the high word 0, every bit cared for);
// longer, the last 8 are the low word and up to 8 in front of them the high
// word, each read as GuiParseMaskedValue reads. value and mask are {high,
// low}. The engine's error flag.
int16_t GuiParseMasked64(uint32_t (&value)[2], uint32_t (&mask)[2]);
