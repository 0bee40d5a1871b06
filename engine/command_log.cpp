/*
 * Copies console characters into a log file, one byte at a time. Opening a log puts a writer in
 * g_log and MacLogChar into the console routing; closing takes both out again, so characters
 * arrive only while a file is open. The writer turns line feeds into CR LF and drops other control
 * characters, and a failed write closes the log before the command is aborted. MacOpenLog writes
 * the closing Ctrl-Z when it replaces an open log.
 */
#include "engine/command_log.h"

#include <optional>

#include "engine/command_loop.h"
#include "engine/console_routing.h"
#include "engine/macro_statements.h"
#include "engine/retmain.h"
#include "platform/cp932.h"
#include "platform/host.h"
#include "resources/message_ids.h"

namespace {

std::optional<LogWriter> g_log;

void Detach() {
    g_log.reset();
    g_consoleRouting.commandLog = nullptr;
}

// '>>': continue the text over the closing Ctrl-Z; a file that does not end
// in one keeps all its bytes and the log goes on behind them.
int OpenForAppend(const char* name) {
    const int handle = HostOpenFile(name, kOpenReadWrite);
    if (handle < 0) return HostCreateFile(name);
    const int32_t size = HostSeekFile(handle, 0, 2);
    if (size > 0) {
        uint8_t last = 0;
        HostSeekFile(handle, size - 1, 0);
        if (HostReadFile(handle, &last, 1) == 1 && last == kCtrlZ)
            HostSeekFile(handle, size - 1, 0);
        else
            HostSeekFile(handle, 0, 2);
    }
    return handle;
}

}  // namespace

bool LogWriter::Byte(uint8_t b) { return HostWriteFile(handle_, &b, 1) == 1; }

bool LogWriter::Put(int c) {
    const auto b = static_cast<uint8_t>(c);
    // A second byte can itself lie in the lead range, as in 0x81 0x81, so it is written without
    // being tested.
    if (leadPending_) {
        leadPending_ = false;
        return Byte(b);
    }
    if (Cp932IsLeadByte(b)) {
        leadPending_ = true;
        return Byte(b);
    }
    if (b == '\n') return Byte('\r') && Byte('\n');
    // Steps back one byte so that the next character overwrites it; at the start of the file
    // nothing moves.
    if (b == '\b') {
        if (HostSeekFile(handle_, 0, 1) > 0) HostSeekFile(handle_, -1, 1);
        return true;
    }
    if (b < ' ' && b != '\t') return true;
    return Byte(b);
}

bool LogWriter::PutText(const char* text) {
    for (; *text; ++text) {
        if (!Put(static_cast<unsigned char>(*text))) return false;
    }
    return true;
}

bool MacLogIsOpen() { return g_log.has_value(); }

void MacCloseLog() {
    if (g_log) HostCloseFile(g_log->Handle());
    Detach();
}

void MacLogChar(int c) {
    if (g_log && !g_log->Put(c)) {
        MacCloseLog();
        EngAbort(kMsgDiskFull);
    }
}

void MacOpenLog(bool append) {
    // The open log ends before the new name is looked at, so an unusable name leaves no log open.
    if (g_log) {
        const uint8_t end = kCtrlZ;
        HostWriteFile(g_log->Handle(), &end, 1);
        MacCloseLog();
    }
    char name[kFileNameMax];
    if (!MacFileNameFrom(g_arguments.arg[0], name, sizeof name)) return;
    const int handle = append ? OpenForAppend(name) : HostCreateFile(name);
    if (handle < 0) EngAbort(kMsgCannotCreate);
    g_log.emplace(handle);
    g_consoleRouting.commandLog = MacLogChar;
}
