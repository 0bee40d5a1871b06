/*
 * Checks a COFF module held in memory and lays it out as views of its sections, line tables,
 * symbols and strings. CoffParse reads the file header, then the section headers, then the symbol
 * table's place, and tests each range against the file before it makes a view of it. No section or
 * symbol bytes are copied, so the caller's buffer must outlive the CoffFile. After a failure the
 * CoffFile may be partly filled. CoffNameField depends on the string table view that CoffParse
 * sets.
 */
#include "loader/coff_file.h"

#include <cstring>

#include "loader/byte_cursor.h"
#include "loader/load_state.h"

namespace {

inline constexpr std::uint16_t kMaxSections = 256;
inline constexpr std::uint16_t kMinOptionalHeader = 28;
inline constexpr std::uint16_t kMaxOptionalHeader = 4095;
inline constexpr std::uint32_t kLargestLowAddress = 0xFFFFF;

// Comparing size with what is left after offset avoids an overflowing sum: in 100 bytes, offset 90
// with size 20 fails because only 10 remain.
bool Inside(std::span<const std::uint8_t> bytes, std::uint64_t offset, std::uint64_t size) {
    return offset <= bytes.size() && size <= bytes.size() - offset;
}

}  // namespace

std::int16_t CoffParse(std::span<const std::uint8_t> bytes, CoffFile& file) {
    file = CoffFile{};
    file.bytes = bytes;
    ByteCursor c(bytes);
    c.Skip(2);
    const std::uint16_t sectionCount = c.U16();
    c.Skip(4);
    const std::uint32_t symbolOffset = c.U32();
    const std::uint32_t symbolCount = c.U32();
    const std::uint16_t optionalHeader = c.U16();
    if (c.Failed() || sectionCount >= kMaxSections || optionalHeader < kMinOptionalHeader ||
        optionalHeader > kMaxOptionalHeader) {
        return kLdBadFormat;
    }
    c.Seek(kCoffFileHeaderBytes + optionalHeader);
    for (std::uint16_t n = 0; n < sectionCount; ++n) {
        const auto header = c.Take(kCoffSectionBytes);
        if (c.Failed()) return kLdBadFormat;
        const std::uint8_t* h = header.data();
        const std::uint32_t physical = CoffU32(h + 8), virtualAddress = CoffU32(h + 12);
        const std::uint32_t size = CoffU32(h + 16), dataOffset = CoffU32(h + 20);
        const std::uint32_t lineOffset = CoffU32(h + 28);
        const std::uint16_t lineCount = CoffU16(h + 34);
        CoffSection section;
        // An s_vaddr of 0xFFFFF is still taken as the load address; from 0x100000 on, s_paddr is
        // used.
        section.address = virtualAddress <= kLargestLowAddress ? virtualAddress : physical;
        if (dataOffset != 0 && size != 0) {
            if (!Inside(bytes, dataOffset, size)) return kLdBadFormat;
            section.bytes = bytes.subspan(dataOffset, size);
        }
        file.sections.push_back(section);
        if (lineOffset != 0 && lineCount != 0 && file.lineTables.size() < kCoffMaxLineTables) {
            // Computed in 64 bits so that a large offset cannot wrap: ten entries at 0x200 end at
            // 0x200 + 60 = 0x23C.
            const std::uint64_t end = std::uint64_t{lineOffset} + kCoffLineBytes * lineCount;
            if (!Inside(bytes, lineOffset, end - lineOffset)) return kLdBadFormat;
            file.lineTables.push_back({lineOffset, static_cast<std::uint32_t>(end)});
        }
    }
    if (symbolOffset != 0) {
        const std::uint64_t size = std::uint64_t{symbolCount} * kCoffSymbolBytes;
        if (!Inside(bytes, symbolOffset, size)) return kLdBadFormat;
        file.symbolCount = symbolCount;
        file.symbols = bytes.subspan(symbolOffset, static_cast<std::size_t>(size));
        // The check above keeps this start within the file; symbols that end the file leave an
        // empty string table.
        file.strings = bytes.subspan(static_cast<std::size_t>(symbolOffset + size));
    }
    // A single line table runs up to the symbol table (its count may be too small).
    if (file.lineTables.size() == 1 && symbolOffset >= file.lineTables[0].first) file.lineTables[0].end = symbolOffset;
    return kLdOk;
}

bool CoffNameField(const CoffFile& file, const std::uint8_t* field, std::size_t inlineBytes, std::string_view& name) {
    if (field[0] != 0) {
        // A name that fills the whole field has no terminating zero, so the length is capped at
        // inlineBytes.
        name = std::string_view(reinterpret_cast<const char*>(field),
                                strnlen(reinterpret_cast<const char*>(field), inlineBytes));
        return true;
    }
    const std::uint32_t offset = CoffU32(field + 4);
    name = {};
    if (offset == 0) return true;
    if (offset >= file.strings.size()) return false;
    const auto* start = reinterpret_cast<const char*>(file.strings.data()) + offset;
    name = std::string_view(start, strnlen(start, file.strings.size() - offset));
    return true;
}
