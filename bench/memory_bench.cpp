// Bytes on the wire per payload byte for the memory commands that move the
// most data: RD of a 256 KB image (S-records and raw) and S over the 512 KB
// of external RAM, against the in-process board paced at 115200 bit/s. The
// search is also compared with one block read of the same range.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "paced_board.h"
#include "engine/command_cursor.h"
#include "engine/command_loop.h"
#include "execution/target_config.h"
#include "execution/target_memory.h"

namespace {

// Writes one random image to a scratch directory, as S3 records and as raw bytes, and has the
// engine run command lines there against the paced board. Each figure is the difference between
// two readings of the counting link and the virtual clock, so the traffic of connecting stays out
// of it. The search's byte count is kept for the closing comparison with the block reads.
constexpr uint32_t kRam = 0x03E00000;
constexpr uint32_t kImageBytes = 256 * 1024;
constexpr uint32_t kRamBytes = 512 * 1024;

// The count byte covers the four address bytes, the data and the checksum, so 16 data bytes give
// 16 + 5 = 21, written as 15. The checksum is the complement of the low byte of the sum over
// count, address and data. The count is one byte, so n may not exceed 250.
std::string Record(uint32_t address, const uint8_t* data, int n) {
    std::vector<uint8_t> b{static_cast<uint8_t>(n + 5)};
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(address >> s));
    b.insert(b.end(), data, data + n);
    unsigned sum = 0;
    for (uint8_t x : b) sum += x;
    b.push_back(static_cast<uint8_t>(~sum));
    std::string text = "S3";
    char hex[3];
    for (uint8_t x : b) {
        std::snprintf(hex, sizeof hex, "%02X", x);
        text += hex;
    }
    return text + "\r\n";
}

}  // namespace

int main() {
    const auto dir = std::filesystem::temp_directory_path() / ("veldran_memory_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(VELDRAN_SHIPPED_CFG, dir / kConfigFileName,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::current_path(dir);

    std::vector<uint8_t> image(kImageBytes);
    // The fixed seed gives the same image, and so comparable byte counts, on every run.
    std::mt19937 random(850);
    for (uint8_t& b : image) b = static_cast<uint8_t>(random());
    {
        // The inner scope closes the stream, so the whole file is on disk before RD opens it.
        std::ofstream s("image.s", std::ios::binary);
        for (uint32_t i = 0; i < kImageBytes; i += 16) s << Record(kRam + i, image.data() + i, 16);
        s << "S70500000000FA\r\n";
        std::ofstream("image.bin", std::ios::binary).write(reinterpret_cast<const char*>(image.data()), kImageBytes);
    }

    PacedBoard paced;
    if (!paced.Connect()) return 1;
    CountingLink& counted = paced.counted;

    // The line goes in through g_inputLine, which EngExecuteLine takes it from. A command that
    // leaves by RetmainJump ends here, and the bytes it sent until then still count.
    auto run = [&](const char* line, uint64_t payload, const char* what) {
        const uint64_t before = counted.bytes;
        const uint64_t t0 = paced.clock.NowMs();
        std::snprintf(g_inputLine.data(), g_inputLine.size(), "%s", line);
        paced.host.RunEngine([] {
            try {
                EngExecuteLine();
            } catch (const RetmainJump&) {}
        });
        const uint64_t wire = counted.bytes - before;
        std::printf("%-44s %8llu bytes on the wire, %.4f per payload byte, %6.2f s at 115200 bit/s\n", what,
                    static_cast<unsigned long long>(wire), static_cast<double>(wire) / static_cast<double>(payload),
                    static_cast<double>(paced.clock.NowMs() - t0) / 1000.0);
        return wire;
    };
    run("RD image.s", kImageBytes, "RD of a 256 KB image as S-records");
    // A raw file carries no addresses, so the line gives the load address, the same as kRam.
    run("RD image.bin,3E00000", kImageBytes, "RD of a 256 KB raw image");
    const uint64_t search = run("S 3E00000,3E7FFFF,12,34,56,78,9A,BC,DE,F0", kRamBytes, "S over 512 KB of RAM");

    // The same range read in the largest blocks the link takes.
    const uint64_t before = counted.bytes;
    std::vector<uint8_t> buffer(0x8000);
    paced.host.RunEngine([&] {
        // 512 KB in steps of 32 KB makes 16 reads, each overwriting the buffer, as only the
        // traffic matters.
        for (uint32_t a = 0; a < kRamBytes; a += 0x8000) TgtReadBlock(buffer.data(), kRam + a, 0x8000);
    });
    const uint64_t block = counted.bytes - before;
    std::printf("%-44s %8llu bytes on the wire; S takes %.4f times as many\n", "one block read of the 512 KB",
                static_cast<unsigned long long>(block), static_cast<double>(search) / static_cast<double>(block));

    // The engine lets go of the link and the clock while paced, which owns both, still exists.
    BrdCloseAtExit();
    LvdResetState();
    SetHostClock(nullptr);
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(dir);
    return 0;
}
