/*
 * Turns a DOS-style module name into a path on the host and brings the file's bytes into memory in
 * one piece. LdFileExists and LdReadLoadFile both go through LdHostPath, so the check and the read
 * look a name up in the same way. LdHostPath tries the converted name as it stands and searches
 * the directories through FindEntry only when that fails.
 */
#include "loader/load_file.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <memory>

#include "platform/cp932.h"

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Only ASCII letters are folded; bytes from 0x80 up, which belong to longer UTF-8 characters, must
// be equal. Both strings have to end together, so "AB" does not match "abc".
bool SameIgnoringCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y && !(x < 0x80 && y < 0x80 && std::tolower(x) == std::tolower(y))) return false;
    }
    return i == a.size() && b[i] == 0;
}

// The entry of `dir` whose name matches `part` without regard to case, or empty.
std::string FindEntry(const std::string& dir, const std::string& part) {
    const std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.empty() ? "." : dir.c_str()), ::closedir);
    if (!d) return {};
    while (const dirent* e = ::readdir(d.get())) {
        if (SameIgnoringCase(part, e->d_name)) return e->d_name;
    }
    return {};
}

}  // namespace

std::string LdHostPath(const std::string& name) {
    // In the UTF-8 form a '\' is never the second byte of a character.
    std::string path = Cp932ToUtf8(name);
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) path.erase(0, 2);
    if (path.empty() || Exists(path)) return path;
    // built holds the real names found so far and ends in '/' before the next part is added; for a
    // relative name it starts empty, which FindEntry takes as the current directory. With only
    // /work/a.abs on disk, "C:\WORK\A.ABS" becomes /WORK/A.ABS, then /work/, then /work/a.abs.
    std::string built = path[0] == '/' ? "/" : "";
    std::size_t at = path[0] == '/' ? 1 : 0;
    while (at <= path.size()) {
        std::size_t slash = path.find('/', at);
        if (slash == std::string::npos) slash = path.size();
        const std::string part = path.substr(at, slash - at);
        if (!part.empty()) {
            std::string next = built + part;
            if (!Exists(next)) {
                const std::string found = FindEntry(built, part);
                if (found.empty()) return path;
                next = built + found;
            }
            built = next;
            if (slash < path.size()) built += '/';
        }
        at = slash + 1;
    }
    return built;
}

bool LdFileExists(const std::string& name) {
    std::FILE* f = std::fopen(LdHostPath(name).c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

std::int16_t LdReadLoadFile(const std::string& name, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(LdHostPath(name).c_str(), "rb"), std::fclose);
    if (!f) return -7;
    struct stat st;
    // fopen can succeed on a directory, so what is not a regular file is turned away here.
    if (::fstat(::fileno(f.get()), &st) != 0 || !S_ISREG(st.st_mode)) return -7;
    if (static_cast<std::uint64_t>(st.st_size) > kLdMaxLoadFileBytes) return -2;
    bytes.resize(static_cast<std::size_t>(st.st_size));
    if (std::fread(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) {
        bytes.clear();
        return 2;
    }
    return 0;
}
