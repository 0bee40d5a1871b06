/*
 * Writes the protocol log and the error log as time-stamped text. The protocol log stays open in
 * g_link.logFile from LvdOpenLog to LvdCloseLog, and its writers do nothing while that pointer is
 * null. Byte and API lines share the last direction, kind and byte count in g_link, which decide
 * where a new line starts. The error log is opened and closed for each line instead. LvdLogFailure
 * names the API call from the latest BEGIN line, so that line must be logged first.
 */
#include "target/link_log.h"

#include "target/link_state.h"
#include "platform/host.h"

#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

struct Stamp {
    unsigned year, month, day, hour, minute, second, millisecond;
};

// All fields come from one clock reading, so the milliseconds always belong to the second shown.
Stamp Now() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    return {static_cast<unsigned>(local.tm_year + 1900), static_cast<unsigned>(local.tm_mon + 1),
            static_cast<unsigned>(local.tm_mday),        static_cast<unsigned>(local.tm_hour),
            static_cast<unsigned>(local.tm_min),         static_cast<unsigned>(local.tm_sec),
            static_cast<unsigned>(ts.tv_nsec / 1000000)};
}

// Opens a log file without following a symbolic link planted in its place.
std::FILE* OpenNoFollow(const char* name, int mode_flags, const char* mode) {
    const int fd = HostOpenWithFlags(name, O_WRONLY | O_CREAT | mode_flags);
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, mode);
    if (!file) ::close(fd);
    return file;
}

// Creates the protocol log afresh, unless another debugger started in this
// directory has it open: its lock is held as long as the log is open, and a
// second debugger would otherwise cut the first one's record short.
std::FILE* CreateProtocolLog() {
    const int fd = HostOpenWithFlags(kProtocolLogName, O_WRONLY | O_CREAT);
    if (fd < 0) return nullptr;
    // The lock comes before the cut, and the open leaves out O_TRUNC, which would empty the other
    // debugger's log before the lock could be tested. LOCK_NB makes a held lock fail at once
    // instead of waiting.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "w");
    if (!file) ::close(fd);
    return file;
}

// The line break comes first, which ends a row of bytes still open in the protocol log. Values are
// hexadecimal: 17 appears as 00000011.
void WriteStampedLine(std::FILE* file, const char* label, const char* name, const char* text, uint32_t value) {
    const Stamp s = Now();
    std::fprintf(file, "\n%02u:%02u:%02u.%03u: ", s.hour, s.minute, s.second, s.millisecond);
    std::fprintf(file, "%s %s %s - %08X", label, name, text, value);
}

const char* LabelText(int label) {
    switch (label) {
        case kLogBegin: return "BEGIN {";
        case kLogInfo: return "  INFO ";
        default: return "} END  ";
    }
}

}  // namespace

void LvdOpenLog(uint32_t port_code, uint32_t speed, const char* product, const char* version) {
    // An open log still holds its lock, and a second open of the same file would be refused by it
    // even within this process.
    LvdCloseLog();
    // 0 is neither direction (10 or 20), so the first byte starts a stamped line.
    g_link.lastDirection = 0;
    g_link.lastKind = 0;
    g_link.lineBytes = 0;
    std::FILE* file = CreateProtocolLog();
    if (!file) return;
    const Stamp s = Now();
    std::fprintf(file, "# %s  Ver %s\n# Logging file\n#\n", product, version);
    std::fprintf(file, "#   DATE: %04u/%02u/%02u", s.year, s.month, s.day);
    std::fprintf(file, "  TIME: %02u:%02u:%02u.%03u\n", s.hour, s.minute, s.second, s.millisecond);
    // The speed is in units of 100 bit/s: 96 is printed as 9600.
    if (port_code >= 1 && port_code <= 8)
        std::fprintf(file, "#   PORT: COM%d - %d\n", static_cast<int>(port_code), static_cast<int>(speed * 100));
    else
        std::fprintf(file, "#   PORT: BUS    \n");
    std::fprintf(file, "#\n");
    // With logging off the pointer stays null, so switching protocolLog on later has no effect
    // until the next LvdOpenLog.
    if (!g_link.protocolLog) {
        std::fprintf(file, "\n# Don't Logging\n");
        std::fclose(file);
        return;
    }
    std::fflush(file);
    g_link.logFile = file;
}

void LvdLogByte(uint32_t direction, uint32_t kind, uint8_t byte, int result) {
    std::FILE* file = g_link.logFile;
    if (!file) return;
    if (direction != g_link.lastDirection || kind != g_link.lastKind || result != 0) {
        const Stamp s = Now();
        const char kind_letter = kind == kLogCommand ? 'C' : kind == kLogData ? 'D' : 'R';
        std::fprintf(file, "\n%02u:%02u:%02u.%03u: ", s.hour, s.minute, s.second, s.millisecond);
        std::fprintf(file, "%s(%c-%c) %02X ", direction == kLogSent ? "SND" : "RCV", result ? 'F' : 'T', kind_letter,
                     byte);
        g_link.lineBytes = 1;
    } else if (g_link.lineBytes >= 25) {
        const Stamp s = Now();
        std::fprintf(file, "\n%02u:%02u:%02u.%03u:          %02X ", s.hour, s.minute, s.second, s.millisecond, byte);
        g_link.lineBytes = 1;
    } else {
        std::fprintf(file, "%02X ", byte);
        ++g_link.lineBytes;
    }
    // A failed byte stands on a line of its own: the next byte begins a new one.
    g_link.lastDirection = result ? 0 : direction;
    g_link.lastKind = kind;
    std::fflush(file);
}

void LvdLogApi(int label, const char* name, const char* text, uint32_t value) {
    // Stored before the file test, because the error log needs the name even when no protocol log
    // is open. Names are cut to 39 characters, colon included.
    if (label == kLogBegin) std::snprintf(g_link.apiName.data(), g_link.apiName.size(), "%s:", name);
    std::FILE* file = g_link.logFile;
    if (!file) return;
    WriteStampedLine(file, LabelText(label), name, text, value);
    // Bytes after an API line begin a stamped line of their own.
    g_link.lastDirection = 0;
    std::fflush(file);
}

void LvdLogError(int label, const char* name, const char* text, uint32_t value) {
    if (!g_link.errorLog) return;
    std::FILE* file = OpenNoFollow(kErrorLogName, O_APPEND, "a");
    if (!file) return;
    WriteStampedLine(file, LabelText(label), name, text, value);
    std::fclose(file);
}

void LvdDeleteErrorLog() { ::unlink(kErrorLogName); }

void LvdCloseLog() {
    if (!g_link.logFile) return;
    std::fprintf(g_link.logFile, "\n\n# End of Logging\n");
    std::fclose(g_link.logFile);
    g_link.logFile = nullptr;
}

const char* LvdCurrentApi() { return g_link.apiName.data(); }

// Tick counts are cut to their low 32 bits, so E_TIME minus B_TIME must be taken modulo 2^32 when
// they wrap in between.
void LvdLogFailure(const char* primitive, int code, uint32_t timeout_ms, uint64_t before_ms, uint64_t after_ms,
                   const char* end_name, const char* end_text, uint32_t end_value) {
    LvdLogError(kLogBegin, LvdCurrentApi(), primitive, static_cast<uint32_t>(code));
    LvdLogError(kLogInfo, LvdCurrentApi(), "B_TIME  ", static_cast<uint32_t>(before_ms));
    LvdLogError(kLogInfo, LvdCurrentApi(), "D_TIME  ", timeout_ms);
    LvdLogError(kLogInfo, LvdCurrentApi(), "E_TIME  ", static_cast<uint32_t>(after_ms));
    LvdLogError(kLogEnd, end_name, end_text, end_value);
}
