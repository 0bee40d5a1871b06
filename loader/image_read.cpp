// RD file[,address|offset]: S-records by extension or by their look, else a
// raw binary image at the given address.
#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include "engine/command_cursor.h"
#include "engine/console.h"
#include "engine/coroutine.h"
#include "engine/error_words.h"
#include "engine/format.h"
#include "engine/messages.h"
#include "engine/retmain.h"
#include "engine/scanners.h"
#include "execution/memory_values.h"
#include "execution/runctl.h"
#include "execution/target_memory.h"
#include "loader/image_commands.h"
#include "loader/image_common.h"
#include "loader/image_srec.h"
#include "platform/host.h"
#include "symbols/source_files.h"

namespace {

// Data of neighbouring records goes to the board in runs of this size.
constexpr std::size_t kRun = 4096;

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

enum class ReadOutcome { kComplete, kCancelled, kMapError, kFailed };

// Collects neighbouring data into runs, each checked against the map before
// it is written.
struct TargetRuns {
    // The buffer holds fill bytes bound for start and up. While fill is 0, start means nothing and
    // Add sets it anew.
    std::array<uint8_t, kRun> bytes{};
    uint32_t start = 0;
    std::size_t fill = 0;
    bool mapError = false;

    // Success is read from g_engineError, which ImgCmdRD clears before the read. The run is
    // emptied even when its write failed.
    bool Flush() {
        if (fill > 0) TgtWriteBlock(bytes.data(), start, static_cast<uint16_t>(fill));
        fill = 0;
        return g_engineError == 0;
    }
    bool Add(uint32_t address, std::span<const uint8_t> data) {
        // The data must not be empty, or the last address would fall below the first;
        // ImgReadSrecords passes on no record without data bytes.
        if (!MemRangeMapped(address, address + static_cast<uint32_t>(data.size()) - 1)) {
            mapError = true;
            return false;
        }
        // The held run goes out when the new data does not follow it directly or no longer fits.
        // With 4,080 bytes held, a neighbouring record of 32 would make 4,112, so the 4,080 are
        // written and the record starts a new run.
        if (fill > 0 && (address != start + fill || fill + data.size() > bytes.size()) && !Flush()) return false;
        if (fill == 0) start = address;
        std::copy(data.begin(), data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(fill));
        fill += data.size();
        return true;
    }
};

uint64_t FileSize(std::FILE* f) {
    std::fseek(f, 0, SEEK_END);
    // A failed ftell gives -1 and counts as size 0, like an empty file; ImgPercent then answers
    // 100.
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    return size > 0 ? static_cast<uint64_t>(size) : 0;
}

ReadOutcome ReadSrecords(std::FILE* f, uint32_t offset, uint32_t& low, uint32_t& high, MessageId& message) {
    const uint64_t total = FileSize(f);
    ImgInput input;
    input.read = [f](uint8_t* buffer, std::size_t n) { return std::fread(buffer, 1, n, f); };
    TargetRuns runs;
    bool cancelled = false;
    SrecHandlers handlers;
    handlers.data = [&](uint32_t address, std::span<const uint8_t> bytes) { return runs.Add(address, bytes); };
    // ImgProgressStep answers true to stop, this handler true to go on, hence the negation.
    handlers.next = [&](uint64_t position) {
        cancelled = ImgProgressStep(position, total);
        return !cancelled;
    };
    SrecRange range;
    const SrecResult result = ImgReadSrecords(input, offset, handlers, range);
    // The last run is still held here. It is written whatever the result, so good records ahead of
    // a bad one or a cancel reach memory.
    const bool written = runs.Flush();
    low = range.lowest;
    high = range.highest;
    // The flags are asked before the result, because a cancel and a failed Add both come back from
    // the reader as kStopped.
    if (cancelled) return ReadOutcome::kCancelled;
    if (runs.mapError) return ReadOutcome::kMapError;
    if (!written) return ReadOutcome::kFailed;
    if (result == SrecResult::kComplete) return ReadOutcome::kComplete;
    // A missing end record counts as a bad file format; a bad record is told as a checksum error,
    // even when its type or count was wrong.
    message = result == SrecResult::kNoEnd ? kMsgBadFileFormat : kMsgChecksumError;
    return ReadOutcome::kFailed;
}

// Each piece of up to 4,096 bytes is checked against the map just before its write, so the pieces
// ahead of an unmapped one are already in memory.
ReadOutcome ReadBinary(std::FILE* f, uint32_t address, uint32_t& high, MessageId& message) {
    const uint64_t total = FileSize(f);
    std::array<uint8_t, kRun> piece{};
    uint64_t done = 0;
    // Held in 64 bits so that the end test can see an overflow: 16 bytes at 0xFFFFFFF8 would end
    // at 0x100000007.
    uint64_t at = address;
    for (;;) {
        if (ImgProgressStep(done, total)) return ReadOutcome::kCancelled;
        const std::size_t n = std::fread(piece.data(), 1, piece.size(), f);
        if (n == 0) break;
        if (at + n - 1 > 0xFFFFFFFF || !MemRangeMapped(static_cast<uint32_t>(at), static_cast<uint32_t>(at + n - 1)))
            return ReadOutcome::kMapError;
        TgtWriteBlock(piece.data(), static_cast<uint32_t>(at), static_cast<uint16_t>(n));
        if (g_engineError) return ReadOutcome::kFailed;
        at += n;
        done += n;
    }
    // An empty file has no range to report: "address to address - 1" would
    // wrap below its start, so it fails as a file with nothing to read.
    if (done == 0) {
        message = kMsgBadFileFormat;
        return ReadOutcome::kFailed;
    }
    // The position stands one past the last byte: 0x100 bytes at 0x1000 give 0x10FF.
    high = static_cast<uint32_t>(at - 1);
    return ReadOutcome::kComplete;
}

// The name is engine text: the host routine gives the file its UTF-8 name,
// as for every file the debugger writes.
std::FILE* OpenForReading(const char* name) {
    const int fd = HostOpenFile(name, kOpenRead);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "rb");
    // After a successful fdopen the stream owns the descriptor and fclose closes it; after a
    // failed one it has to be closed here.
    if (f == nullptr) HostCloseFile(fd);
    return f;
}

// ",value" behind the name, when there is one.
bool ScanOptionalValue(uint32_t& value) {
    ConSkipBlanks();
    // The answer tells a missing value from a typed 0: a raw image needs its address, while
    // S-records do without an offset and use 0.
    if (*g_commandCursor != ',') return false;
    ++g_commandCursor;
    value = ConScanAddress();
    return true;
}

}  // namespace

void ImgCmdRD() {
    if (RunTargetRunning()) EngAbort(kMsgTargetRunning);
    SrcCloseFiles();
    // Cleared first, because the argument check and the board writes below are judged by this
    // word.
    g_engineError = 0;
    std::array<char, kImgNameSize> name{};
    if (!ImgParseFileName(name)) EngAbort(kMsgCommandFormat);
    SrcApplyWorkDir(name.data(), name.size());
    File f(OpenForReading(name.data()), std::fclose);
    if (!f) EngAbort(kMsgFileNotFound);
    bool srecords = ImgIsSrecordName(name.data());
    if (!srecords) {
        std::array<uint8_t, kImgReadBuffer> head{};
        const std::size_t n = std::fread(head.data(), 1, head.size(), f.get());
        // The look at the head has moved the file position; without the rewind the reader would
        // miss the first records.
        std::fseek(f.get(), 0, SEEK_SET);
        srecords = ImgLooksLikeSrecords(std::span<const uint8_t>(head.data(), n));
    }
    uint32_t value = 0;
    const bool hasValue = ScanOptionalValue(value);
    ConSkipBlanks();
    if (g_engineError || *g_commandCursor != 0 || (!srecords && !hasValue)) EngAbort(kMsgCommandFormat);

    ConPrintf("\nRead %s\n", name.data());
    EngYield();
    ImgProgressReset();
    uint32_t low = srecords ? 0 : value, high = 0;
    MessageId message = kMsgChecksumError;
    const ReadOutcome outcome =
        srecords ? ReadSrecords(f.get(), value, low, high, message) : ReadBinary(f.get(), value, high, message);
    // Runs for each outcome, as a cancelled or failed read may already have written part of its
    // data.
    MemWriteNotify();
    f.reset();
    switch (outcome) {
        case ReadOutcome::kComplete: ImgPrintComplete(low, high); break;
        case ReadOutcome::kCancelled: ImgPrintCancel(); break;
        case ReadOutcome::kMapError:
            ConPutc('\n');
            EngReportError(kMsgBusError);
            break;
        case ReadOutcome::kFailed:
            // A failed board write was reported where it happened.
            if (g_engineError == 0) EngReportError(message);
            break;
    }
    ImgProgressReset();
}
