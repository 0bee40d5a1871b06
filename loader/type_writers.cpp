/*
 * Builds the byte sequences and table entries that a reader hands to the symbol store. The LdPut
 * functions append to a caller's buffer, LdStructText joins a finished head with its member lists,
 * and others write into the public symbols and scope records. LdAddFunctionRecords combines these:
 * a scope record or public type for the function, then its block record.
 */
#include "loader/type_writers.h"

#include "store/symbol_handle.h"
#include "symbols/public_symbols.h"
#include "symbols/scope_records.h"
#include "symbols/type_string.h"

// 300 is 0x012C and comes out as 0x89 0x2C 0x01; 255 still fits the short form, 0x88 0xFF.
void LdPutTypeLength(std::vector<std::uint8_t>& out, std::uint32_t n) {
    if (n < 256) {
        out.insert(out.end(), {0x88, static_cast<std::uint8_t>(n)});
    } else if (n <= 0xFFFF) {
        out.insert(out.end(), {0x89, static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8)});
    } else {
        out.insert(out.end(), {0x90, static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                               static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)});
    }
}

void LdPutCountedName(std::vector<std::uint8_t>& out, std::string_view name) {
    if (name.size() > 255) name = name.substr(0, 255);
    out.push_back(static_cast<std::uint8_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
}

TypeNumber LdSetPublicType(TypeNumber type, std::uint32_t address, std::string_view name) {
    // Several publics may stand at one address (a variable and a section
    // bound): the one of the DWARF name is meant.
    if (!name.empty()) {
        // The number found counts from 1, with 0 for no match, hence the n - 1. A match at another
        // address is not used, and the search by address below takes over.
        const std::uint32_t n = SymFindPublic(name, kSymModeDefault);
        PublicSymbol* record = n ? SymPublicRecord(n - 1) : nullptr;
        if (record && record->address == address) {
            record->type = type;
            return type;
        }
    }
    // Otherwise every public at the address that has no type yet.
    TypeNumber result = 0;
    for (std::uint32_t rank = SymFindAtOrBelow(address); rank > 0; --rank) {
        PublicSymbol* record = SymPublicByRank(rank - 1);
        if (!record || record->address != address) break;
        // The first record met takes the type even when it has one, because result is still 0;
        // those below it only have a missing type filled in.
        if (record->type == 0 || result == 0) record->type = type;
        result = type;
    }
    return result;
}

int LdAddSymbolScopeRecord(std::int16_t kind, TypeNumber type, std::uint32_t value, std::string_view name) {
    if (name.empty()) return 0;
    const SymbolHandle handle = SymMakeName(name);
    if (handle == 0) return 1;
    ScopeRecord record{};
    record.kind = kind;
    record.address = value;
    record.type = type;
    record.name = handle;
    return SymAddScopeRecord(record);
}

std::string_view LdWithoutUnderscore(std::string_view name) {
    if (name.starts_with('_')) name.remove_prefix(1);
    return name;
}

int LdAddFunctionRecords(bool isStatic, TypeNumber type, std::uint32_t address, std::uint32_t size,
                         std::string_view name) {
    if (isStatic) {
        if (LdAddSymbolScopeRecord(kScopeStatic, type, address, LdWithoutUnderscore(name)) != 0) return 1;
    } else {
        // The result is not checked: a function with no public symbol still gets its block record.
        LdSetPublicType(type, address, name);
    }
    ScopeRecord block{};
    block.kind = kScopeBlock;
    block.address = address;
    block.size = size;
    block.type = type;
    block.name = 1;
    return SymAddScopeRecord(block);
}

std::vector<std::uint8_t> LdStructText(std::span<const std::uint8_t> head, std::uint32_t members,
                                       std::initializer_list<std::span<const std::uint8_t>> items) {
    std::vector<std::uint8_t> text(head.begin(), head.end());
    // The count's place: behind the size field and its 0x85.
    std::uint32_t size = 0;
    // The position returned is that of the 0x85, so the count bytes are at + 1 and at + 2. The
    // TypeString points into text, so it is used before the items are appended, which may move the
    // buffer.
    const std::size_t at = ValReadTypeSize(TypeString{text.data(), static_cast<std::uint16_t>(text.size())}, size);
    if (at != 0 && at + 2 < text.size()) {
        text[at + 1] = static_cast<std::uint8_t>(members);
        text[at + 2] = static_cast<std::uint8_t>(members >> 8);
    }
    for (const auto& item : items) text.insert(text.end(), item.begin(), item.end());
    return text;
}
