#include "loader/common_types.h"

#include <cstring>
#include <vector>

#include "loader/byte_cursor.h"
#include "loader/load_file.h"
#include "loader/load_state.h"
#include "platform/host.h"
#include "store/paged_store.h"
#include "store/string_pool.h"
#include "store/symbol_handle.h"
#include "symbols/source_modules.h"
#include "symbols/symbol_database.h"
#include "symbols/type_table.h"

namespace {

std::uint16_t ImageBlocks(const CommonTypesHeader& h) {
    return h.poolBlocks > kLdCommonFirstBlock ? static_cast<std::uint16_t>(h.poolBlocks - kLdCommonFirstBlock) : 0;
}

// The file's page i behind the header (type pages first, then pool blocks).
const std::uint8_t* ImagePage(std::span<const std::uint8_t> file, std::uint32_t i) {
    return file.data() + kLdCommonHeaderBytes + std::size_t{i} * kSymPageBytes;
}

bool ReadHeader(std::span<const std::uint8_t> file, CommonTypesHeader& h) {
    ByteCursor c(file);
    h.lastPageFill = c.U16();
    h.typePages = c.U16();
    h.slotsPerPage = c.U16();
    h.typeCounter = c.U32();
    h.poolFill = c.U16();
    h.poolBlocks = c.U16();
    return !c.Failed() && file.size() >= kLdCommonHeaderBytes;
}

// The header describes pages of this store and the file holds all of them.
bool HeaderFits(std::span<const std::uint8_t> file, const CommonTypesHeader& h) {
    const std::uint64_t pages = std::uint64_t{h.typePages} + ImageBlocks(h);
    return h.slotsPerPage == kSymTypeSlotsPerPage && h.typeCounter <= std::uint64_t{h.typePages} * h.slotsPerPage &&
           h.lastPageFill <= kSymPageBytes && h.poolFill <= kSymPageBytes &&
           file.size() - kLdCommonHeaderBytes >= pages * kSymPageBytes;
}

// Every slot in use names an entry that lies whole inside a block the file
// brings (below the newest block's fill offset there): the type strings can
// then be read without leaving their block, and no later entry overwrites one.
bool SlotsFit(std::span<const std::uint8_t> file, const CommonTypesHeader& h) {
    const std::uint16_t blocks = ImageBlocks(h);
    for (std::uint32_t i = 0; i < h.typeCounter; ++i) {
        std::uint32_t handle;
        std::memcpy(&handle, ImagePage(file, i / kSymTypeSlotsPerPage) + (i % kSymTypeSlotsPerPage) * 4, 4);
        if (handle == 0) continue;
        if (handle >= kSymPackedNameFloor) return false;
        const std::uint32_t block = handle >> 16;
        const std::uint32_t offset = handle & 0xFFFF;
        if (block < kLdCommonFirstBlock || block - kLdCommonFirstBlock >= blocks) return false;
        const std::uint32_t end = block - kLdCommonFirstBlock + 1 == blocks ? h.poolFill : kSymPageBytes;
        const std::uint8_t* data = ImagePage(file, h.typePages + block - kLdCommonFirstBlock);
        if (offset >= end) return false;
        std::uint32_t length = data[offset];
        std::uint32_t prefix = 1;
        if (length & 0x80) {
            if (offset + 1 >= end) return false;
            length = ((length & 0x7F) << 8) | data[offset + 1];
            prefix = 2;
        }
        if (offset + prefix + length > end) return false;
    }
    return true;
}

}  // namespace

std::string LdCommonTypesPath(const std::string& loadPath) {
    std::string dir = HostGetEnvironment("GCC_ELF_TBL");
    if (!dir.empty()) {
        if (!SrcEndsWithSeparator(dir)) dir += '\\';
    } else {
        dir = loadPath.substr(0, loadPath.size() - SrcPathTail(loadPath).size());
    }
    return dir + "__elfcom.elf";
}

std::int16_t LdTakeCommonTypes(std::span<const std::uint8_t> file) {
    CommonTypesHeader h;
    if (!ReadHeader(file, h) || !HeaderFits(file, h) || !SlotsFit(file, h)) return kLdBadFormat;
    const std::uint16_t blocks = ImageBlocks(h);
    if (!SymTypeTableEmpty() || h.typePages > SymCapacitiesFor(SymChunkLimit()).typePages ||
        SymPoolBlockCount() > kLdCommonFirstBlock || kLdCommonFirstBlock + blocks > SymPoolBlockCapacity()) {
        return kLdDebugAreaFull;
    }
    // Every page is taken and filled before any table sees one, so that a
    // store that runs out leaves the tables as they were.
    std::vector<SymPageRef> pages(std::size_t{h.typePages} + blocks);
    for (std::uint32_t i = 0; i < pages.size(); ++i) {
        pages[i] = SymAllocPage();
        if (pages[i] == nullptr) return kLdDebugAreaFull;
        std::memcpy(SymPagePointer(pages[i]), ImagePage(file, i), kSymPageBytes);
    }
    const std::span<const SymPageRef> all(pages);
    if (!SymPoolPlaceBlocks(kLdCommonFirstBlock, all.subspan(h.typePages), h.poolFill)) return kLdDebugAreaFull;
    if (!SymPlaceTypePages(all.first(h.typePages), h.typeCounter)) return kLdDebugAreaFull;
    return kLdOk;
}

std::int16_t LdLoadCommonTypes(const std::string& loadPath) {
    // An appending load keeps the table of the load before it: the blocks the
    // file would take are the earlier program's by now.
    if (g_ldLoadFlags & kLdAppend) return kLdNoCommonTypes;
    g_ldFirstProgramType = kTypeTableBase;
    std::vector<std::uint8_t> file;
    const std::int16_t read = LdReadLoadFile(LdCommonTypesPath(loadPath), file);
    if (read == kLdNoFile) return kLdNoCommonTypes;
    if (read != kLdOk) return kLdBadFormat;
    const std::int16_t result = LdTakeCommonTypes(file);
    if (result == kLdOk) g_ldFirstProgramType = kTypeTableBase + SymTypeCounter();
    return result;
}
