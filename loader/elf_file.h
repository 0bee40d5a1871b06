// The structure of a 32-bit little-endian executable ELF file, read and checked
// whole before anything of it reaches the board or the symbol database: the
// header, every program header and section header, and the section names.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

inline constexpr std::uint32_t kElfHeaderBytes = 52;
inline constexpr std::uint32_t kElfProgramHeaderBytes = 32;
inline constexpr std::uint32_t kElfSectionHeaderBytes = 40;
inline constexpr std::uint16_t kElfMachineV850 = 87;
inline constexpr std::uint16_t kElfMachineV850Old = 0x9080;

inline constexpr std::uint32_t kShtProgbits = 1;
inline constexpr std::uint32_t kShtSymtab = 2;
inline constexpr std::uint32_t kShtStrtab = 3;
inline constexpr std::uint32_t kShtNobits = 8;
inline constexpr std::uint32_t kShtProcessorProgbits = 0x70000005;
inline constexpr std::uint32_t kShtProcessorDebug = 0x7000001E;
inline constexpr std::uint32_t kShfAlloc = 2;
inline constexpr std::uint32_t kPtLoad = 1;

struct ElfSection {
    // Points into the file's bytes given to ElfParse (the load's buffer): valid while they are.
    std::string_view name;
    std::uint32_t type = 0;
    std::uint32_t flags = 0;
    std::uint32_t address = 0;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::uint32_t link = 0;
    // The section's bytes, inside the file's bytes given to ElfParse and valid
    // while they are; empty for SHT_NOBITS.
    std::span<const std::uint8_t> bytes;
};

struct ElfSegment {
    std::uint32_t type = 0;
    std::uint32_t offset = 0;
    std::uint32_t virtualAddress = 0;
    std::uint32_t physicalAddress = 0;
    std::uint32_t fileSize = 0;
    std::uint32_t memorySize = 0;
    // Inside the file's bytes given to ElfParse, valid while they are.
    std::span<const std::uint8_t> bytes;
};

struct ElfImage {
    std::uint32_t entry = 0;
    std::vector<ElfSegment> segments;
    std::vector<ElfSection> sections;
    // The first section with this name, or null.
    const ElfSection* Find(std::string_view name) const;
};

enum class ElfCheck {
    ok,
    notElf,      // no ELF magic
    notClass32,  // 64-bit or unknown class
    notLittleEndian,
    notExecutable,   // ET_REL, ET_DYN, core files
    notV850,         // built for another machine
    truncated,       // the header or a table runs past the file's end
    badSection,      // a section's bytes lie outside the file
    badStringTable,  // e_shstrndx out of range, or a name outside its table
};

// Reads the file's structure. Every offset is checked against the file's
// size; the image refers into `file`, which must outlive it.
ElfCheck ElfParse(std::span<const std::uint8_t> file, ElfImage& image);
