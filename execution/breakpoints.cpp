/*
 * Holds the break-point table and keeps the board's user breaks in step with it. BP scans its
 * arguments, stores a command text if there is one, sets the break on the board and then appends
 * the record; BE, BD and BC take the enabled breaks off the board, change the states and put the
 * enabled ones back. After a stop, the hit test counts passes and leaves the number whose command
 * text can then be fetched. Command texts and the saved list live in the string pool and the table
 * holds only handles, so a reset of the symbol store has to copy them out and store them again.
 */
#include "execution/breakpoints.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/command_cursor.h"
#include "engine/error_words.h"
#include "engine/line_buffer.h"
#include "engine/format.h"
#include "engine/messages.h"
#include "engine/page_prompt.h"
#include "engine/retmain.h"
#include "engine/scanners.h"
#include "engine/request.h"
#include "execution/board_wrappers.h"
#include "execution/code_view.h"
#include "execution/code_symbols.h"
#include "execution/run_words.h"
#include "execution/stop_decoding.h"
#include "execution/syscall_service.h"
#include "store/string_pool.h"
#include "store/reset_keepers.h"
#include "execution/target_memory.h"
#include "platform/check.h"
#include "platform/fresh_words.h"
#include "target/link_state.h"
#include "target/soft_breaks.h"

BreakTable g_breaks;

namespace {

// While BL replays its lines, the break window is asked once at its end.
bool g_replaying = false;

void FreshBreakWords() {
    g_breaks = {};
    g_replaying = false;
}
// The constant exists for its initialiser, which registers FreshBreakWords during static
// initialisation.
const bool kFreshAdded = AddFreshWords(FreshBreakWords);

// Callers go on without testing a result, so they rely on EngAbort not returning.
void RefuseWhileRunning() {
    if (RunTargetRunning()) EngAbort(kMsgTargetRunning);
}

// The code pane's break marks follow the table, and the break window is asked.
void AskBreakWindowRefresh(uint32_t arg) {
    if (g_replaying) return;
    ConRedrawCode();
    g_engineRequest.param1 = arg;
    EngPostRequest(kRequestRefreshBreaks);
}

// Reads into a string of the largest entry size and cuts it to the length copied. Handle 0 gives
// an empty text, so callers can print a record's command without asking whether it has one.
std::string PoolText(uint32_t handle) {
    if (handle == 0) return {};
    std::string text(kSymPoolEntryMax, '\0');
    text.resize(SymPoolCopy(handle, std::span(reinterpret_cast<uint8_t*>(text.data()), text.size())));
    return text;
}

void SetTextsAside();
void TakeTextsBack();

uint32_t StoreText(const std::string& text) {
    // The function-local static registers the reset keeper once, at the first store; before that
    // this code has put no text in the pool that a reset could lose.
    static const bool keeperAdded = SymAddResetKeeper({SetTextsAside, TakeTextsBack});
    (void)keeperAdded;
    return SymStoreText(static_cast<uint32_t>(text.size()), reinterpret_cast<const uint8_t*>(text.data()));
}

void LeaveIfError() {
    if (g_engineError) EngJumpRetmain();
}

// Reads "address[,count[,command]]" at the command cursor and sets or deletes
// the break point. The count is decimal, as BS writes it.
void SetFromArguments() {
    // Examples: "1000" gives count 1, "1000,3" count 3, and "1000,,G" keeps count 1 and takes "G"
    // as the command. The cursor is left behind the second comma, where BrkAdd picks up the
    // command text.
    const uint32_t address = ConScanAddress();
    if (g_engineError) EngAbort(kMsgAddressError);
    ConSkipBlanks();
    uint32_t count = 1;
    bool hasCommand = false;
    if (*g_commandCursor == ',') {
        ++g_commandCursor;
        ConSkipBlanks();
        if (*g_commandCursor != ',' && *g_commandCursor != 0) {
            count = ConScanDecimal();
            // The record keeps the count in 16 bits; without this limit 65537 would be cut to 1 by
            // the cast below.
            if (g_engineError || count > 0xFFFF) EngAbort(kMsgDataError);
            ConSkipBlanks();
        }
        if (*g_commandCursor == ',') {
            ++g_commandCursor;
            hasCommand = true;
        }
    }
    if (*g_commandCursor != 0 && !hasCommand) EngAbort(kMsgDataError);
    // A count of 0 deletes instead of setting. The result is not looked at, so an address without
    // a break point passes silently.
    if (count == 0) {
        BrkDeleteAt(address);
        return;
    }
    BrkAdd(address, static_cast<uint16_t>(count), hasCommand);
    LeaveIfError();
}

void ListTable() {
    ConPuts("\nNO E/D Address\t      Pass\t\t    Command");
    ConClearPagedLines();
    for (int i = 0; i < g_breaks.count; ++i) {
        if (ConNewLinePaged()) return;
        const BreakPoint& b = g_breaks.record[i];
        ConPrintf("%2d  %c  ", i + 1, b.state == kBreakEnabled ? 'E' : 'D');
        // sourceFile is -1 when no line was found for the address, and such a record is listed by
        // its number even in source stepping.
        const char* file = b.sourceFile >= 0 ? CvModuleFile(b.sourceFile) : nullptr;
        if (g_stepUnit == 2 && file != nullptr) {
            char position[kCvNameBytes + 8];
            std::snprintf(position, sizeof position, "%s:%d", file, b.line);
            ConPrintf("%-13s ", position);
        } else {
            ConPrintf("%08lx      ", b.address);
        }
        ConPrintf("%5u ", b.passCount);
        char name[kCvNameBytes];
        if (!CvLabelAt(b.address, name)) name[0] = 0;
        const std::string command = PoolText(b.command);
        ConPrintf("%-15s : %s", name, command.c_str());
    }
}

// Applies E, D or C to the listed records.
void ChangeStates(char letter) {
    std::array<int, kBreakSlots> indices{};
    const int n = BrkParseIndexList(indices);
    if (n < 0) EngJumpRetmain();
    // This must come before the states change: the removal goes by kBreakEnabled, so a record
    // disabled first would keep its break on the board.
    BrkRemoveAllFromBoard();
    const uint8_t state = letter == 'E' ? kBreakEnabled : letter == 'D' ? kBreakDisabled : kBreakMarked;
    if (n == 0) {
        if (letter == 'C') {
            g_breaks.count = 0;
        } else {
            for (int i = 0; i < g_breaks.count; ++i) g_breaks.record[i].state = state;
        }
    } else {
        // C only marks here, because the indices count positions in the unchanged table. Deleting
        // at once for "BC 1,2" would move record 3 into the second place and delete it instead of
        // record 2. A number given twice just marks the same record twice.
        for (int i = 0; i < n; ++i) g_breaks.record[indices[i]].state = state;
        if (letter == 'C') {
            // Going from the top down, each removal shifts only records that have already been
            // looked at.
            for (int i = g_breaks.count; i >= 1; --i) {
                if (g_breaks.record[i - 1].state == kBreakMarked) BrkRemoveRecord(i);
            }
        }
    }
    BrkPutAllOnBoard();
    AskBreakWindowRefresh(0);
}

// Copies of the pool's texts while the symbol store is reset.
std::array<std::string, kBreakSlots> g_keptCommands;
std::string g_keptSavedText;

// Has to run while the old pool can still be read. The copies are kept by record index, so the
// table must not be reordered before TakeTextsBack.
void SetTextsAside() {
    for (int i = 0; i < g_breaks.count; ++i) g_keptCommands[i] = PoolText(g_breaks.record[i].command);
    g_keptSavedText = PoolText(g_breaks.savedText);
}

void TakeTextsBack() {
    for (int i = 0; i < g_breaks.count; ++i) {
        BreakPoint& b = g_breaks.record[i];
        // The old handle, not the copied text, tells whether there was a command. If the pool has
        // no room, StoreText gives 0 and the record goes on without one.
        b.command = b.command != 0 ? StoreText(g_keptCommands[i]) : 0;
        g_keptCommands[i].clear();
    }
    g_breaks.savedText = g_breaks.savedText != 0 ? StoreText(g_keptSavedText) : 0;
    g_keptSavedText.clear();
}

}  // namespace

namespace {

// Every enabled record is a user break on the board, and the board holds no
// user break that no enabled record names. A command that failed, or a board
// that failed, may leave them apart; the error says so.
[[maybe_unused]] bool TableAgreesWithBoard() {
    // Two steps make the proof: each enabled record is looked up on the board, then the totals are
    // compared. With 2 enabled records found and 3 user breaks on the board, one break has no
    // record and the check fails.
    if (g_engineError != 0 || g_link.lastError != 0) return true;
    int enabled = 0;
    for (int i = 0; i < g_breaks.count; ++i) {
        const BreakPoint& record = g_breaks.record[i];
        if (record.state != kBreakEnabled) continue;
        ++enabled;
        if (LvdFindBreak(EngFlatAddress(record.address), kTrapUser, kFindKindAt) < 0) return false;
    }
    int onBoard = 0;
    for (const TrapEntry& entry : g_link.breaks) onBoard += entry.kind == kTrapUser ? 1 : 0;
    return onBoard == enabled;
}

}  // namespace

// Without arguments the table is only listed, which is allowed while the program runs; setting or
// deleting is refused then.
void BrkCmdBP() {
    ConSkipBlanks();
    if (*g_commandCursor == 0) {
        ListTable();
        return;
    }
    RefuseWhileRunning();
    SetFromArguments();
    VELDRAN_CHECK(TableAgreesWithBoard());
    AskBreakWindowRefresh(1);
}

void BrkCmdBE() {
    const char letter = g_commandBuffer[1];
    if (letter == 'S') {
        BrkSaveText(false);
        return;
    }
    if (letter == 'L') {
        BrkLoadText(false);
        return;
    }
    RefuseWhileRunning();
    ChangeStates(letter);
    VELDRAN_CHECK(TableAgreesWithBoard());
}

void BrkAdd(uint32_t address, uint16_t count, bool hasCommand) {
    // Deleting first keeps one record per address and lets a full table accept a new setting for
    // an address it already has: 15 records drop to 14 before the limit is tested. It also moves
    // the address to the end of the table, which BrkLoadText relies on. If a later step fails, the
    // former record is already gone.
    BrkDeleteAt(address);
    if (g_breaks.count >= kUserBreakMax) {
        EngReportError(kMsgTooManyBreaks);
        return;
    }
    BreakPoint record;
    record.address = address;
    if (hasCommand) {
        ConSkipBlanks();
        record.command = StoreText(g_commandCursor);
        if (record.command == 0) {
            EngReportError(kMsgDebugAreaFull);
            return;
        }
        g_commandCursor += std::strlen(g_commandCursor);
    }
    // The board comes before the table: the record is appended only once the board has taken the
    // break, so a refused one leaves no enabled record behind.
    BrkSetOnBoard(address);
    if (g_engineError) return;
    char file[kCvNameBytes];
    uint32_t line = 0;
    if (CvLineAt(address, true, file, line)) {
        record.sourceFile = static_cast<int16_t>(CvModuleIndex(file));
        record.line = static_cast<int16_t>(line);
    }
    record.passCount = count;
    g_breaks.record[g_breaks.count++] = record;
}

int BrkFind(uint32_t address) {
    for (int i = 0; i < g_breaks.count; ++i) {
        if (g_breaks.record[i].address == address) return i;
    }
    return -1;
}

bool BrkEnabledAt(uint32_t address) {
    for (int i = 0; i < g_breaks.count; ++i) {
        if (g_breaks.record[i].address == address && g_breaks.record[i].state == kBreakEnabled) return true;
    }
    return false;
}

// The board break is removed only for an enabled record, as a disabled one has none. At
// g_syscEntry the system-call hook break is set again, after the user break has gone.
int BrkDeleteAt(uint32_t address) {
    const int i = BrkFind(address);
    if (i < 0) return 1;
    if (g_breaks.record[i].state == kBreakEnabled) {
        BrkRemoveFromBoard(address);
        if (address == g_syscEntry) BrdSetSyscallBreak(address);
    }
    BrkRemoveRecord(i + 1);
    return 0;
}

// Changes the table only; an enabled record's board break must be off before the call. Removing 2
// of 4 copies records 3 and 4 one place down and resets the freed last slot. A number out of range
// does nothing.
void BrkRemoveRecord(int n) {
    if (n < 1 || n > g_breaks.count) return;
    for (int i = n; i < g_breaks.count; ++i) g_breaks.record[i - 1] = g_breaks.record[i];
    --g_breaks.count;
    g_breaks.record[g_breaks.count] = BreakPoint{};
}

// With four records "1,3" fills in 0 and 2 and returns 2. One comma before the list is accepted,
// and repeated numbers are kept.
int BrkParseIndexList(std::array<int, kBreakSlots>& indices) {
    ConSkipBlanks();
    if (*g_commandCursor == ',') ++g_commandCursor;
    ConSkipBlanks();
    // Nothing may follow the list: "BD 1 2" is no list of two.
    const auto ended = [] {
        ConSkipBlanks();
        if (*g_commandCursor == 0) return true;
        EngReportError(kMsgCommandFormat);
        return false;
    };
    if (*g_commandCursor == '*') {
        ++g_commandCursor;
        return ended() ? 0 : -1;
    }
    int n = 0;
    for (;;) {
        const uint32_t number = ConScanDecimal();
        // Since numbers may repeat, a list can be longer than the table; the test on n stops a
        // seventeenth number before it is written past the array.
        if (g_engineError || number < 1 || number > static_cast<uint32_t>(g_breaks.count) || n == kBreakSlots) {
            // The scanner's own error is dropped, so that a bad number is reported as
            // kMsgNoSuchSetting like one out of range.
            g_engineError = 0;
            EngReportError(kMsgNoSuchSetting);
            return -1;
        }
        indices[n++] = static_cast<int>(number - 1);
        ConSkipBlanks();
        if (*g_commandCursor != ',') break;
        ++g_commandCursor;
    }
    return ended() ? n : -1;
}

// The result counts all records, not just the enabled ones taken off.
int BrkRemoveAllFromBoard() {
    for (int i = 0; i < g_breaks.count; ++i) {
        if (g_breaks.record[i].state == kBreakEnabled) BrkRemoveFromBoard(g_breaks.record[i].address);
    }
    return g_breaks.count;
}

int BrkPutAllOnBoard() {
    for (int i = 0; i < g_breaks.count; ++i) {
        if (g_breaks.record[i].state == kBreakEnabled) BrkSetOnBoard(g_breaks.record[i].address);
    }
    return g_breaks.count;
}

// Records keep the address as it was given; setting and removing both convert it here, so they
// name the same board break.
void BrkSetOnBoard(uint32_t address) { BrdSetBreak(EngFlatAddress(address)); }

void BrkRemoveFromBoard(uint32_t address) { BrdRemoveBreak(EngFlatAddress(address)); }

// A count of 3 goes to 2, then to 1, and the third hit stops. The count is not reloaded and stays
// at 1, so later hits stop each time.
int BrkCountPass(BreakPoint& record) {
    if (record.passCount < 2) return 1;
    --record.passCount;
    return 0;
}

int RunCheckBreakHit(uint32_t pc, bool escWaiting) {
    if (g_mapError != 0) {
        g_mapError = 0;
        RunReportBusError(0);
    }
    bool atPc = false;
    bool stops = false;
    // All matching records are visited, so each counts its pass even when another one stops. Going
    // downward lets the lowest stopping number win, and a user's break overrides the 0 that a
    // temporary break in a higher slot has left.
    for (int i = g_breaks.count; i >= 1; --i) {
        BreakPoint& b = g_breaks.record[i - 1];
        if (b.state != kBreakEnabled || (b.address & g_breakHitMask) != (pc & g_breakHitMask)) continue;
        atPc = true;
        if (BrkCountPass(b)) {
            g_breaks.hitNumber = static_cast<uint16_t>(i == g_breaks.temporary ? 0 : i);
            stops = true;
        } else if (escWaiting) {
            g_breaks.hitNumber = 0;
            stops = true;
        }
    }
    // With no record at the PC the answer is 0 as well: the stop had another cause and must stand.
    return atPc && !stops ? 1 : 0;
}

void BrkFormatAddress(char* buffer, std::size_t capacity, uint32_t address, int mode) {
    char name[kCvNameBytes];
    const bool named = CvLabelAt(address, name);
    char file[kCvNameBytes];
    uint32_t line = 0;
    const bool hasLine = CvLineAt(address, true, file, line);
    if (mode == 0) {
        if (named) {
            ConFormatToBuffer(buffer, capacity, "%-15s", name);
        } else {
            char position[kCvNameBytes + 8];
            std::snprintf(position, sizeof position, "%s:%d", file, static_cast<int>(line));
            ConFormatToBuffer(buffer, capacity, "%-15s", hasLine ? position : "");
        }
        return;
    }
    // Forms that BP reads back: the name as stored (without its leading '_'
    // "__ep" would read as the register "_ep"), a source position, the number.
    std::size_t n = 0;
    if (named)
        n = ConFormatToBuffer(buffer, capacity, "%s", name);
    else if (hasLine)
        n = ConFormatToBuffer(buffer, capacity, ".%s:%d", file, static_cast<int>(line));
    else
        n = ConFormatToBuffer(buffer, capacity, "0x%lx", address);
    // Without a label or source line, address 0x1000 reads "0x1000 (1000)" in mode 2.
    if (mode == 2) ConFormatToBuffer(buffer + n, capacity - n, " (%lx)", address);
}

void BrkWindowLine(char* buffer, std::size_t capacity, int n) {
    if (n == 0) {
        ConFormatToBuffer(buffer, capacity, " NO E/D Address                   Pass  Command");
        return;
    }
    if (n < 1 || n > g_breaks.count) {
        if (capacity > 0) buffer[0] = 0;
        return;
    }
    const BreakPoint& b = g_breaks.record[n - 1];
    char name[kCvNameBytes + 16];
    BrkFormatAddress(name, sizeof name, b.address, 0);
    const std::string command = PoolText(b.command);
    ConFormatToBuffer(buffer, capacity, " %2d  %c  %08lX %s %5u :%s", n, b.state == kBreakEnabled ? 'E' : 'D',
                      b.address, name, b.passCount, command.c_str());
}

int BrkWindowLineCount() { return g_breaks.count + 1; }

void BrkSaveText(bool quiet) {
    if (g_breaks.count == 0) {
        if (quiet) return;
        EngAbort(kMsgCommandError);
    }
    std::string text;
    for (int i = 0; i < g_breaks.count; ++i) {
        const BreakPoint& b = g_breaks.record[i];
        char address[kCvNameBytes + 16];
        BrkFormatAddress(address, sizeof address, b.address, 1);
        // Letter, blank, comma and up to five digits add 8 characters to the address, which the 16
        // spare bytes hold.
        char line[sizeof address + 16];
        ConFormatToBuffer(line, sizeof line, "%c %s,%u", b.state == kBreakEnabled ? 'E' : 'D', address, b.passCount);
        text += line;
        // The comma is written only with a command, because BP takes a second comma as the start
        // of one. A full line reads "E 0x1000,3,G".
        if (b.command != 0) text += "," + PoolText(b.command);
        text += "\r\n";
    }
    const uint32_t handle = StoreText(text);
    if (handle == 0) {
        if (quiet) return;
        EngAbort(kMsgDebugAreaFull);
    }
    // Replaced only after a successful store, so a full pool leaves the earlier saved text in
    // place.
    g_breaks.savedText = handle;
    if (!quiet) ConPuts("\nSave Break Point");
}

// The text is taken as it is; its lines are first parsed when BrkLoadText replays them.
bool BrkSetSavedText(const std::string& text) {
    const uint32_t handle = StoreText(text);
    if (handle != 0) g_breaks.savedText = handle;
    return handle != 0;
}

std::string BrkSavedText() { return PoolText(g_breaks.savedText); }

void BrkLoadText(bool quiet) {
    if (g_breaks.savedText == 0) {
        if (quiet) return;
        EngAbort(kMsgCommandError);
    }
    // The replay works on its own copy, since BrkAdd stores command texts in the pool meanwhile.
    // The table is not cleared first: records at other addresses stay, those at a saved address
    // are replaced.
    const std::string text = PoolText(g_breaks.savedText);
    g_replaying = true;
    struct EndReplay {
        // SetFromArguments may leave on an error; when that unwinds the stack, the destructor
        // still ends the replay state.
        ~EndReplay() { g_replaying = false; }
    } endReplay;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        if (end > start) {
            const bool disabled = text[start] == 'D';
            LineBuffer line{};
            // The state letter is skipped and the rest is cut to leave the buffer's last zero as
            // terminator.
            const std::string arguments = text.substr(start + 1, std::min(end - start - 1, line.size() - 1));
            std::memcpy(line.data(), arguments.data(), arguments.size());
            g_commandCursor = line.data();
            SetFromArguments();
            // A set break point is the last record.
            if (disabled && g_breaks.count > 0) {
                // BP's arguments carry no state, so a 'D' line is first set as an enabled break
                // and then disabled and taken off the board.
                BreakPoint& added = g_breaks.record[g_breaks.count - 1];
                added.state = kBreakDisabled;
                BrkRemoveFromBoard(added.address);
            }
        }
        start = end + 2;
    }
    // Must be cleared before the refresh below, which returns at once during a replay.
    g_replaying = false;
    if (quiet) return;
    ListTable();
    AskBreakWindowRefresh(1);
}

// Works on the table alone and sends nothing to the board. savedText is kept, so BL can still
// bring the saved list back.
void BrkClearTable() {
    g_breaks.count = 0;
    g_breaks.hitNumber = 0;
    g_breaks.temporary = 0;
    g_breaks.record.fill(BreakPoint{});
}

const char* BrkCommandText(uint16_t n) {
    // The static buffer is overwritten by the next call, so a caller that needs the text longer
    // must copy it. Number 0, meaning no hit, gives an empty text, and a text longer than the
    // buffer is cut.
    static LineBuffer text{};
    text[0] = 0;
    if (n >= 1 && n <= g_breaks.count) {
        const std::string command = PoolText(g_breaks.record[n - 1].command);
        std::snprintf(text.data(), text.size(), "%s", command.c_str());
    }
    return text.data();
}
