#include "term/fullscreen/key_decoder.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/request.h"

namespace {

constexpr char kEsc = 0x1b;

// xterm modifier parameter (1 + bits: 1 Shift, 2 Alt, 4 Ctrl) to engine bits.
uint16_t ModifierBits(int parameter) {
    const int m = parameter > 1 ? parameter - 1 : 0;
    uint16_t bits = 0;
    if (m & 1) bits |= kShiftShift;
    if (m & 2) bits |= kShiftAlt;
    if (m & 4) bits |= kShiftCtrl;
    return bits;
}

uint16_t FinalLetterKey(char c) {
    switch (c) {
        case 'A': return kKeyUp;
        case 'B': return kKeyDown;
        case 'C': return kKeyRight;
        case 'D': return kKeyLeft;
        case 'H': return kKeyHome;
        case 'F': return kKeyEnd;
        case 'E': return kKeyHome;  // keypad 5, the keyboard's Clear
        case 'P': return kKeyF1;
        case 'Q': return kKeyF1 + 1;
        case 'R': return kKeyF1 + 2;
        case 'S': return kKeyF1 + 3;
        default: return 0;
    }
}

uint16_t TildeKey(int number) {
    switch (number) {
        case 1:
        case 7: return kKeyHome;
        case 2: return kKeyInsert;
        case 3: return kKeyDelete;
        case 4:
        case 8: return kKeyEnd;
        case 5: return kKeyPageUp;
        case 6: return kKeyPageDown;
        case 11:
        case 12:
        case 13:
        case 14: return static_cast<uint16_t>(kKeyF1 + number - 11);
        case 15: return kKeyF1 + 4;
        case 17:
        case 18:
        case 19:
        case 20:
        case 21: return static_cast<uint16_t>(kKeyF1 + 5 + number - 17);
        default: return 0;
    }
}

// A control byte typed at the keyboard: the engine sees Ctrl with letters;
// Tab, Enter and Backspace are keys of their own and carry no Ctrl.
DecodedKey ControlOrChar(uint8_t c) {
    if (c == 0x7f || c == 0x08) return {8, 0, 0};
    if (c == '\t' || c == '\r' || c == '\n') return {static_cast<uint16_t>(c == '\n' ? '\r' : c), 0, 0};
    if (c == 0) return {0, 0, kShiftCtrl};  // Ctrl-@ (Ctrl+Space)
    if (c < 0x20) return {c, 0, kShiftCtrl};
    return {c, 0, 0};
}

}  // namespace

KeyDecoder::KeyDecoder() : toCp932_(iconv_open("CP932", "UTF-8")) {}

KeyDecoder::~KeyDecoder() {
    if (toCp932_ != reinterpret_cast<void*>(-1)) iconv_close(static_cast<iconv_t>(toCp932_));
}

std::vector<DecodedKey> KeyDecoder::Feed(std::string_view bytes) {
    pending_.append(bytes);
    std::vector<DecodedKey> out;
    DecodePending(out, false);
    return out;
}

std::vector<DecodedKey> KeyDecoder::Timeout() {
    std::vector<DecodedKey> out;
    DecodePending(out, true);
    return out;
}

void KeyDecoder::DecodePending(std::vector<DecodedKey>& out, bool final) {
    const std::string_view all(pending_);
    std::size_t at = 0;
    while (at < all.size()) {
        const std::size_t used = DecodeOne(all.substr(at), out, final);
        if (used == 0) break;
        at += used;
    }
    pending_.erase(0, at);
}

std::size_t KeyDecoder::DecodeOne(std::string_view p, std::vector<DecodedKey>& out, bool final) {
    const uint8_t c = static_cast<uint8_t>(p[0]);
    if (c == kEsc) return DecodeEscape(p, out, final);
    if (c >= 0x80) return DecodeUtf8(p, out, final);
    if (c == 0) {
        // Ctrl-@ has no character; the engine reads a zero character as none.
        return 1;
    }
    out.push_back(ControlOrChar(c));
    return 1;
}

std::size_t KeyDecoder::DecodeEscape(std::string_view p, std::vector<DecodedKey>& out, bool final) {
    if (p.size() == 1) {
        if (!final) return 0;
        out.push_back({27, 0, 0});
        return 1;
    }
    const char second = p[1];
    if (second == '[' || second == 'O') {
        // CSI or SS3: parameters, then a final byte in 0x40..0x7e.
        std::size_t i = 2;
        while (i < p.size() && static_cast<uint8_t>(p[i]) >= 0x20 && static_cast<uint8_t>(p[i]) < 0x40) ++i;
        if (i >= p.size()) {
            if (!final) return 0;
            out.push_back({27, 0, 0});  // a cut-off sequence: only its Esc counts
            return 1;
        }
        const char last = p[i];
        // Parameters stop growing at a bound: a long run of digits is no key.
        constexpr int kParameterMax = 100000;
        std::array<int, 2> params{0, 0};
        std::size_t n = 0;
        for (std::size_t k = 2; k < i; ++k) {
            if (std::isdigit(static_cast<unsigned char>(p[k]))) {
                if (n < params.size()) params[n] = std::min(params[n] * 10 + (p[k] - '0'), kParameterMax);
            } else if (p[k] == ';') {
                ++n;
            }
        }
        DecodedKey key;
        if (last == '~') {
            key.keyCode = TildeKey(params[0]);
            key.shift = ModifierBits(params[1]);
        } else if (last == 'Z') {
            key = {'\t', 0, kShiftShift};  // Shift+Tab
        } else {
            key.keyCode = FinalLetterKey(last);
            key.shift = ModifierBits(n >= 1 ? params[1] : params[0]);
        }
        if (key.keyCode || key.ascii) out.push_back(key);
        return i + 1;
    }
    // Two escapes: the first is a key of its own (a paste of many is many
    // Esc keys, never a nesting of Alt prefixes).
    if (second == kEsc) {
        out.push_back({27, 0, 0});
        return 1;
    }
    // Alt with a key: ESC before the key's own bytes.
    std::vector<DecodedKey> inner;
    const std::size_t used = DecodeOne(p.substr(1), inner, final);
    if (used == 0) return 0;
    for (DecodedKey& k : inner) {
        k.shift |= kShiftAlt;
        out.push_back(k);
    }
    return used + 1;
}

std::size_t KeyDecoder::DecodeUtf8(std::string_view p, std::vector<DecodedKey>& out, bool final) {
    const uint8_t c = static_cast<uint8_t>(p[0]);
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (p.size() < length) return final ? p.size() : 0;
    if (length == 1 || toCp932_ == reinterpret_cast<void*>(-1)) return 1;
    std::string in(p.substr(0, length));
    std::array<char, 8> buffer{};
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char* outPtr = buffer.data();
    std::size_t outLeft = buffer.size();
    iconv(static_cast<iconv_t>(toCp932_), nullptr, nullptr, nullptr, nullptr);
    if (iconv(static_cast<iconv_t>(toCp932_), &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)) {
        // Characters are sign-extended bytes, as a window's character message gives them.
        for (char* q = buffer.data(); q < outPtr; ++q)
            out.push_back({static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(*q))), 0, 0});
    }
    return length;
}
