// A byte link that counts every byte crossing it in either direction, for the
// benchmarks that measure bytes on the wire.
#pragma once

#include <cstdint>
#include <span>

#include "platform/byte_link.h"

class CountingLink final : public ByteLink {
public:
    explicit CountingLink(ByteLink& inner) : inner_(inner) {}
    int Open(uint32_t port, uint32_t speed) override { return inner_.Open(port, speed); }
    void Close() override { inner_.Close(); }
    int PutChar(uint8_t b) override {
        ++bytes;
        return inner_.PutChar(b);
    }
    int GetChar(uint8_t& b, uint32_t t) override {
        const int r = inner_.GetChar(b, t);
        bytes += r == 0;
        return r;
    }
    int PutBlock(std::span<const uint8_t> b) override {
        bytes += b.size();
        return inner_.PutBlock(b);
    }
    int GetBlock(std::span<uint8_t> b, uint32_t t) override {
        const int r = inner_.GetBlock(b, t);
        if (r == 0) bytes += b.size();
        return r;
    }
    int GetCheck() override { return inner_.GetCheck(); }
    int SendBreak() override { return inner_.SendBreak(); }
    uint64_t bytes = 0;

private:
    ByteLink& inner_;
};
