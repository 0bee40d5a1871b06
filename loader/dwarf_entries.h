// The entries of DWARF compilation units (versions 2 to 4, 32-bit format):
// unit headers, attribute values by form, and the walk over one unit's entry
// tree, every offset, string and nesting level checked.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "loader/dwarf_abbrev.h"

struct DwarfSections {
    // The ELF file's sections, inside the load's buffer of the file: valid while it is (the whole load).
    std::span<const std::uint8_t> info, abbrev, str, loc, line;
};

enum class DwarfClass : std::uint8_t {
    address,
    constant,
    signedConstant,
    reference,
    sectionReference,
    block,
    string,
    flag
};

struct DwarfValue {
    std::uint32_t form = 0;
    DwarfClass kind = DwarfClass::constant;
    std::uint64_t number = 0;  // address, constant, flag; offset of a reference
    // Blocks and expression locations, inside .debug_info; strings inside
    // .debug_info or .debug_str: both valid while the load's file buffer is.
    std::span<const std::uint8_t> block;
    std::string_view text;  // DW_FORM_strp resolved
};

struct DwarfAttribute {
    std::uint32_t attribute;
    DwarfValue value;
};

struct DwarfUnitHeader {
    std::uint32_t offset = 0;  // of the unit in .debug_info
    std::uint32_t end = 0;     // one past its last byte
    std::uint16_t version = 0;
    std::uint32_t abbrevOffset = 0;
    std::uint8_t addressSize = 0;
    std::uint32_t firstEntry = 0;
};

enum class DwarfUnitCheck {
    ok,
    unsupported,  // a version other than 2 to 4, 64-bit DWARF or an odd address size: skip to `end`
    bad,          // the unit runs past the section or its header is cut
};
DwarfUnitCheck DwarfReadUnitHeader(std::span<const std::uint8_t> info, std::uint32_t offset, DwarfUnitHeader& unit);

inline constexpr std::size_t kDwarfMaxDepth = 256;

enum class DwarfStep { entry, commonType, endOfChildren, endOfUnit, error };

// The abbreviation code of an entry that stands for a type of the common type
// table: no abbreviation, a four-byte type number follows.
inline constexpr std::uint32_t kDwarfCommonTypeCode = 0x1FFFFF;

// Walks one unit: each Next() gives an entry (with its attributes read), a
// common-type entry (its number in `commonType`), the end of a child list
// (code 0), or the unit's end.
class DwarfEntryReader {
public:
    DwarfEntryReader(const DwarfSections& sections, const DwarfUnitHeader& unit, const DwarfAbbrevTable& abbrevs);
    DwarfStep Next();

    std::uint32_t offset = 0;  // of the current entry in .debug_info
    std::uint32_t tag = 0;
    bool children = false;
    std::size_t depth = 0;  // entries open around the current one
    std::vector<DwarfAttribute> attributes;
    std::uint32_t commonType = 0;
    const DwarfAttribute* Find(std::uint32_t attribute) const;

private:
    bool ReadValue(std::uint32_t form, DwarfValue& value, int indirections);

    const DwarfSections& sections_;
    const DwarfUnitHeader& unit_;
    const DwarfAbbrevTable& abbrevs_;
    std::size_t position_;
    std::size_t open_ = 0;  // entries with children not yet closed
    bool failed_ = false;
};
