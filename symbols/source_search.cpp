// Finding a source file: the module directory, the name as given, then every
// directory of the search path, with a small cache of where names were found.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/char_tests.h"
#include "engine/options.h"
#include "platform/cp932.h"
#include "symbols/source_files.h"
#include "symbols/source_modules.h"

extern char** environ;

namespace {

struct SourceFileSlot {
    const char* nameInPath = nullptr;  // null: free
    char path[kSrcPathBytes] = {};
    uint32_t uses = 0;
    bool notFound = false;
};

constexpr int kSlots = 8;
// Both written by SrcOpenFile as it finds files and SrcForgetFoundFiles.
SourceFileSlot g_slots[kSlots];
uint32_t g_slotStart = 0;
char g_moduleDirectory[kSrcPathBytes] = {};

const char* g_searchCursor = nullptr;

bool HasDrive(const char* name) { return EngIsIdentChar(static_cast<uint8_t>(name[0])) && name[1] == ':'; }

// Opens a host path, looking each component up without regard to case when
// it does not exist as written.
int OpenCaseInsensitive(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0 || path.empty()) return fd;
    std::string resolved = path[0] == '/' ? "/" : "";
    std::size_t pos = path[0] == '/' ? 1 : 0;
    while (pos <= path.size()) {
        std::size_t next = path.find('/', pos);
        if (next == std::string::npos) next = path.size();
        const std::string part = path.substr(pos, next - pos);
        pos = next + 1;
        if (part.empty()) continue;
        const std::string dir = resolved.empty() ? "." : resolved;
        std::string match = part;
        if (DIR* d = opendir(dir.c_str())) {
            // Bounded by the directory's entries; an exact match wins.
            bool exact = false;
            while (dirent* e = readdir(d)) {
                if (std::strcmp(e->d_name, part.c_str()) == 0) {
                    exact = true;
                    break;
                }
                if (strcasecmp(e->d_name, part.c_str()) == 0) match = e->d_name;
            }
            if (exact) match = part;
            closedir(d);
        }
        if (!resolved.empty() && resolved.back() != '/') resolved += '/';
        resolved += match;
    }
    return open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
}

// A directory of the search path ends in a separator (a double-byte
// character whose second byte is '\' is none).
void EndWithSeparator(char* dir) {
    const std::size_t n = std::strlen(dir);
    if (n > 0 && !SrcEndsWithSeparator(dir) && n + 1 < kSrcPathBytes) {
        dir[n] = '\\';
        dir[n + 1] = 0;
    }
}

int TryJoined(const char* dir, const char* name) {
    char path[kSrcPathBytes];
    if (std::strlen(dir) + std::strlen(name) >= sizeof path) return -1;
    std::strcpy(path, dir);
    EndWithSeparator(path);
    if (std::strlen(path) + std::strlen(name) >= sizeof path) return -1;
    std::strcat(path, name);
    return SrcHostOpen(path);
}

}  // namespace

int SrcHostOpen(const char* name) {
    if (std::strlen(name) >= kSrcPathBytes) return -1;
    if (HasDrive(name)) name += 2;
    std::string path;
    for (const char* p = name; *p != 0; ++p) {
        if (Cp932IsLeadByte(static_cast<uint8_t>(*p)) && p[1] != 0) {
            path += p[0];
            path += p[1];
            ++p;
            continue;
        }
        path += *p == '\\' ? '/' : *p;
    }
    if (path.empty()) return -1;
    // The host names its files in UTF-8; a name that is UTF-8 already (as a
    // compiler on this host writes it) is taken as it stands.
    const std::string host = Cp932ToUtf8(path);
    const int fd = OpenCaseInsensitive(host);
    return fd >= 0 || host == path ? fd : OpenCaseInsensitive(path);
}

const char* SrcGetEnv(const char* name) {
    if (strcasecmp(name, "VDSRC") == 0 && g_engineOptions.sourcePathSet) return g_engineOptions.sourcePath.c_str();
    const std::size_t n = std::strlen(name);
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        if (strncasecmp(*e, name, n) != 0 || (*e)[n] != '=') continue;
        const char* value = *e + n + 1;
        while (*value != 0 && static_cast<uint8_t>(*value) <= ' ') ++value;
        // The host's environment is UTF-8; the engine's paths are code page 932.
        static std::string engineText;
        engineText = Utf8ToCp932(value);
        return engineText.c_str();
    }
    return nullptr;
}

void SrcBeginSearchPath(const char* variable) { g_searchCursor = SrcGetEnv(variable); }

// Directories are separated by ';', ':' (the host's own separator) or line
// ends; a single letter before ':' is a drive letter, not a directory.
const char* SrcNextSearchDir(char* buffer) {
    buffer[0] = 0;
    while (g_searchCursor != nullptr && *g_searchCursor != 0) {
        std::size_t n = 0;
        const char* p = g_searchCursor;
        while (*p != 0 && *p != ';' && *p != '\r' && *p != '\n') {
            if (*p == ':' && !(n == 1 && EngIsIdentChar(static_cast<uint8_t>(buffer[0])))) break;
            if (n + 2 < kSrcPathBytes) buffer[n++] = *p;
            ++p;
        }
        buffer[n] = 0;
        g_searchCursor = *p != 0 ? p + 1 : p;
        if (n == 0) continue;
        EndWithSeparator(buffer);
        return buffer;
    }
    g_searchCursor = nullptr;
    return nullptr;
}

void SrcForgetFoundFiles() {
    for (SourceFileSlot& slot : g_slots) slot = {};
    g_slotStart = 0;
}

void SrcSetModuleDirectory(const char* directory) {
    std::strncpy(g_moduleDirectory, directory, sizeof g_moduleDirectory - 1);
    g_moduleDirectory[sizeof g_moduleDirectory - 1] = 0;
}

int SrcOpenFile(const char* name) {
    SrcCloseFiles();
    int reuse = -1;
    for (int i = 0; i < kSlots; ++i) {
        SourceFileSlot& slot = g_slots[(g_slotStart + static_cast<uint32_t>(i)) % kSlots];
        const int index = static_cast<int>((g_slotStart + static_cast<uint32_t>(i)) % kSlots);
        if (slot.nameInPath != nullptr && std::strcmp(slot.nameInPath, name) == 0) {
            if (slot.notFound) return -1;
            const int fd = SrcHostOpen(slot.path);
            if (fd >= 0) {
                ++slot.uses;
                return fd;
            }
            slot = {};
        }
        if (reuse < 0 ||
            (g_slots[reuse].nameInPath != nullptr && (slot.nameInPath == nullptr || slot.uses < g_slots[reuse].uses)))
            reuse = index;
    }
    g_slotStart = (g_slotStart + 1) % kSlots;

    const int direct =
        g_moduleDirectory[0] != 0 && !HasDrive(name) ? TryJoined(g_moduleDirectory, name) : SrcHostOpen(name);
    if (direct >= 0) return direct;
    const char* searched = g_engineOptions.shortModuleNames != 0 ? SrcPathTail(name).data() : name;
    SourceFileSlot& slot = g_slots[reuse];
    slot = {};
    char dir[kSrcPathBytes];
    SrcBeginSearchPath("VDSRC");
    while (SrcNextSearchDir(dir) != nullptr) {
        const int fd = TryJoined(dir, searched);
        if (fd < 0) continue;
        std::snprintf(slot.path, sizeof slot.path, "%s%s", dir, searched);
        slot.nameInPath = slot.path + std::strlen(dir);
        slot.uses = 1;
        return fd;
    }
    std::snprintf(slot.path, sizeof slot.path, "%s", name);
    slot.nameInPath = slot.path;
    slot.notFound = true;
    return -1;
}
