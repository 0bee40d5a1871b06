/*
 * Copies the loadable segments of an ELF32 file onto the bus. The whole file is read into memory
 * first, then the identification bytes, the program headers and each segment's range are checked
 * before they are used. Segments go to the bus one at a time as their headers pass, so a failure
 * at a later header leaves the earlier ones loaded.
 */
#include "sim/elf_image.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace v850sim {
namespace {

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

constexpr uint32_t kProgramHeaderSize = 32;
// The board's addresses have 26 bits: no program fills more.
constexpr uint64_t kAddressSpace = uint64_t(1) << 26;

}  // namespace

std::optional<uint32_t> LoadElf(const std::string& path, Bus& bus, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An ELF32 header is 52 bytes long, so past this test the fixed offsets read below lie inside
    // the file.
    if (file.size() < 52 || file[0] != 0x7F || file[1] != 'E' || file[2] != 'L' || file[3] != 'F' || file[4] != 1 ||
        file[5] != 1) {
        error = path + ": not a 32-bit little-endian ELF file";
        return std::nullopt;
    }
    const uint32_t entry = Le32(file, 0x18);
    const uint32_t phoff = Le32(file, 0x1C);
    const uint16_t phentsize = Le16(file, 0x2A);
    const uint16_t phnum = Le16(file, 0x2C);
    if (phnum != 0 && phentsize < kProgramHeaderSize) {
        error = path + ": program headers smaller than 32 bytes";
        return std::nullopt;
    }
    uint64_t loaded = 0;
    for (uint32_t i = 0; i < phnum; ++i) {
        // 64-bit sums, here and for the segment's range, keep large 32-bit fields from wrapping
        // past the size checks.
        const uint64_t ph = uint64_t(phoff) + uint64_t(i) * phentsize;
        if (ph + 32 > file.size()) {
            error = path + ": program header outside the file";
            return std::nullopt;
        }
        if (Le32(file, ph) != 1) continue;
        const uint32_t offset = Le32(file, ph + 4), paddr = Le32(file, ph + 12);
        const uint32_t filesz = Le32(file, ph + 16), memsz = Le32(file, ph + 20);
        if (uint64_t(offset) + filesz > file.size() || filesz > memsz) {
            error = path + ": segment outside the file";
            return std::nullopt;
        }
        // Counted before the buffer is made, so a huge memsz is refused without allocating it.
        loaded += memsz;
        if (loaded > kAddressSpace) {
            error = path + ": segments larger than the address space";
            return std::nullopt;
        }
        std::vector<uint8_t> image(file.begin() + offset, file.begin() + offset + filesz);
        // filesz is at most memsz here, so this only grows: 0x100 file bytes with memsz 0x180 gain
        // 0x80 zeros.
        image.resize(memsz, 0);
        bus.Load(paddr, image);
    }
    return entry;
}

}  // namespace v850sim
