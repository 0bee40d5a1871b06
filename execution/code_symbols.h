// What the code view asks the symbol database: line starts, labels and
// address texts. Kept in one place so that the view reads as view code.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kCvNameBytes = 256;

// The source line that starts exactly at address (exact), or the line whose
// code holds it; false when none.
bool CvLineAt(uint32_t address, bool exact, char* file, uint32_t& line);
// The address where a line of a file starts; false when the line has no code.
bool CvLineAddress(const char* file, uint32_t line, uint32_t& address);
// The public symbol that starts exactly at address.
bool CvLabelAt(uint32_t address, char* name);
// The symbol and offset of an address for titles; false when none.
bool CvAddressText(uint32_t address, char* text);
// The module index of a file, -1 when it has none.
int CvModuleIndex(const char* file);
// The file name of a module, or null.
const char* CvModuleFile(int module);
// The code view's place in a module, kept while another module is shown.
struct CvModuleView {
    uint32_t top = 1;
    uint16_t cursorColumn = 5, cursorRow = 0, textColumn = 5, hscroll = 0;  // cursorRow from the first row
};
bool CvGetModuleView(int module, CvModuleView& view);
void CvSetModuleView(int module, const CvModuleView& view);
// True when an enabled break point lies on a line of a file.
bool CvBreakOnLine(const char* file, uint32_t line);
