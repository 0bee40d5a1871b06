// The writing side of a load reaches the board from outside input: the module
// typed to `L` (its name found by the load's name rules, its sections and
// segments downloaded at their load addresses) and the image read by `RD`
// (S-records, or a raw image written straight to the board). Both run as
// typed commands on the simulated board in this process, on virtual time,
// and a watch on the link sees every memory write the host sends.
//
// Input: byte 0 picks the command (bit 0: `RD`, else `L`; bit 1: `LA` or an
// S-record name; bits 2 to 4 the object format, bit 5 short module names;
// bits 6 and 7 the progress step, 1 to 3, at which ESC is pressed, 0 none),
// bytes 1 to 4 `RD`'s address or offset (big-endian), then the name as typed
// up to a line feed, then the file's bytes. The file lies in the run folder as
// "Prog/Module.OUT" for `L`, as "image.bin" or "image.s" for `RD`, the only
// file there; a typed name stays inside the run folder.
//
// Every write must end inside the address space, lie inside a range the file
// names (a section or segment at its address or load address, an S-record, the
// raw image from its address), and the load's percentage only grows and never
// passes 100.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/command_cursor.h"
#include "engine/command_loop.h"
#include "engine/console.h"
#include "engine/console_routing.h"
#include "engine/keys.h"
#include "engine/number_words.h"
#include "engine/options.h"
#include "engine/polling.h"
#include "engine/retmain.h"
#include "engine/window_side.h"
#include "execution/board_wrappers.h"
#include "execution/target_config.h"
#include "execution/target_init.h"
#include "fuzz/scratch_file.h"
#include "fuzz/srec_text.h"
#include "loader/coff_file.h"
#include "loader/elf_file.h"
#include "loader/elf_reader.h"
#include "loader/load_state.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "sim/board.h"
#include "sim/inprocess_link.h"
#include "symbols/public_symbols.h"
#include "symbols/symbol_database.h"
#include "target/link_state.h"
#include "testhost/headless_host.h"

namespace {

struct Range {
    uint64_t start, end;  // [start, end)
};

// The host's side of the link to the simulated board, noting the range of
// every memory write it sends: a block ('Q' start end, then its bytes) or one
// byte, half word or word ('C', 'D', 'E' address value).
class WriteWatch final : public ByteLink {
public:
    explicit WriteWatch(ByteLink& link) : link_(link) {}
    int Open(uint32_t port_code, uint32_t speed) override { return link_.Open(port_code, speed); }
    void Close() override { link_.Close(); }
    int PutChar(uint8_t byte) override { return link_.PutChar(byte); }
    int GetChar(uint8_t& byte, uint32_t timeout_ms) override { return link_.GetChar(byte, timeout_ms); }
    int PutBlock(std::span<const uint8_t> bytes) override {
        if (blockData_) {
            blockData_ = false;
        } else if (bytes.size() == 9 && bytes[0] == 'Q') {
            const uint32_t start = Word(bytes, 1), end = Word(bytes, 5);
            // An end below the start is a block that wrapped past the address space.
            if (end < start) __builtin_trap();
            writes.push_back({start, end});
            blockData_ = true;
        } else if (bytes.size() >= 6 && bytes[0] >= 'C' && bytes[0] <= 'E' && bytes.size() == 6u + (bytes[0] - 'C')) {
            const uint64_t at = Word(bytes, 1);
            writes.push_back({at, at + (1u << (bytes[0] - 'C'))});
        }
        return link_.PutBlock(bytes);
    }
    int GetBlock(std::span<uint8_t> bytes, uint32_t timeout_ms) override { return link_.GetBlock(bytes, timeout_ms); }
    int GetCheck() override { return link_.GetCheck(); }
    int SendBreak() override { return link_.SendBreak(); }
    int Drain() override { return link_.Drain(); }
    bool WaitForInput(uint32_t timeout_ms) override { return link_.WaitForInput(timeout_ms); }

    std::vector<Range> writes;

private:
    static uint32_t Word(std::span<const uint8_t> b, std::size_t at) {
        return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
    }
    ByteLink& link_;
    bool blockData_ = false;
};

// The board, its link and the engine on it, opened once as the program opens them.
struct Bench {
    v850sim::Board board;
    VirtualClock clock;
    v850sim::InProcessLink link{board, clock};
    WriteWatch watch{link};
    HeadlessHost host{20, 20};
};

std::string g_console;
std::vector<uint16_t> g_percents;
// ESC goes in at this progress step (a load's percentage, a percentage RD prints); 0 never.
unsigned g_cancelAt = 0;
unsigned g_steps = 0;

void Step() {
    if (++g_steps == g_cancelAt) g_keyChar = kKeyEscape;
}

Bench& Open() {
    static Bench* bench = [] {
        auto* b = new Bench;
        g_consoleRouting.windowLineCapture = [](int c) {
            g_console += static_cast<char>(c);
            if (c == '%') Step();
        };
        HostSetMessageBox([](const std::string&, const std::string&, unsigned) { return kBoxAnswerOk; });
        WindowSide side;
        side.loadBegin = [](const char*) { g_percents.clear(); };
        side.loadStep = [](uint16_t percent) {
            g_percents.push_back(percent);
            Step();
        };
        EngInstallWindowSide(std::move(side));
        EngMarkRetmain();
        std::filesystem::copy_file(VELDRAN_SHIPPED_CFG, kConfigFileName,
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::create_directories("Prog");
        SetHostClock(&b->clock);
        LvdResetState(&b->watch, &b->clock);
        SymInitDatabase(4);
        g_numberRadix = 16;
        if (BrdConnect() != 0) __builtin_trap();
        BrdInitTarget(0);
        // Read once at the start: a name typed later finds only the input's file.
        std::filesystem::remove(kConfigFileName);
        return b;
    }();
    return *bench;
}

void Type(Bench& bench, const std::string& line) {
    std::snprintf(g_inputLine.data(), g_inputLine.size(), "%s", line.c_str());
    bench.host.RunEngine([] {
        try {
            EngExecuteLine();
        } catch (const RetmainJump&) {}
    });
}

void CheckGrowing(const std::vector<uint16_t>& percents) {
    for (std::size_t i = 0; i < percents.size(); ++i) {
        if (percents[i] > 100 || (i > 0 && percents[i] < percents[i - 1])) __builtin_trap();
    }
}

// The percentages RD printed, each as "\r%3d %".
std::vector<uint16_t> PrintedPercents(const std::string& text) {
    std::vector<uint16_t> percents;
    for (std::size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', at + 1)) {
        if (text.size() - at < 6 || text.compare(at + 4, 2, " %") != 0) continue;
        unsigned value = 0;
        if (std::sscanf(text.c_str() + at + 1, "%3u", &value) == 1) percents.push_back(static_cast<uint16_t>(value));
    }
    return percents;
}

void AddRange(std::vector<Range>& ranges, uint64_t start, uint64_t size) {
    if (size != 0) ranges.push_back({start, start + size});
}

// Where a module may write: each section at its address, its mapped load
// address and the image of a copy window; each segment at its address.
std::vector<Range> ModuleRanges(std::span<const uint8_t> file) {
    std::vector<Range> ranges;
    ElfImage image;
    if (ElfParse(file, image) == ElfCheck::ok) {
        uint32_t xfer = 0, erdata = 0, data = 0;
        const bool copies = SymLookupAddressUnprefixed("__xfer", xfer) &&
                            SymLookupAddressUnprefixed("__erdata", erdata) &&
                            SymLookupAddressUnprefixed("__data", data);
        for (const ElfSection& s : image.sections) {
            AddRange(ranges, s.address, s.bytes.size());
            AddRange(ranges, LdMapToLoadAddress(s.address), s.bytes.size());
            if (copies) AddRange(ranges, static_cast<uint32_t>(s.address - data + erdata), s.bytes.size());
        }
        for (const ElfSegment& s : image.segments) AddRange(ranges, s.virtualAddress, s.bytes.size());
    }
    CoffFile coff;
    if (CoffParse(file, coff) == 0) {
        for (const CoffSection& s : coff.sections) AddRange(ranges, s.address, s.bytes.size());
    }
    return ranges;
}

// Where RD may write: each S-record's data at its address + offset, or the raw image from its address.
std::vector<Range> ImageRanges(std::span<const uint8_t> file, uint32_t value) {
    std::vector<Range> ranges;
    SrecHandlers handlers;
    handlers.data = [&](uint32_t address, std::span<const uint8_t> bytes) {
        AddRange(ranges, address, bytes.size());
        return true;
    };
    std::size_t at = 0;
    ImgInput input = InputOver(file, at, false);
    SrecRange range;
    ImgReadSrecords(input, value, handlers, range);
    AddRange(ranges, value, file.size());
    return ranges;
}

// The ranges as their union: sorted, neighbours and overlaps joined (RD
// writes neighbouring records in one block).
std::vector<Range> Joined(std::vector<Range> ranges) {
    std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.start < b.start; });
    std::vector<Range> joined;
    for (const Range& r : ranges) {
        if (!joined.empty() && r.start <= joined.back().end) {
            joined.back().end = std::max(joined.back().end, r.end);
        } else {
            joined.push_back(r);
        }
    }
    return joined;
}

void CheckWrites(const std::vector<Range>& writes, const std::vector<Range>& named) {
    const std::vector<Range> ranges = Joined(named);
    for (const Range& w : writes) {
        if (w.end > (uint64_t{1} << 32)) __builtin_trap();
        bool inside = false;
        for (const Range& r : ranges) inside = inside || (w.start >= r.start && w.end <= r.end);
        if (!inside) __builtin_trap();
    }
}

// A name that leaves the run folder: from the root (after a drive letter) or through "..".
bool LeavesFolder(const std::string& name) {
    const std::size_t from = name.size() >= 2 && name[1] == ':' ? 2 : 0;
    return (from < name.size() && (name[from] == '/' || name[from] == '\\')) || name.find("..") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    Bench& bench = Open();
    const uint8_t pick = data[0];
    const bool rd = pick & 1;
    const uint32_t value = static_cast<uint32_t>(data[1] << 24 | data[2] << 16 | data[3] << 8 | data[4]);
    const std::span<const uint8_t> rest(data + 5, size - 5);
    std::size_t nameEnd = 0;
    while (nameEnd < rest.size() && rest[nameEnd] != '\n') ++nameEnd;
    std::string name(reinterpret_cast<const char*>(rest.data()), nameEnd);
    const std::span<const uint8_t> file = rest.subspan(std::min(rest.size(), nameEnd + 1));
    // The command line ends at the first NUL or CR; a name of blanks (every byte up to ' ') would
    // ask whether to load the last one again, and wait for the answer.
    name = name.substr(0, name.find_first_of(std::string("\0\r,", 3)));
    const bool blank =
        std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) > ' '; });
    if (blank || name.size() > 300 || LeavesFolder(name)) return 0;

    const std::string_view fileText(reinterpret_cast<const char*>(file.data()), file.size());
    static constexpr uint16_t kFormats[5] = {kFormatDefault, kFormatCompiler1, kFormatVdebug, kFormatLoadMaps,
                                             kFormatSegments};
    g_engineOptions.objectFormat = kFormats[(pick >> 2 & 7) % 5];
    g_engineOptions.shortModuleNames = pick >> 5 & 1;
    g_console.clear();
    g_percents.clear();
    g_cancelAt = pick >> 6;
    g_steps = 0;
    g_keyChar = 0;
    bench.watch.writes.clear();
    std::vector<Range> ranges;
    for (const char* left : {"image.bin", "image.s", "Prog/Module.OUT"}) std::filesystem::remove(left);
    if (rd) {
        const char* imageName = pick & 2 ? "image.s" : "image.bin";
        if (!WriteFile(imageName, fileText)) return 0;
        char address[16];
        std::snprintf(address, sizeof address, ",%X", value);
        Type(bench, "RD " + name + address);
        ranges = ImageRanges(file, value);
        CheckGrowing(PrintedPercents(g_console));
    } else {
        if (!WriteFile("Prog/Module.OUT", fileText)) return 0;
        Type(bench, (pick & 2 ? "LA " : "L ") + name);
        ranges = ModuleRanges(file);
        CheckGrowing(g_percents);
    }
    CheckWrites(bench.watch.writes, ranges);
    return 0;
}
