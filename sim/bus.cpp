/*
 * Routes an access by address: the two live registers go to ReadLive or WriteLive, other mapped
 * addresses to a byte array found by Backing. Reads of unmapped addresses give all ones, and
 * writes there vanish. Writes and loads that store bytes end in Wrote, which makes the code cache
 * forget instructions decoded from external RAM.
 */
#include "sim/bus.h"

namespace v850sim {

Bus::Bus() : rom_(kRomSize, 0), ext_ram_(kExtRamSize, 0), int_ram_(kIntRamSize, 0), io_(kIoSize, 0) {}

uint8_t* Bus::Backing(uint32_t address) {
    return const_cast<uint8_t*>(static_cast<const Bus*>(this)->Backing(address));
}

const uint8_t* Bus::Backing(uint32_t address) const {
    address &= kAddressMask;
    // Unsigned subtraction lets one comparison test both ends: an address below the base wraps to
    // a huge value and fails.
    if (address - kExtRamBase < kExtRamSize) return ext_ram_.data() + (address - kExtRamBase);
    if (address < kRomSize) return rom_.data() + address;
    if (address - kIntRamBase < kIntRamSize) return int_ram_.data() + (address - kIntRamBase);
    if (address - kIoBase < kIoSize) return io_.data() + (address - kIoBase);
    return nullptr;
}

bool Bus::IsLive(uint32_t address) const {
    const uint32_t word = address & kAddressMask & ~3u;
    return word == kIoFreeRunCounter || word == kIoLatch;
}

uint32_t Bus::ReadLive(uint32_t word_address) {
    // Adding the number of reads makes the counter move between reads at the same instruction
    // count: at 100, the first two reads ever give 101 and 102.
    if (word_address == kIoFreeRunCounter) return uint32_t(instructions_) + ++counter_reads_;
    const uint32_t value = latch_;
    // A read of any width empties the whole latch, so a byte read also discards the other three
    // bytes.
    latch_ = 0;
    return value;
}

void Bus::WriteLive(uint32_t word_address, uint32_t value, uint32_t byte_mask) {
    if (word_address == kIoLatch) latch_ |= value & byte_mask;
}

uint8_t Bus::Read8(uint32_t address) {
    if (IsLive(address)) return uint8_t(ReadLive(address & kAddressMask & ~3u) >> (8 * (address & 3)));
    const uint8_t* p = Backing(address);
    return p ? *p : 0xFF;
}

uint16_t Bus::Read16(uint32_t address) {
    if (IsLive(address)) return uint16_t(ReadLive(address & kAddressMask & ~3u) >> (8 * (address & 2)));
    const uint8_t* p = Backing(address);
    return p ? LoadLe16(p) : 0xFFFF;
}

uint32_t Bus::Read32(uint32_t address) {
    if (IsLive(address)) return ReadLive(address & kAddressMask & ~3u);
    const uint8_t* p = Backing(address);
    return p ? LoadLe32(p) : 0xFFFFFFFF;
}

void Bus::Write8(uint32_t address, uint8_t value) {
    if (IsLive(address)) {
        const unsigned shift = 8 * (address & 3);
        WriteLive(address & kAddressMask & ~3u, uint32_t(value) << shift, 0xFFu << shift);
        return;
    }
    if ((address & kAddressMask) < kRomSize && !rom_writable_) return;
    if (uint8_t* p = Backing(address)) {
        *p = value;
        Wrote(address, 1);
    }
}

// Split into bytes so that Write8 handles live registers, ROM protection and the code cache.
void Bus::Write16(uint32_t address, uint16_t value) {
    Write8(address, uint8_t(value));
    Write8(address + 1, uint8_t(value >> 8));
}

void Bus::Write32(uint32_t address, uint32_t value) {
    if (IsLive(address)) {
        WriteLive(address & kAddressMask & ~3u, value, 0xFFFFFFFF);
        return;
    }
    if ((address & kAddressMask) < kRomSize && !rom_writable_) return;
    if (uint8_t* p = Backing(address)) {
        std::memcpy(p, &value, 4);
        Wrote(address, 4);
    }
}

// Bypasses the live registers: at their addresses it gives the I/O array's bytes and leaves
// counter and latch untouched.
uint8_t Bus::Peek(uint32_t address) const {
    const uint8_t* p = Backing(address);
    return p ? *p : 0xFF;
}

void Bus::Load(uint32_t address, std::span<const uint8_t> bytes) {
    for (size_t i = 0; i < bytes.size(); ++i)
        if (uint8_t* p = Backing(address + uint32_t(i))) {
            *p = bytes[i];
            Wrote(address + uint32_t(i), 1);
        }
}

void Bus::ClearVolatile() {
    std::fill(ext_ram_.begin(), ext_ram_.end(), 0);
    std::fill(int_ram_.begin(), int_ram_.end(), 0);
    std::fill(io_.begin(), io_.end(), 0);
    // Instructions decoded before the clear no longer match external RAM.
    code_.ForgetAll();
    latch_ = 0;
}

}  // namespace v850sim
