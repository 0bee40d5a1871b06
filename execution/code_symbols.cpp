// The code view's questions to the symbol database.
#include "execution/code_symbols.h"

#include <cstdio>
#include <cstring>
#include <span>

#include "execution/breakpoints.h"
#include "symbols/public_symbols.h"
#include "symbols/source_modules.h"

namespace {

// Symbol texts carry the window side's marks (0xFF before, 0xFE after a name) while the engine runs.
void CopyWithoutMarks(char* out, const char* text) {
    // Dropped marks do not count towards the limit, so up to 255 real characters fit; out must
    // hold kCvNameBytes.
    std::size_t n = 0;
    for (; *text != 0 && n + 1 < kCvNameBytes; ++text)
        if (static_cast<uint8_t>(*text) < 0xFE) out[n++] = *text;
    out[n] = 0;
}

}  // namespace

bool CvLineAt(uint32_t address, bool exact, char* file, uint32_t& line) {
    uint16_t found = 0;
    const char* name = exact ? SymAddressToLine(address, found) : SymAddressToSource(address, found);
    if (name == nullptr) return false;
    std::snprintf(file, kCvNameBytes, "%s", name);
    line = found & 0x7FFF;
    return true;
}

bool CvLineAddress(const char* file, uint32_t line, uint32_t& address) {
    // An answer for any line other than the one asked for counts as no code on this line.
    return SymLineToAddress(file, line, address) == line;
}

bool CvLabelAt(uint32_t address, char* name) {
    // The rank found is one-based with 0 for none, hence the p - 1. The symbol may also lie below
    // the address: one at 0x1000 is found for 0x1004 and then rejected by the address comparison.
    const uint32_t p = SymFindAtOrBelow(address);
    const PublicSymbol* record = p != 0 ? SymPublicByRank(p - 1) : nullptr;
    if (record == nullptr || record->address != address) return false;
    const std::string_view text = SymPublicName(*record);
    // The name is cut at 254 characters, which leaves a byte for the colon that the disassembly
    // row appends.
    std::snprintf(name, kCvNameBytes, "%.*s", static_cast<int>(std::min<std::size_t>(text.size(), kCvNameBytes - 2)),
                  text.data());
    return name[0] != 0;
}

bool CvAddressText(uint32_t address, char* text) {
    const char* found = SymAddressToText(address, true);
    if (found == nullptr) return false;
    CopyWithoutMarks(text, found);
    return text[0] != 0;
}

int CvModuleIndex(const char* file) {
    const SourceModule* module = SymFindModule(file, 0);
    // The database hands out a record, not its number, so the index is found by comparing record
    // pointers.
    for (uint32_t m = 0; module != nullptr && m < SymModuleCount(); ++m)
        if (SymModuleRecord(m) == module) return static_cast<int>(m);
    return -1;
}

const char* CvModuleFile(int module) {
    // The result lives in this one buffer and is overwritten by the next call; a caller that keeps
    // it must copy it.
    static char name[kCvNameBytes];
    const SourceModule* record = module >= 0 ? SymModuleRecord(static_cast<uint32_t>(module)) : nullptr;
    if (record == nullptr) return nullptr;
    SymNameText(record->name, std::span<char>(name, sizeof name));
    return name;
}

bool CvBreakOnLine(const char* file, uint32_t line) {
    uint32_t address = 0;
    // A line without code ends the test here, so address 0 is never looked up for it.
    return CvLineAddress(file, line, address) && BrkEnabledAt(address);
}

bool CvGetModuleView(int module, CvModuleView& view) {
    const SourceModule* m = module >= 0 ? SymModuleRecord(static_cast<uint32_t>(module)) : nullptr;
    if (m == nullptr) return false;
    // The order of these fields must match the assignments in CvSetModuleView, or a module would
    // come back with its columns and rows mixed up.
    view = {m->viewTop, m->viewField1, m->viewField2, m->viewField3, m->viewField4};
    return true;
}

void CvSetModuleView(int module, const CvModuleView& view) {
    SourceModule* m = module >= 0 ? SymModuleRecord(static_cast<uint32_t>(module)) : nullptr;
    if (m == nullptr) return;
    m->viewTop = view.top;
    m->viewField1 = view.cursorColumn;
    m->viewField2 = view.cursorRow;
    m->viewField3 = view.textColumn;
    m->viewField4 = view.hscroll;
}
