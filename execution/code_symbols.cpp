// The code view's questions to the symbol database.
#include "execution/code_symbols.h"

#include <cstdio>
#include <cstring>

#include "execution/breakpoints.h"

bool CvLineAt(uint32_t, bool, char*, uint32_t&) { return false; }
bool CvLineAddress(const char*, uint32_t, uint32_t&) { return false; }
bool CvLabelAt(uint32_t, char*) { return false; }
bool CvAddressText(uint32_t, char*) { return false; }
int CvModuleIndex(const char*) { return -1; }
const char* CvModuleFile(int) { return nullptr; }
bool CvBreakOnLine(const char*, uint32_t) { return false; }
