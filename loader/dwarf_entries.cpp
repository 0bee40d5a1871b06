/*
 * Decodes unit headers and walks a unit's entries one step at a time. DwarfReadUnitHeader sets the
 * bounds, and the reader then starts at firstEntry and stops at the unit's end. For an entry, Next
 * looks the code up in the abbreviation table and has ReadValue decode one value per listed form.
 * Both work through short-lived cursors, so position_ is the one place that carries progress
 * between them and must be stored before the other takes over. A failure is kept in failed_ and
 * ends the walk for good.
 */
#include "loader/dwarf_entries.h"

#include "loader/byte_cursor.h"

namespace {

// DW_FORM codes.
enum : std::uint32_t {
    kFormAddr = 0x01,
    kFormBlock2 = 0x03,
    kFormBlock4 = 0x04,
    kFormData2 = 0x05,
    kFormData4 = 0x06,
    kFormData8 = 0x07,
    kFormString = 0x08,
    kFormBlock = 0x09,
    kFormBlock1 = 0x0A,
    kFormData1 = 0x0B,
    kFormFlag = 0x0C,
    kFormSdata = 0x0D,
    kFormStrp = 0x0E,
    kFormUdata = 0x0F,
    kFormRefAddr = 0x10,
    kFormRef1 = 0x11,
    kFormRef2 = 0x12,
    kFormRef4 = 0x13,
    kFormRef8 = 0x14,
    kFormRefUdata = 0x15,
    kFormIndirect = 0x16,
    kFormSecOffset = 0x17,
    kFormExprloc = 0x18,
    kFormFlagPresent = 0x19,
    kFormRefSig8 = 0x20,
};

}  // namespace

// The results differ in what the caller may do next: ok and unsupported leave `end` set, so the
// walk over the section can go on there, while bad returns before `end` is set and leaves it 0.
DwarfUnitCheck DwarfReadUnitHeader(std::span<const std::uint8_t> info, std::uint32_t offset, DwarfUnitHeader& unit) {
    unit = {};
    unit.offset = offset;
    ByteCursor c(info, offset);
    const std::uint32_t length = c.U32();
    if (c.Failed()) return DwarfUnitCheck::bad;
    if (length >= 0xFFFFFFF0u) {
        // 64-bit DWARF (or a reserved length): its 64-bit length tells where it ends.
        const std::uint64_t length64 = length == 0xFFFFFFFFu ? c.U64() : ~0ull;
        // A reserved length became ~0 above, which exceeds what remains, so it ends as bad. Only
        // the 64-bit mark with a length that fits goes on to unsupported.
        if (c.Failed() || length64 > c.Remaining()) return DwarfUnitCheck::bad;
        unit.end = static_cast<std::uint32_t>(c.Position() + length64);
        return DwarfUnitCheck::unsupported;
    }
    // The 7 bytes are version (2), abbreviation offset (4) and address size (1). A unit at offset
    // 0 with length 7 has both `end` and firstEntry at 11 and so holds no entries.
    if (length > c.Remaining() || length < 7) return DwarfUnitCheck::bad;
    unit.end = static_cast<std::uint32_t>(c.Position() + length);
    unit.version = c.U16();
    unit.abbrevOffset = c.U32();
    unit.addressSize = c.U8();
    unit.firstEntry = static_cast<std::uint32_t>(c.Position());
    if (unit.version < 2 || unit.version > 4 || unit.addressSize != 4) return DwarfUnitCheck::unsupported;
    return DwarfUnitCheck::ok;
}

// Only references are kept: the sections, the unit header and the abbreviation table must outlive
// the reader, and the table must not be read anew for another unit during the walk.
DwarfEntryReader::DwarfEntryReader(const DwarfSections& sections, const DwarfUnitHeader& unit,
                                   const DwarfAbbrevTable& abbrevs)
    : sections_(sections), unit_(unit), abbrevs_(abbrevs), position_(unit.firstEntry) {}

// Gives the first match. The pointer leads into `attributes`, so it holds only until Next reads
// another entry and clears the vector.
const DwarfAttribute* DwarfEntryReader::Find(std::uint32_t attribute) const {
    for (const auto& a : attributes) {
        if (a.attribute == attribute) return &a;
    }
    return nullptr;
}

DwarfStep DwarfEntryReader::Next() {
    if (failed_) return DwarfStep::error;
    if (position_ >= unit_.end) return DwarfStep::endOfUnit;
    // The view is cut at the unit's end but still begins at the section's start. Positions
    // therefore stay section offsets, and a value cannot run on into the following unit.
    ByteCursor c(sections_.info.first(unit_.end), position_);
    offset = static_cast<std::uint32_t>(position_);
    const std::uint32_t code = c.Uleb();
    if (c.Failed()) return failed_ = true, DwarfStep::error;
    position_ = c.Position();
    if (code == 0) {
        // Padding after the last child list closes nothing.
        if (open_ > 0) --open_;
        depth = open_;
        return DwarfStep::endOfChildren;
    }
    // Tested before the lookup, because this code would not be found in the table and would end
    // the walk as an error. `tag`, `children` and `attributes` keep the values of the entry
    // before.
    if (code == kDwarfCommonTypeCode) {
        commonType = c.U32();
        if (c.Failed()) return failed_ = true, DwarfStep::error;
        position_ = c.Position();
        depth = open_;
        return DwarfStep::commonType;
    }
    const DwarfAbbrev* abbrev = abbrevs_.Find(code);
    if (!abbrev) return failed_ = true, DwarfStep::error;
    tag = abbrev->tag;
    children = abbrev->children;
    // Taken before the entry's own children are counted: a first entry with children gets depth 0,
    // its children get 1, and the code 0 that closes them brings depth back to 0.
    depth = open_;
    attributes.clear();
    for (const auto& field : abbrevs_.Specs(*abbrev)) {
        DwarfAttribute a{field.attribute, {}};
        if (!ReadValue(field.form, a.value, 0)) return failed_ = true, DwarfStep::error;
        attributes.push_back(a);
    }
    if (children) {
        if (open_ == kDwarfMaxDepth) return failed_ = true, DwarfStep::error;
        ++open_;
    }
    return DwarfStep::entry;
}

// Reads one value at position_ and moves position_ past it. An unknown form fails the whole walk,
// since its size is not known and the values after it could not be located.
bool DwarfEntryReader::ReadValue(std::uint32_t form, DwarfValue& value, int indirections) {
    ByteCursor c(sections_.info.first(unit_.end), position_);
    value.form = form;
    value.kind = DwarfClass::constant;
    switch (form) {
        case kFormAddr: value.kind = DwarfClass::address, value.number = c.U32(); break;
        case kFormData1: value.number = c.U8(); break;
        case kFormData2: value.number = c.U16(); break;
        case kFormData4: value.number = c.U32(); break;
        case kFormData8: value.number = c.U64(); break;
        case kFormUdata: value.number = c.Uleb64(); break;
        case kFormSdata:
            value.kind = DwarfClass::signedConstant;
            value.number = static_cast<std::uint64_t>(c.Sleb64());
            break;
        case kFormFlag: value.kind = DwarfClass::flag, value.number = c.U8(); break;
        case kFormFlagPresent: value.kind = DwarfClass::flag, value.number = 1; break;
        // References relative to the unit become section offsets here, so a stored 0x1B in a unit
        // at 0x200 gives 0x21B. kFormRefAddr already counts from the section's start and gets
        // nothing added.
        case kFormRef1: value.kind = DwarfClass::reference, value.number = unit_.offset + std::uint64_t{c.U8()}; break;
        case kFormRef2: value.kind = DwarfClass::reference, value.number = unit_.offset + std::uint64_t{c.U16()}; break;
        case kFormRef4: value.kind = DwarfClass::reference, value.number = unit_.offset + std::uint64_t{c.U32()}; break;
        case kFormRef8: value.kind = DwarfClass::reference, value.number = unit_.offset + c.U64(); break;
        case kFormRefUdata: value.kind = DwarfClass::reference, value.number = unit_.offset + c.Uleb64(); break;
        case kFormRefAddr: value.kind = DwarfClass::reference, value.number = c.U32(); break;
        case kFormRefSig8: value.kind = DwarfClass::sectionReference, value.number = c.U64(); break;
        case kFormSecOffset: value.kind = DwarfClass::sectionReference, value.number = c.U32(); break;
        case kFormString: value.kind = DwarfClass::string, value.text = c.CString(); break;
        case kFormStrp: {
            value.kind = DwarfClass::string;
            const std::uint32_t at = c.U32();
            // The string has its own cursor, so `c` moves past just the four-byte offset. A
            // failure of this second cursor must be returned here, as the check after the switch
            // sees only `c`.
            ByteCursor s(sections_.str);
            s.Seek(at);
            value.text = s.CString();
            if (s.Failed()) return false;
            break;
        }
        case kFormBlock1: value.kind = DwarfClass::block, value.block = c.Take(c.U8()); break;
        case kFormBlock2: value.kind = DwarfClass::block, value.block = c.Take(c.U16()); break;
        case kFormBlock4: value.kind = DwarfClass::block, value.block = c.Take(c.U32()); break;
        case kFormBlock:
        case kFormExprloc: value.kind = DwarfClass::block, value.block = c.Take(c.Uleb()); break;
        case kFormIndirect: {
            const std::uint32_t actual = c.Uleb();
            // Three indirect forms in a row are followed and a fourth fails, which bounds the
            // recursion on broken input.
            if (c.Failed() || indirections > 2) return false;
            // The nested call opens its own cursor at position_, so the form number just read has
            // to be stepped over first. It also overwrites value.form with the actual form.
            position_ = c.Position();
            return ReadValue(actual, value, indirections + 1);
        }
        default: return false;
    }
    if (c.Failed()) return false;
    position_ = c.Position();
    return true;
}
