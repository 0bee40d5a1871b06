// Argument scanners: all read at the command cursor and leave it behind what
// they consumed. They never abandon the command: on bad input they set the
// engine error flag and return 0; with the flag already set they read nothing.
#pragma once

#include <cstdint>

uint32_t ConEvalArgument();
// Where the argument that starts at `text` ends: at a top-level ',', ';', NUL,
// blank, TAB or a "/N" (H, O, D) option; quotes and brackets hold such
// characters, and a leading '<' group may hold anything but blanks. Sets
// `unclosed` when the text ends inside quotes or brackets.
char* ConFindArgumentEnd(char* text, bool& unclosed);
uint32_t ConScanValue();
uint32_t ConScanAddress();
uint32_t ConScanOperand();
uint32_t ConScanNextValue();
uint32_t ConScanNextOperand();
// Radix 10 for this one argument unless it starts with '!', '$' or '@'.
uint32_t ConScanDecimal();
void ConScanFloat(double& out);
void ConScanSizeLetter();

// 0 and the cursor behind the keyword when the text at the cursor begins with
// it (the text upper-cased; keyword given in upper case); else 1, cursor kept.
int ConMatchKeyword(const char* keyword);
const char* ConMatchPrefix(const char* keyword, const char* text);

int ConAtEntryEnd();
int ConIsEntryEnd();
void ConSkipBlanks();
char* ConSkipSpaces(char* text);
const char* ConSkipSpaces(const char* text);
int ConIsDigit(int c);

int ConCompareSegOffset(uint32_t a, uint32_t b);
uint32_t ConLinearFromSegOffset(uint32_t offset, uint32_t segment);
uint32_t EngFlatAddress(uint32_t a);
