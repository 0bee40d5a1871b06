// Locations made of DW_OP_piece parts, in a small unit written by hand: an
// array with a part in a register and parts nowhere becomes a variable of
// pieces, as a plain location and as a location list's entry; words in
// consecutive registers stay one register place; a piece of zero bytes or a
// part whose expression cannot be read leaves the whole without a place.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "loader/dwarf_reader.h"
#include "store/symbol_handle.h"
#include "symbols/location_lists.h"
#include "symbols/scope_records.h"
#include "symbols/symbol_database.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put(Bytes& b, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
void PutText(Bytes& b, const char* text) { b.insert(b.end(), text, text + std::strlen(text) + 1); }

struct Variable {
    const char* name;
    bool array;      // int [3], else int
    Bytes location;  // a block, or empty for the location list at .debug_loc's start
};

// A unit t.c [0x1000, 0x1100) with a function f [0x1000, 0x1040) holding the variables.
struct Unit {
    Bytes info, abbrev, loc;
    explicit Unit(const std::vector<Variable>& variables, const Bytes& listEntry) {
        // 1 unit, 2 base type, 3 array, 4 subrange, 5 function, 6 variable
        // with a block location, 7 variable with a location list.
        abbrev = {1,    0x11, 1, 0x03, 0x08, 0x11, 0x01, 0x12, 0x01, 0,    0,    2,    0x24, 0, 0x03, 0x08, 0x0B, 0x0B,
                  0x3E, 0x0B, 0, 0,    3,    0x01, 1,    0x49, 0x13, 0,    0,    4,    0x21, 0, 0x2F, 0x0B, 0,    0,
                  5,    0x2E, 1, 0x03, 0x08, 0x11, 0x01, 0x12, 0x01, 0,    0,    6,    0x34, 0, 0x03, 0x08, 0x49, 0x13,
                  0x02, 0x0A, 0, 0,    7,    0x34, 0,    0x03, 0x08, 0x49, 0x13, 0x02, 0x06, 0, 0,    0};
        Bytes body;
        const std::uint32_t header = 11;
        body.push_back(1);
        PutText(body, "t.c");
        Put(body, 0x1000, 4);
        Put(body, 0x1100, 4);
        const std::uint32_t intType = header + static_cast<std::uint32_t>(body.size());
        body.insert(body.end(), {2, 'i', 'n', 't', 0, 4, 5});
        const std::uint32_t arrayType = header + static_cast<std::uint32_t>(body.size());
        body.push_back(3);
        Put(body, intType, 4);
        body.insert(body.end(), {4, 2, 0});
        body.push_back(5);
        PutText(body, "f");
        Put(body, 0x1000, 4);
        Put(body, 0x1040, 4);
        for (const Variable& v : variables) {
            body.push_back(v.location.empty() ? 7 : 6);
            PutText(body, v.name);
            Put(body, v.array ? arrayType : intType, 4);
            if (v.location.empty()) {
                Put(body, 0, 4);
            } else {
                body.push_back(static_cast<std::uint8_t>(v.location.size()));
                body.insert(body.end(), v.location.begin(), v.location.end());
            }
        }
        body.insert(body.end(), {0, 0});
        Put(info, static_cast<std::uint32_t>(body.size() + 7), 4);
        Put(info, 2, 2);
        Put(info, 0, 4);
        info.push_back(4);
        info.insert(info.end(), body.begin(), body.end());
        // One entry [0x1000, 0x1020), relative to the unit's low address.
        Put(loc, 0, 4);
        Put(loc, 0x20, 4);
        Put(loc, static_cast<std::uint32_t>(listEntry.size()), 2);
        loc.insert(loc.end(), listEntry.begin(), listEntry.end());
        Put(loc, 0, 4);
        Put(loc, 0, 4);
    }
};

const ScopeRecord* Named(const char* name) {
    for (std::uint32_t n = 0; n < SymScopeCount(); ++n) {
        const ScopeRecord* r = SymScopeRecord(n);
        char text[kSymNameBufferMin];
        if (ScopeIsVariable(r->kind) && SymNameText(r->name, text) != 0 && std::string(text) == name) return r;
    }
    return nullptr;
}

// Each piece as {bytes, kind, base, address}.
using Piece = std::tuple<std::uint32_t, std::int16_t, std::uint16_t, std::uint32_t>;
std::vector<Piece> Pieces(std::uint32_t handle) {
    LocationPiece pieces[kLocationPiecesMost];
    std::vector<Piece> out;
    for (std::size_t i = 0, n = SymPiecesOf(handle, pieces); i < n; ++i) {
        const LocationPiece p = pieces[i];
        out.emplace_back(p.size, p.place.kind, p.place.base, p.place.address);
    }
    return out;
}

TEST(DwarfPieces, PartsWithAndWithoutAPlace) {
    const Bytes reg6Then8Nowhere = {0x56, 0x93, 4, 0x93, 8};
    const Unit unit({{"a", true, reg6Then8Nowhere},
                     {"b", true, {}},
                     {"pair", false, {0x56, 0x93, 4, 0x57, 0x93, 4}},
                     {"zero", true, {0x56, 0x93, 0}},
                     {"computed", true, {0x56, 0x93, 4, 0x30, 0x9F, 0x93, 8}}},
                    {0x93, 8, 0x03, 0x00, 0x20, 0, 0, 0x93, 4});  // 8 nowhere, then 4 at 0x2000
    SymInitDatabase(4);
    SymResetDatabase();
    ASSERT_EQ(LdDwarf2Read(DwarfSections{unit.info, unit.abbrev, {}, unit.loc, {}}), 0);

    const ScopeRecord* a = Named("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->kind, kScopeComposite);
    EXPECT_EQ(Pieces(a->address), (std::vector<Piece>{{4, kScopeRegister, 0, 6}, {8, kLocationNone, 0, 0}}));

    const ScopeRecord* b = Named("b");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->kind, kScopeLocationList);
    const LocationPlace inList = SymLocationAt(b->address, 0x1010);
    ASSERT_EQ(inList.kind, kScopeComposite);
    EXPECT_EQ(Pieces(inList.address), (std::vector<Piece>{{8, kLocationNone, 0, 0}, {4, kScopeStatic, 0, 0x2000}}));
    EXPECT_EQ(SymLocationAt(b->address, 0x1020).kind, kLocationNone);

    // r6 and r7, a word each: one register place, as a register pair.
    const ScopeRecord* pair = Named("pair");
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->kind, kScopeRegister);
    EXPECT_EQ(pair->address, 6u);

    // No place to read: known by name, not available.
    for (const char* name : {"zero", "computed"}) {
        const ScopeRecord* r = Named(name);
        ASSERT_NE(r, nullptr) << name;
        EXPECT_EQ(r->kind, kScopeLocationList) << name;
        EXPECT_EQ(SymLocationAt(r->address, 0x1010).kind, kLocationNone) << name;
    }
}

}  // namespace
