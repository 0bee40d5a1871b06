// A writer of "__elfcom.elf" files from the store as it stands: the header,
// the type table's pages and the pool blocks from 2 on, as the engine's own
// pages hold them. SampleCommonTypes fills a fresh database with a few
// standard types whose strings and names lie in those blocks.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "loader/common_types.h"
#include "store/string_pool.h"
#include "store/symbol_handle.h"
#include "symbols/symbol_database.h"
#include "symbols/type_table.h"

namespace common_types {

inline void PutLe(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// TypeString text, item by item.
struct TypeText {
    std::vector<std::uint8_t> bytes;
    TypeText& Byte(std::uint8_t b) {
        bytes.push_back(b);
        return *this;
    }
    TypeText& Word(std::uint32_t w) {
        for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(w >> (8 * i)));
        return *this;
    }
    TypeText& Ref(TypeNumber n) { return Byte(0x83).Word(n); }
    TypeText& Name(const std::string& text) {
        Byte(0x82).Byte(static_cast<std::uint8_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
};

// The numbers of the sample types.
inline constexpr TypeNumber kDivPair = 512;   // struct div_pair { int quot; int rem; }
inline constexpr TypeNumber kDivPairT = 513;  // the tagged name "div_pair_t" of it
inline constexpr TypeNumber kCharPtr = 514;   // char *
inline constexpr TypeNumber kSizeT = 515;     // a bare typedef of uint
inline constexpr std::uint32_t kSampleTypes = 4;

// Resets the database, fills pool blocks 0 and 1 so that everything after
// them lands in block 2 on, and defines the sample types.
inline void SampleCommonTypes() {
    SymResetDatabase();
    while (SymPoolBlockCount() < kLdCommonFirstBlock) SymPoolAlloc(kSymPoolBlockLimit, nullptr);
    const SymbolHandle tag = SymMakeName("div_pair_t");
    // 64 bits, two members, the tag; the separated layout: both references, then both entries.
    SymAppendType(TypeText{}
                      .Byte('y')
                      .Byte(64)
                      .Byte(2)
                      .Name("div_pair")
                      .Ref(kBuiltinInt)
                      .Ref(kBuiltinInt)
                      .Name("quot")
                      .Byte(0x88)
                      .Byte(0)
                      .Name("rem")
                      .Byte(0x88)
                      .Byte(4)
                      .bytes);
    SymAppendType(TypeText{}.Ref(kDivPair).Byte(0xA0).Word(tag).bytes);
    SymAppendType(TypeText{}.Byte('z').Byte('s').Ref(kTypeLoaderBit | kBuiltinChar).bytes);
    SymAppendType(TypeText{}.Ref(kBuiltinUint).bytes);
}

// The file image of the store's type table and pool.
inline std::vector<std::uint8_t> ImageOfStore() {
    const std::uint32_t counter = SymTypeCounter();
    const std::uint32_t typePages = (counter + kSymTypeSlotsPerPage - 1) / kSymTypeSlotsPerPage;
    const std::uint16_t blocks = SymPoolBlockCount();
    const std::uint32_t poolPages = blocks > kLdCommonFirstBlock ? blocks - kLdCommonFirstBlock : 0;
    std::vector<std::uint8_t> out(kLdCommonHeaderBytes + (typePages + poolPages) * kSymPageBytes);
    const std::uint32_t lastSlots = counter - (typePages ? typePages - 1 : 0) * kSymTypeSlotsPerPage;
    PutLe(out, 0, lastSlots * 4, 2);
    PutLe(out, 2, typePages, 2);
    PutLe(out, 4, kSymTypeSlotsPerPage, 2);
    PutLe(out, 6, counter, 4);
    PutLe(out, 10, SymPoolFill(), 2);
    PutLe(out, 12, blocks, 2);
    for (std::uint32_t i = 0; i < counter; ++i) PutLe(out, kLdCommonHeaderBytes + i * 4, *SymTypeSlot(512 + i), 4);
    for (std::uint32_t b = 0; b < poolPages; ++b) {
        const std::uint8_t* block = SymPoolPointer((b + kLdCommonFirstBlock) << 16);
        std::memcpy(out.data() + kLdCommonHeaderBytes + (typePages + b) * kSymPageBytes, block, kSymPageBytes);
    }
    return out;
}

inline void WriteImage(const std::string& path, const std::vector<std::uint8_t>& image) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
}

}  // namespace common_types
