// WR file,start,end[,offset]: target memory to S3 records (extension S or MX)
// or to a raw binary image.
#include <algorithm>
#include <array>
#include <cstring>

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

// One progress step and one board read cover this much. It is a multiple of kSrecDataMax, so a
// full block makes 32 full records.
constexpr uint32_t kBlock = 1024;
constexpr std::size_t kOutputBuffer = 4096;

enum class WriteOutcome { kComplete, kCancelled, kDiskFull, kReadFailed };

// The output file and its 4,096-byte buffer; a short write marks the disk
// full. The file is closed also when the command is abandoned.
struct Output {
    explicit Output(int fd) : file(fd) {}
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output() {
        // Close leaves -1 behind, so the same descriptor is not closed a second time here.
        if (file >= 0) HostCloseFile(file);
    }
    // The answer matters to the caller: a failing close can be the first sign that written data
    // was not stored.
    bool Close() {
        const bool closed = HostCloseFile(file) == 0;
        file = -1;
        return closed;
    }

    int file;
    std::array<char, kOutputBuffer> buffer{};
    std::size_t fill = 0;
    bool full = false;

    void Put(const char* text, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            // The flush waits for a byte that no longer fits, so a buffer just filled stays held
            // until the next Put or Flush.
            if (fill == buffer.size()) Flush();
            buffer[fill++] = text[i];
        }
    }
    void Flush() {
        // After the first short write nothing more goes out, but the buffer is still emptied. Put
        // therefore stays within bounds, and the callers can test full once per block.
        if (fill > 0 && !full && HostWriteFile(file, buffer.data(), fill) != static_cast<int32_t>(fill)) full = true;
        fill = 0;
    }
};

// The error word must be 0 on entry, or a good read would count as failed; ImgCmdWR aborts before
// this point when it is set. Callers pass at most kBlock bytes, which fits the 16-bit length.
bool ReadTarget(uint8_t* bytes, uint32_t address, uint32_t n) {
    TgtReadBlock(bytes, address, static_cast<uint16_t>(n));
    return g_engineError == 0;
}

WriteOutcome WriteSrecords(Output& out, uint32_t start, uint32_t end, uint32_t offset) {
    // The end address is included, and 64 bits are needed for the whole address space: 0 to
    // 0xFFFFFFFF makes 0x100000000 bytes, which 32 bits would turn into 0.
    const uint64_t total = static_cast<uint64_t>(end) - start + 1;
    std::array<uint8_t, kBlock> block{};
    std::array<char, kSrecLineMax> line{};
    for (uint64_t done = 0; done < total;) {
        if (ImgProgressStep(done, total)) return WriteOutcome::kCancelled;
        const auto n = static_cast<uint32_t>(std::min<uint64_t>(kBlock, total - done));
        const auto address = static_cast<uint32_t>(start + done);
        if (!ReadTarget(block.data(), address, n)) return WriteOutcome::kReadFailed;
        for (uint32_t i = 0; i < n; i += kSrecDataMax) {
            const auto count = std::min<uint32_t>(kSrecDataMax, n - i);
            // The offset is taken off here and added by RD: memory at 0x8000 written with offset
            // 0x8000 gets record address 0, and RD with the same offset puts it back at 0x8000.
            out.Put(line.data(), ImgFormatS3(line.data(), address + i - offset, {block.data() + i, count}));
        }
        done += n;
        if (out.full) return WriteOutcome::kDiskFull;
    }
    // A cancelled or failed write returns before this point, so its file lacks the end record, and
    // text still in the buffer is dropped.
    out.Put(kSrecEndRecord, std::strlen(kSrecEndRecord));
    out.Flush();
    return out.full ? WriteOutcome::kDiskFull : WriteOutcome::kComplete;
}

WriteOutcome WriteBinary(Output& out, uint32_t start, uint32_t end) {
    const uint64_t total = static_cast<uint64_t>(end) - start + 1;
    std::array<uint8_t, kBlock> block{};
    for (uint64_t done = 0; done < total;) {
        if (ImgProgressStep(done, total)) return WriteOutcome::kCancelled;
        const auto n = static_cast<uint32_t>(std::min<uint64_t>(kBlock, total - done));
        if (!ReadTarget(block.data(), static_cast<uint32_t>(start + done), n)) return WriteOutcome::kReadFailed;
        out.Put(reinterpret_cast<const char*>(block.data()), n);
        // Flushed block by block, so a full disk is noticed at the block that met it and nothing
        // is left in the buffer after the loop.
        out.Flush();
        if (out.full) return WriteOutcome::kDiskFull;
        done += n;
    }
    return WriteOutcome::kComplete;
}

}  // namespace

void ImgCmdWR() {
    if (RunTargetRunning()) EngAbort(kMsgTargetRunning);
    std::array<char, kImgNameSize> name{};
    // The name may also end with the line, but here a comma must follow, because start and end are
    // required.
    if (!ImgParseFileName(name) || *g_commandCursor != ',') EngAbort(kMsgWriteFormat);
    const bool srecords = ImgIsSrecordName(name.data());
    SrcApplyWorkDir(name.data(), name.size());
    ++g_commandCursor;
    const uint32_t start = ConScanAddress();
    // From here on a fault in the arguments is gathered in g_engineError, which skips the later
    // scans and is answered once below.
    if (g_engineError == 0 && *g_commandCursor != ',') g_engineError = 1;
    uint32_t end = 0, offset = 0;
    if (g_engineError == 0) {
        ++g_commandCursor;
        end = ConScanAddress();
    }
    ConSkipBlanks();
    if (g_engineError == 0 && *g_commandCursor == ',') {
        ++g_commandCursor;
        offset = ConScanAddress();
        ConSkipBlanks();
    }
    // The end is the last byte written and must lie above start, so the smallest range is two
    // bytes.
    if (g_engineError || *g_commandCursor != 0 || end <= start) EngAbort(kMsgWriteFormat);
    // Nothing is read from outside the memory map.
    if (!MemRangeMapped(start, end)) {
        ConPutc('\n');
        EngAbort(kMsgBusError);
    }

    // Arguments and range are settled before the file is created, so a refused command creates
    // none.
    ConPrintf("\nWrite %s", name.data());
    EngYield();
    // Never through a symbolic link planted at the name.
    Output out(HostCreateFile(name.data()));
    if (out.file < 0) EngAbort(kMsgCannotOpen);
    ConPutc('\n');
    EngYield();
    ImgProgressReset();
    const WriteOutcome outcome = srecords ? WriteSrecords(out, start, end, offset) : WriteBinary(out, start, end);
    // Closed here and not left to the destructor, because a failed close has to turn a complete
    // write into a full disk. An earlier cancel or error keeps its own outcome.
    if (!out.Close() && outcome == WriteOutcome::kComplete) out.full = true;
    switch (out.full && outcome == WriteOutcome::kComplete ? WriteOutcome::kDiskFull : outcome) {
        case WriteOutcome::kComplete: ImgPrintComplete(start, end); break;
        case WriteOutcome::kCancelled: ImgPrintCancel(); break;
        case WriteOutcome::kDiskFull: EngReportError(kMsgDiskFull); break;
        case WriteOutcome::kReadFailed:
            // The board's error was reported where the read failed.
            break;
    }
    ImgProgressReset();
}
