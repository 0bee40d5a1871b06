// Opening, closing and reconnecting the board, error texts, the monitor's
// text commands, the environment and the trace calls this board lacks.
#include "target/board_api.h"

#include "target/board_call.h"
#include "target/link_log.h"
#include "target/link_state.h"
#include "target/monitor_protocol.h"
#include "target/soft_breaks.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// NbxCommand takes a text that begins with this byte as a keyword command. The cast keeps both
// sides of the comparison char, so it matches whether char is signed or not.
constexpr char kTextCommand = static_cast<char>(0xFC);
constexpr size_t kKeywordMax = 15;

// Copies text into out, cut to fit, always terminated; returns the length copied.
int CopyText(std::span<char> out, const char* text) {
    // An empty span has no room even for the terminator, and the cap below would come out as -1.
    if (out.empty()) return 0;
    const int n = std::snprintf(out.data(), out.size(), "%s", text);
    // snprintf returns the length the whole text needed, not what was written: 200 characters into
    // a 160-byte buffer give 200, which is capped to 159.
    return n < 0 ? 0 : std::min(n, static_cast<int>(out.size()) - 1);
}

// The comparison is exact, so it relies on NbxCommand having upper-cased the keyword. A word that
// matches no entry changes nothing.
void RunTextCommand(const char* keyword) {
    if (std::strcmp(keyword, LvdLinkTableEntry(0)) == 0) {  // LOGOFF
        LvdCloseLog();
        g_link.protocolLog = 0;
    } else if (std::strcmp(keyword, LvdLinkTableEntry(1)) == 0) {  // LOGON
        // Closing first lets LOGON be repeated while a log is already open.
        LvdCloseLog();
        g_link.protocolLog = 1;
        LvdOpenLog(g_link.portCode, g_link.speed, g_link.product, g_link.version);
    } else if (std::strcmp(keyword, LvdLinkTableEntry(2)) == 0) {  // ERROFF
        g_link.errorLog = 0;
    } else if (std::strcmp(keyword, LvdLinkTableEntry(3)) == 0) {  // ERRON
        g_link.errorLog = 1;
    }
}

// A run that never stopped (a hung step, a lost link) left its traps in the
// program's code; once the link is back they are taken out before the table forgets them.
void TakeOutTraps() {
    // lastError tells whether the link is usable: with an error pending, no removal is tried.
    if (g_link.trapsArmed && !g_link.lastError) LvdRemoveBreaks();
}

// Refused() is not asked, so the result is 0 even while a link error is pending or the target
// runs.
int TrailingInfoCall(const char* name) {
    BoardCall call(name, "status", g_link.runStatus);
    call.Info("??????", 0);
    return call.End(0);
}

}  // namespace

void LvdSetLogProduct(const char* product, const char* version) {
    g_link.product = product;
    g_link.version = version;
}

BoardHandle NbxOpen(NbxOpenRecord& record) {
    // Opened before the BoardCall is built, because its constructor already writes the BEGIN line.
    LvdOpenLog(g_link.portCode, g_link.speed, g_link.product, g_link.version);
    BoardCall call("NbxOpen()", "ComDev", g_link.portCode);
    // Zero does not switch back to the other language; it leaves the present choice alone.
    if (record.language) g_link.japanese = 1;
    // With the driver already open, the call connects nothing and just returns the handle again.
    if (!g_link.driverOpen) {
        if (g_link.portCode == 0) g_link.portCode = 1;
        if (const int rc = LvdDriver().Open(g_link.portCode, g_link.speed)) {
            record.error_code = static_cast<uint16_t>(rc);
            call.End(rc);
            return 0;
        }
        g_link.driverOpen = 1;
        g_link.freshDriver = 1;
        if (LvdConnect(true, false)) {
            record.error_code = static_cast<uint16_t>(g_link.lastError);
            call.End(g_link.lastError);
            return 0;
        }
        // Tells NbxInit that it can skip its own reconnect.
        g_link.justConnected = 1;
    }
    call.End(g_link.lastError);
    return 1;
}

int NbxClose(BoardHandle) {
    BoardCall call("NbxClose()", "openflag", g_link.driverOpen);
    if (g_link.driverOpen) {
        // Must go out while the driver is still open, hence before Drain and Close.
        LvdSndCommand('{');
        // The byte leaves before the line closes; nothing else needs waiting for.
        LvdDriver().Drain();
        LvdDriver().Close();
        g_link.driverOpen = 0;
    }
    call.End(0);
    // The log closes last, after End() has written this call's END line.
    LvdCloseLog();
    return 0;
}

int NbxGetErrorString(BoardHandle, int code, std::span<char> text) {
    BoardCall call("NbxGetErrorString()", "lvderr", static_cast<uint32_t>(code));
    // Stop causes are first turned into text codes, so everything below works with the mapped
    // code. 173 and 179 share one text; 175 and 178 pass through unchanged.
    switch (code) {
        case 172: code = kLinkTextHwBreak; break;
        case 173:
        case 179: code = kLinkTextForceBreak; break;
        case 174: code = kLinkTextSwBreak; break;
        case 176: code = kLinkTextUnknownException; break;
        case 177: code = kLinkTextExceptionTrap; break;
        default: break;
    }
    char line[160];
    if (const char* known = LvdErrorText(code, g_link.japanese != 0)) {
        // For these two the line also carries the ECR value from the register image, as eight hex
        // digits.
        if (code == kLinkTextExceptionTrap || code == kLinkTextUnknownException)
            std::snprintf(line, sizeof line, "%s code=%08X", known, g_link.sysreg[kEcr].value);
        else
            std::snprintf(line, sizeof line, "%s", known);
    } else {
        std::snprintf(line, sizeof line, "UnKnown error.(%d)", code);
    }
    CopyText(text, line);
    // Codes from 1 to kLinkSequenceFailed, and codes without a text, also go to the error log, as
    // a begin, an info and an end entry.
    if ((code >= 1 && code <= kLinkSequenceFailed) || !LvdErrorText(code, false)) {
        LvdLogError(kLogBegin, LvdCurrentApi(), "NbxGetErrorString()", static_cast<uint32_t>(code));
        LvdLogError(kLogInfo, LvdCurrentApi(), line, static_cast<uint32_t>(code));
        LvdLogError(kLogEnd, "NbxGetErrorString()", "noo", static_cast<uint32_t>(code));
    }
    return call.End(0);
}

// The span is both the request and the reply. A non-zero result with an empty text is an error
// code, since a reply of non-zero length leaves a first character other than 0.
int NbxCommand(BoardHandle, std::span<char> text) {
    BoardCall call("NbxCommand()", "command", text.empty() ? 0u : static_cast<uint8_t>(text[0]));
    if (text.empty()) return call.End(0);
    if (call.Refused()) {
        text[0] = 0;
        return call.result();
    }
    int length = 0;
    if (text[0] == '\r') {
        length = CopyText(text, g_link.romInfo.data());
    } else {
        if (text[0] == kTextCommand) {
            char keyword[kKeywordMax + 1] = {};
            // The request need not be terminated: the span's size bounds the scan too. 0xFC
            // followed by "logon" and a CR yields "LOGON"; a longer word is cut at 15 characters,
            // and the zeroed array supplies the terminator.
            for (size_t i = 0; i < kKeywordMax && i + 1 < text.size(); ++i) {
                // toupper is defined only for unsigned char values and EOF, so a negative char
                // must not reach it.
                const auto c = static_cast<unsigned char>(text[i + 1]);
                if (c == 0 || c == '\r' || c == '\n' || c == ' ') break;
                keyword[i] = static_cast<char>(std::toupper(c));
            }
            RunTextCommand(keyword);
        }
        // Keyword commands and unknown texts have no reply: the text is emptied and the length
        // stays 0.
        text[0] = 0;
    }
    LvdLogApi(kLogInfo, "INFO        ", text.data(), static_cast<uint32_t>(length));
    call.End(length);
    return length;
}

int NbxReset(BoardHandle) {
    BoardCall call("NbxReset()", "lvderr", static_cast<uint32_t>(g_link.lastError));
    LvdSndCommand('{');
    LvdConnect(false);
    TakeOutTraps();
    // Just the step trap is dropped from the table here, where NbxInit clears the whole table. It
    // comes after TakeOutTraps, which still needs the table complete.
    LvdRemoveBreak(0, kTrapStep);
    LvdResetRegisters();
    return call.End(g_link.lastError);
}

int NbxInit(BoardHandle) {
    BoardCall call("NbxInit()", "lvderr", static_cast<uint32_t>(g_link.lastError));
    // The first call leaves the link, the break table and the registers as they are.
    if (!g_link.initialisedOnce) {
        LvdDeleteErrorLog();
        g_link.initialisedOnce = 1;
        return call.End(g_link.lastError);
    }
    // Straight after the open the board is synchronised and checked already.
    if (!g_link.justConnected) {
        LvdSndCommand('{');
        LvdConnect(true);
    }
    TakeOutTraps();
    LvdClearBreakTable();
    LvdResetRegisters();
    return call.End(g_link.lastError);
}

// The answer comes from constants without asking the board, so it needs no refusal check.
int NbxGetEnv(BoardHandle, NbxEnvRecord& env, std::span<uint8_t, kBoardEnvDataSize> data) {
    BoardCall call("NbxGetEnv()", "id", kBoardCpuCode);
    std::fill(data.begin(), data.end(), 0);
    env = {0, 0, kBoardCpuCode};
    return call.End(0);
}

int NbxSetEnv(BoardHandle, std::span<const uint8_t>) { return TrailingInfoCall("NbxSetEnv()"); }

int NbxTrace(BoardHandle, uint32_t) { return TrailingInfoCall("NbxTrace()"); }
int NbxOpenTraceEx(BoardHandle, std::span<uint8_t>) { return TrailingInfoCall("NbxOpenTraceEx()"); }
int NbxReadTraceEx(BoardHandle, std::span<uint8_t>) { return TrailingInfoCall("NbxReadTraceEx()"); }
