// Source positions as the user writes them (file:line, a bare line, a name,
// name+n) and the working directory in front of relative file names.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "engine/char_tests.h"
#include "symbols/expr_target.h"
#include "symbols/public_symbols.h"
#include "symbols/source_files.h"
#include "symbols/source_modules.h"

// The file half of a parsed position. SrcParsePosition hands back only the line and leaves the
// name here, so the next parse overwrites it, and even a failing one can, as name+x does once the
// name is found.
char g_srcPositionFile[kSrcPathBytes] = {};
char g_srcCurrentFile[kSrcPathBytes] = {};

namespace {

char g_workDir[kSrcPathBytes] = {};
constexpr uint32_t kNameSearchLines = 40;

// The terminating 0 counts as an operator, which ends the name scan in SrcParsePosition. A ':'
// does not, so A::b stays one name.
bool IsOperator(char c) { return std::strchr("+-*/%&|^~!<>=(),;[]{}? \t", c) != nullptr || c == 0; }

// Stops taking digits once n reaches 0x10000, so the result cannot overflow (at most 655359).
// Without digits it is 0.
uint32_t ReadDecimal(const char*& p) {
    while (*p == ' ' || *p == '\t') ++p;
    uint32_t n = 0;
    while (EngIsDigit(static_cast<uint8_t>(*p)) && n < 0x10000) n = n * 10 + static_cast<uint32_t>(*p++ - '0');
    return n;
}

void SetFile(const char* name) { std::snprintf(g_srcPositionFile, sizeof g_srcPositionFile, "%s", name); }

// Whether the line holds the name followed by '(' (words starting with '*' skipped).
bool LineCallsName(const char* text, const std::string& name) {
    for (const char* p = std::strstr(text, name.c_str()); p != nullptr; p = std::strstr(p + 1, name.c_str())) {
        // A match inside a longer word does not count: "reopen(" is no call of "open".
        if (p > text && (EngIsIdentChar(static_cast<uint8_t>(p[-1])) || p[-1] == '*')) continue;
        const char* q = p + name.size();
        while (*q == ' ' || *q == '\t') ++q;
        if (*q == '(') return true;
    }
    return false;
}

// The file and line of a name: where a line starts at its address, else the
// line of its declaration found by searching back from the next line start.
int NamePosition(const std::string& name, uint32_t& line) {
    // An empty name keeps the current pc, so "+5" means five lines past the current position.
    uint32_t address = ExprCurrentPc();
    if (!name.empty() && !SymLookupAddress(name, address)) return 1;
    uint16_t found = 0;
    if (const char* file = SymAddressToLine(address, found)) {
        SetFile(file);
        line = found & 0x7FFF;
        return 0;
    }
    uint32_t module = 0, record = 0;
    // Relies on the SymAddressToLine call above, which remembers the nearest following line start
    // when it finds none at the address.
    if (!SymNearestFollowingLine(module, record)) return 1;
    const SourceModule* m = SymModuleRecord(module);
    const LineRecord* r = m ? SymLineRecord(*m, record) : nullptr;
    if (r == nullptr) return 1;
    char file[kSrcPathBytes];
    SymNameText(m->name, std::span<char>(file, sizeof file));
    const uint16_t mode = g_srcOutputMode;
    // In this mode SrcShowLine only fills g_srcLine and prints nothing. The mode is global, so it
    // is put back after the loop whether or not the name was found.
    g_srcOutputMode = kSrcFetch;
    int result = 1;
    for (uint32_t n = r->line, k = 0; n >= 1 && k < kNameSearchLines; --n, ++k) {
        if (SrcShowLine(file, n) == 1 && LineCallsName(g_srcLine, name)) {
            SetFile(file);
            line = n;
            result = 0;
            break;
        }
    }
    g_srcOutputMode = mode;
    return result;
}

}  // namespace

int SrcParsePosition(const char*& cursor, uint32_t& line) {
    const char* p = cursor;
    line = 0;
    if (*p == ':') return 1;
    // file:line ("::" belongs to a name).
    for (const char* q = p; *q != 0 && *q != ' ' && *q != '\t' && *q != ','; ++q) {
        // Passes over both colons, so "A::b:12" splits at the last one.
        if (q[0] == ':' && q[1] == ':') {
            ++q;
            continue;
        }
        if (*q == ':') {
            const std::string file(p, static_cast<std::size_t>(q - p));
            // Refused here because SetFile would silently cut the name.
            if (file.size() >= kSrcPathBytes) return 1;
            SetFile(file.c_str());
            const char* n = q + 1;
            line = ReadDecimal(n);
            cursor = n;
            return 0;
        }
    }
    if (EngIsDigit(static_cast<uint8_t>(*p))) {
        SetFile(g_srcCurrentFile);
        line = ReadDecimal(p);
        cursor = p;
        return 0;
    }
    const char* end = p;
    while (!IsOperator(*end)) ++end;
    if (NamePosition(std::string(p, static_cast<std::size_t>(end - p)), line) != 0) return 1;
    p = end;
    if (*p == '+' || *p == '-') {
        const bool minus = *p++ == '-';
        if (!EngIsDigit(static_cast<uint8_t>(*p))) return 1;
        const uint32_t n = ReadDecimal(p);
        line = minus ? (line > n ? line - n : 1) : line + n;
    } else if (*p != 0 && *p != ' ' && *p != '\t' && *p != ',') {
        return 1;
    }
    // The cursor moves only on success, so after a 1 the caller still has the start of the text.
    cursor = p;
    return 0;
}

// Returns 1 only when name was rewritten. With "/src" set, "a.c" becomes "/src/a.c", which needs a
// capacity of 9; a result that does not fit leaves name unchanged.
int SrcApplyWorkDir(char* name, std::size_t capacity) {
    const bool absolute =
        (EngIsIdentChar(static_cast<uint8_t>(name[0])) && name[1] == ':') || name[0] == '\\' || name[0] == '/';
    if (g_workDir[0] == 0 || absolute || name[0] == '.') return 0;
    const std::string joined = std::string(g_workDir) + "/" + name;
    if (joined.size() >= capacity) return 0;
    std::memcpy(name, joined.c_str(), joined.size() + 1);
    return 1;
}

void SrcSetWorkDir(const char* directory) {
    char kept[kSrcPathBytes];
    if (getcwd(kept, sizeof kept) == nullptr) return;
    // Entering the directory lets getcwd give its absolute path. The whole process is moved
    // meanwhile, hence the return to kept. If chdir fails, the old setting stays.
    if (chdir(directory) == 0) {
        if (getcwd(g_workDir, sizeof g_workDir) == nullptr) g_workDir[0] = 0;
        if (chdir(kept) != 0) return;
    }
}

const char* SrcWorkDir() { return g_workDir; }

// Stores the text as given, without looking at the disk. An empty directory switches the prefixing
// off.
bool SrcKeepWorkDir(std::string_view directory) {
    if (directory.size() >= sizeof g_workDir || directory.find('\0') != std::string_view::npos) return false;
    directory.copy(g_workDir, directory.size());
    g_workDir[directory.size()] = 0;
    return true;
}
