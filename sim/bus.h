// The board's memory and peripheral bus: flat arrays for ROM, external RAM,
// internal RAM and the I/O area, a few live I/O registers, all ones from
// unmapped addresses. Accesses take aligned addresses; the CPU aligns them.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "sim/code_cache.h"
#include "sim/memory_map.h"

namespace v850sim {

class Bus {
public:
    Bus();

    // Writes to ROM are dropped unless the ROM is made writable (the trace
    // runner does, because the reference simulator has RAM at the vectors).
    void SetRomWritable(bool writable) { rom_writable_ = writable; }

    uint8_t Read8(uint32_t address);
    uint16_t Read16(uint32_t address);
    uint32_t Read32(uint32_t address);
    void Write8(uint32_t address, uint8_t value);
    void Write16(uint32_t address, uint16_t value);
    void Write32(uint32_t address, uint32_t value);

    // A byte without side effects (checksums, trace tools); all ones where unmapped.
    uint8_t Peek(uint32_t address) const;
    // Stores bytes into any backed memory, ROM included (program and ROM images).
    void Load(uint32_t address, std::span<const uint8_t> bytes);
    // Clears RAM and I/O storage (a board power-up); ROM stays.
    void ClearVolatile();

    // Instructions executed so far, for the free-running counter.
    void SetInstructionCount(uint64_t count) { instructions_ = count; }

    // The external RAM and the instructions decoded from it, for the CPU's
    // fast path; a store there goes through StoreExt so that the code cache
    // forgets what it covers.
    uint8_t* ExtRam() { return ext_ram_.data(); }
    CodeCache& Code() { return code_; }
    void StoreExt(uint32_t offset, const void* bytes, uint32_t count) {
        std::memcpy(ext_ram_.data() + offset, bytes, count);
        code_.Forget(offset, count);
    }

    static uint16_t LoadLe16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
    static uint32_t LoadLe32(const uint8_t* p) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }

private:
    // Backing bytes of an address, or nullptr where nothing is mapped.
    uint8_t* Backing(uint32_t address);
    const uint8_t* Backing(uint32_t address) const;
    bool IsLive(uint32_t address) const;
    uint32_t ReadLive(uint32_t word_address);
    void WriteLive(uint32_t word_address, uint32_t value, uint32_t byte_mask);

    // Notes a write of count bytes at address for the code cache.
    void Wrote(uint32_t address, uint32_t count) {
        const uint32_t offset = (address & kAddressMask) - kExtRamBase;
        if (offset < kExtRamSize) code_.Forget(offset, count);
    }

    std::vector<uint8_t> rom_, ext_ram_, int_ram_, io_;
    CodeCache code_;
    bool rom_writable_ = false;
    uint64_t instructions_ = 0;
    uint32_t counter_reads_ = 0;
    uint32_t latch_ = 0;
};

}  // namespace v850sim
