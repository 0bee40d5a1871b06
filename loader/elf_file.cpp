/*
 * Checks an ELF file held in memory and describes it without copying its bytes. ElfParse walks the
 * header, the program headers, the section headers and then the section names, which can be
 * resolved only after the string table's own header has been read. The first failed check ends the
 * parse, so an image is complete only when the result is ok.
 */
#include "loader/elf_file.h"

#include "loader/byte_cursor.h"

namespace {

// Compares the size with the room left after the offset, so no sum can wrap: in 100 bytes, offset
// 90 leaves 10, so size 10 passes and 11 fails.
bool Inside(std::span<const std::uint8_t> file, std::uint64_t offset, std::uint64_t size) {
    return offset <= file.size() && size <= file.size() - offset;
}

}  // namespace

// The pointer goes into the sections vector and dies when the image is parsed again or destroyed.
const ElfSection* ElfImage::Find(std::string_view name) const {
    for (const auto& s : sections) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

ElfCheck ElfParse(std::span<const std::uint8_t> file, ElfImage& image) {
    image = {};
    if (file.size() < 4 || file[0] != 0x7F || file[1] != 'E' || file[2] != 'L' || file[3] != 'F') {
        return ElfCheck::notElf;
    }
    // Tested after the magic, so a short file of another kind gives notElf and a cut ELF file
    // gives truncated.
    if (file.size() < kElfHeaderBytes) return ElfCheck::truncated;
    if (file[4] != 1) return ElfCheck::notClass32;
    if (file[5] != 1) return ElfCheck::notLittleEndian;
    ByteCursor header(file, 16);
    const std::uint16_t type = header.U16();
    if (type != 2) return ElfCheck::notExecutable;
    // The machine numbers of the V850: the registered one and the older one
    // the GNU tools used before it.
    const std::uint16_t machine = header.U16();
    if (machine != kElfMachineV850 && machine != kElfMachineV850Old) return ElfCheck::notV850;
    header.Skip(4);  // version
    image.entry = header.U32();
    const std::uint32_t phoff = header.U32();
    const std::uint32_t shoff = header.U32();
    header.Skip(4 + 2 + 2);  // flags, header size, program-header entry size (fixed by the format)
    const std::uint16_t phnum = header.U16();
    header.Skip(2);  // section-header entry size
    const std::uint16_t shnum = header.U16();
    const std::uint16_t shstrndx = header.U16();

    if (phoff != 0 && phnum != 0) {
        if (!Inside(file, phoff, std::uint64_t{phnum} * kElfProgramHeaderBytes)) return ElfCheck::truncated;
        ByteCursor table(file, phoff);
        // Each pass consumes 32 bytes, six words read and eight bytes skipped, which leaves the
        // cursor on the next entry.
        for (unsigned i = 0; i < phnum; ++i) {
            ElfSegment s;
            s.type = table.U32();
            s.offset = table.U32();
            s.virtualAddress = table.U32();
            s.physicalAddress = table.U32();
            s.fileSize = table.U32();
            s.memorySize = table.U32();
            table.Skip(8);  // flags, alignment
            if (!Inside(file, s.offset, s.fileSize)) return ElfCheck::badSection;
            s.bytes = file.subspan(s.offset, s.fileSize);
            image.segments.push_back(s);
        }
    }
    // A file without a section table is accepted with its segments alone.
    if (shoff == 0 || shnum == 0) return ElfCheck::ok;
    if (!Inside(file, shoff, std::uint64_t{shnum} * kElfSectionHeaderBytes)) return ElfCheck::truncated;
    if (shstrndx >= shnum) return ElfCheck::badStringTable;
    std::vector<std::uint32_t> nameOffsets;
    ByteCursor table(file, shoff);
    for (unsigned i = 0; i < shnum; ++i) {
        ElfSection s;
        nameOffsets.push_back(table.U32());
        s.type = table.U32();
        s.flags = table.U32();
        s.address = table.U32();
        s.offset = table.U32();
        s.size = table.U32();
        s.link = table.U32();
        table.Skip(12);  // info, alignment, entry size
        // A NOBITS section's size is memory, not file bytes, so a large one must not fail the
        // check.
        if (s.type != kShtNobits && s.type != 0) {
            if (!Inside(file, s.offset, s.size)) return ElfCheck::badSection;
            s.bytes = file.subspan(s.offset, s.size);
        }
        image.sections.push_back(s);
    }
    const ElfSection& names = image.sections[shstrndx];
    if (names.bytes.empty()) return ElfCheck::badStringTable;
    for (unsigned i = 0; i < shnum; ++i) {
        // Name offsets count from the string table's start, not the file's.
        ByteCursor name(names.bytes, 0);
        name.Seek(nameOffsets[i]);
        image.sections[i].name = name.CString();
        if (name.Failed()) return ElfCheck::badStringTable;
    }
    return ElfCheck::ok;
}
