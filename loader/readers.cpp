#include "loader/readers.h"

#include <array>
#include <vector>

#include "loader/coff_reader.h"
#include "loader/elf_reader.h"
#include "loader/load_file.h"
#include "loader/load_state.h"

namespace {

// The identification the loader has always taken for ELF: the letters after
// the first byte.
bool ElfLetters(std::span<const std::uint8_t> head) {
    return head.size() >= 4 && head[1] == 'E' && head[2] == 'L' && head[3] == 'F';
}

// -XN modules are ELF files whatever their first bytes: the ELF reader
// refuses what it cannot read.
bool VdebugModule(std::span<const std::uint8_t>, std::uint16_t format) { return format == kFormatVdebug; }
// DWARF 2 or DWARF 1: the ELF reader picks by the sections the file has.
bool ElfModule(std::span<const std::uint8_t> head, std::uint16_t format) {
    return format != kFormatVdebug && ElfLetters(head);
}
// Every other module is read as COFF.
bool CoffModule(std::span<const std::uint8_t>, std::uint16_t format) { return format != kFormatVdebug; }

constexpr std::array<LdReader, 3> kReaders = {{
    {".vdebug", VdebugModule, LdElfLoad},
    {"ELF", ElfModule, LdElfLoad},
    {"COFF", CoffModule, LdCoffLoad},
}};

}  // namespace

std::span<const LdReader> LdReaders() { return kReaders; }

const LdReader* LdPickReader(std::span<const std::uint8_t> bytes, std::uint16_t format) {
    for (const LdReader& r : kReaders) {
        if (r.recognises(bytes, format)) return &r;
    }
    return nullptr;
}

std::int16_t LdLoadFromFile(const std::string& path, std::uint16_t flags) {
    std::vector<std::uint8_t> bytes;
    if (const std::int16_t r = LdReadLoadFile(path, bytes)) return r;
    const LdReader* reader = LdPickReader(bytes, LdObjectFormat());
    if (reader == nullptr) return kLdBadFormat;
    return reader->load(path, bytes, flags);
}
