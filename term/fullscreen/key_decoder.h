// Turns the bytes a terminal sends for keys into engine key input: characters
// (code page 932 bytes), engine key codes of the cursor and function keys, and
// the Shift/Alt/Ctrl bits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct DecodedKey {
    uint16_t ascii = 0;
    uint16_t keyCode = 0;
    uint16_t shift = 0;
    bool operator==(const DecodedKey&) const = default;
};

class KeyDecoder {
public:
    KeyDecoder();
    ~KeyDecoder();
    KeyDecoder(const KeyDecoder&) = delete;
    KeyDecoder& operator=(const KeyDecoder&) = delete;

    // Decodes what it can; an incomplete sequence waits for more bytes.
    std::vector<DecodedKey> Feed(std::string_view bytes);
    // A sequence still open after the short wait: a lone ESC is the Esc key,
    // anything else is taken as typed.
    std::vector<DecodedKey> Timeout();
    bool Pending() const { return !pending_.empty(); }

private:
    // Bytes used from the front of p, 0 while more are needed. None calls
    // itself more than once deep, so any paste is decoded in a flat loop.
    std::size_t DecodeOne(std::string_view p, std::vector<DecodedKey>& out, bool final);
    std::size_t DecodeEscape(std::string_view p, std::vector<DecodedKey>& out, bool final);
    std::size_t DecodeUtf8(std::string_view p, std::vector<DecodedKey>& out, bool final);
    // Feed and Timeout: decodes from the front and drops what was used once.
    void DecodePending(std::vector<DecodedKey>& out, bool final);

    std::string pending_;
    void* toCp932_;  // iconv_t
};
