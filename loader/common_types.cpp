#include "loader/common_types.h"

#include <vector>

#include "loader/byte_cursor.h"
#include "loader/load_file.h"
#include "loader/load_state.h"
#include "platform/host.h"
#include "store/paged_store.h"
#include "symbols/symbol_database.h"
#include "symbols/type_table.h"

namespace {

inline constexpr std::uint32_t kHeaderBytes = 256;

}  // namespace

std::int16_t LdCheckCommonTypes(std::span<const std::uint8_t> file, std::uint32_t typePageLimit,
                                std::uint32_t poolBlockLimit, CommonTypesHeader& h) {
    ByteCursor c(file);
    h.lastPageFill = c.U16();
    h.typePages = c.U16();
    h.slotsPerPage = c.U16();
    h.typeCounter = c.U32();
    h.poolFill = c.U16();
    h.poolBlocks = c.U16();
    if (c.Failed() || file.size() < kHeaderBytes) return kLdBadFormat;
    const std::uint64_t slots = std::uint64_t{h.typePages} * kSymTypeSlotsPerPage;
    const std::uint64_t expected =
        kHeaderBytes + (std::uint64_t{h.typePages} + (h.poolBlocks >= 2 ? h.poolBlocks - 2u : 0u)) * kSymPageBytes;
    if (h.slotsPerPage != kSymTypeSlotsPerPage || h.typePages > typePageLimit || h.typeCounter > slots ||
        h.lastPageFill > kSymPageBytes || h.poolFill > kSymPageBytes || h.poolBlocks < 2 ||
        h.poolBlocks > poolBlockLimit || file.size() < expected) {
        return kLdBadFormat;
    }
    return kLdOk;
}

std::string LdCommonTypesPath(const std::string& loadPath) {
    std::string dir = HostGetEnvironment("GCC_ELF_TBL");
    if (!dir.empty()) {
        if (dir.back() != '/' && dir.back() != ':' && dir.back() != '\\') dir += '/';
    } else {
        const std::size_t cut = loadPath.find_last_of("/\\:");
        dir = cut == std::string::npos ? std::string() : loadPath.substr(0, cut + 1);
    }
    return dir + "__elfcom.elf";
}

std::int16_t LdLoadCommonTypes(const std::string& loadPath) {
    // An appending load keeps the types already there: a second table would
    // no longer fit the symbols loaded before.
    if ((g_ldLoadFlags & kLdAppend) && SymTypeCounter() != 0) return kLdNoCommonTypes;
    std::vector<std::uint8_t> file;
    const std::int16_t read = LdReadLoadFile(LdCommonTypesPath(loadPath), file);
    if (read == kLdNoFile) return kLdNoCommonTypes;
    if (read != kLdOk) return kLdBadFormat;
    const SymTableCapacities capacities = SymCapacitiesFor(SymChunkLimit());
    CommonTypesHeader header;
    if (const std::int16_t r = LdCheckCommonTypes(file, capacities.typePages, capacities.poolBlocks, header)) return r;
    // The table's pool handles name blocks of a pool laid out as the
    // compiler's was; this store cannot take such blocks in, so the program's
    // own types are numbered after the common ones and these stay unknown.
    g_ldFirstProgramType = kTypeTableBase + header.typeCounter;
    return kLdNoCommonTypes;
}
