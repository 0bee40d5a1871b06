// A byte link that counts every byte crossing it in either direction, and the
// round trips (each first byte received after bytes were sent), for the
// benchmarks that measure the wire.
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
        sent_ = true;
        return inner_.PutChar(b);
    }
    int GetChar(uint8_t& b, uint32_t t) override {
        const int r = inner_.GetChar(b, t);
        if (r == 0) Received(1);
        return r;
    }
    int PutBlock(std::span<const uint8_t> b) override {
        bytes += b.size();
        sent_ = sent_ || !b.empty();
        return inner_.PutBlock(b);
    }
    int GetBlock(std::span<uint8_t> b, uint32_t t) override {
        const int r = inner_.GetBlock(b, t);
        if (r == 0) Received(b.size());
        return r;
    }
    int GetCheck() override { return inner_.GetCheck(); }
    int SendBreak() override { return inner_.SendBreak(); }
    int Drain() override { return inner_.Drain(); }
    bool WaitForInput(uint32_t t) override { return inner_.WaitForInput(t); }
    uint64_t bytes = 0;
    uint64_t roundTrips = 0;

private:
    void Received(std::size_t n) {
        if (n == 0) return;
        bytes += n;
        if (sent_) ++roundTrips;
        sent_ = false;
    }
    ByteLink& inner_;
    bool sent_ = false;
};
