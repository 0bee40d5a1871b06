// The common type file "__elfcom.elf": a precompiled image of the type table
// and string pool of a compiler's standard types, found in the directory that
// GCC_ELF_TBL names, else beside the load module.
#pragma once

#include <cstdint>
#include <span>
#include <string>

inline constexpr std::int16_t kLdNoCommonTypes = -1;

// The file's 256-byte header, checked against the store's limits.
struct CommonTypesHeader {
    std::uint16_t lastPageFill = 0;
    std::uint16_t typePages = 0;
    std::uint16_t slotsPerPage = 0;
    std::uint32_t typeCounter = 0;
    std::uint16_t poolFill = 0;
    std::uint16_t poolBlocks = 0;
};
// 0 when the header fits the file's size and the store's limits, else 2.
std::int16_t LdCheckCommonTypes(std::span<const std::uint8_t> file, std::uint32_t typePageLimit,
                                std::uint32_t poolBlockLimit, CommonTypesHeader& header);

// Where the file is looked for.
std::string LdCommonTypesPath(const std::string& loadPath);

// kLdNoCommonTypes when there is no file (the program's own types then start
// at 512), or an appending load finds types already there; 2 for a file that
// does not pass the checks.
std::int16_t LdLoadCommonTypes(const std::string& loadPath);
