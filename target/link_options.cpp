// The link options of the program's option text. The text is read word by
// word, and every option's argument is known, so that a file name after
// -SD, -KEY, -LOG or -E is skipped as a whole and can never select a port.
#include "target/board_api.h"

#include "platform/driver_errors.h"
#include "platform/serial_speed.h"
#include "target/link_state.h"

#include <cctype>
#include <cstring>

namespace {

constexpr int kIllegal = 1;
constexpr int kNotAnOption = -1;

struct Scanner {
    const char* p;

    bool AtBlank() const { return *p == ' ' || *p == '\t'; }
    bool AtWordEnd() const { return *p == 0 || AtBlank(); }
    void SkipBlanks() {
        while (AtBlank()) ++p;
    }
    void SkipWord() {
        while (!AtWordEnd()) ++p;
    }
    // A word that may be a quoted text with blanks in it.
    void SkipArgument() {
        if (*p == '"') {
            const char* close = std::strchr(p + 1, '"');
            p = close ? close + 1 : p + std::strlen(p);
        }
        SkipWord();
    }
    bool Keyword(const char* word) {
        const size_t n = std::strlen(word);
        for (size_t i = 0; i < n; ++i)
            if (std::toupper(static_cast<unsigned char>(p[i])) != word[i]) return false;
        p += n;
        return true;
    }
    // A file name attached to its option or, after blanks, the next word.
    void SkipFileName() {
        if (AtWordEnd()) SkipBlanks();
        SkipWord();
    }
    // Words that belong to an option the link does not read: up to the next
    // word that begins with '-'.
    void SkipToNextOption() {
        SkipWord();
        for (SkipBlanks(); *p && *p != '-'; SkipBlanks()) SkipWord();
    }
};

// A rate in units of 100 bit/s; 0 when the number is not one of the link's speeds.
uint32_t Rate(Scanner& s) {
    s.SkipBlanks();
    if (!std::isdigit(static_cast<unsigned char>(*s.p))) return 0;
    uint64_t n = 0;
    while (std::isdigit(static_cast<unsigned char>(*s.p)) && n < 1000000)
        n = n * 10 + static_cast<uint64_t>(*s.p++ - '0');
    if (!s.AtWordEnd()) return 0;
    return SerialSpeedWord(n);
}

bool SetRate(Scanner& s) {
    const uint32_t rate = Rate(s);
    if (rate) g_link.speed = rate;
    return rate != 0;
}

bool Com(Scanner& s) {
    s.SkipBlanks();
    if (std::toupper(static_cast<unsigned char>(*s.p)) == 'D') ++s.p;
    if (*s.p < '1' || *s.p > '8') return false;
    const uint32_t port = static_cast<uint32_t>(*s.p++ - '0');
    // ':' and the speed may both be left out (the speed set before stays),
    // as the engine's own reading of the option allows.
    const char* after_port = s.p;
    s.SkipBlanks();
    if (*s.p == ':') {
        ++s.p;
        s.SkipBlanks();
        if (std::isdigit(static_cast<unsigned char>(*s.p)) && !SetRate(s)) return false;
    } else {
        s.p = after_port;
        if (!s.AtWordEnd()) return false;
    }
    g_link.portCode = port;
    return true;
}

bool Isa(Scanner& s) {
    s.SkipBlanks();
    if (*s.p != ':') return false;
    ++s.p;
    s.SkipBlanks();
    // Three places of hexadecimal weight, each worth its character minus '0'.
    int port = 0;
    for (int weight : {256, 16, 1}) {
        if (*s.p == 0) return false;
        port += weight * (*s.p++ - '0');
    }
    g_link.portCode = kPortIsa;
    g_link.speed = static_cast<uint32_t>(port);
    s.SkipWord();
    return true;
}

// One option after its '-'; false when it is illegal.
bool Option(Scanner& s) {
    if (s.Keyword("BPS")) return SetRate(s);
    if (s.Keyword("COM")) return Com(s);
    if (s.Keyword("ISA")) return Isa(s);
    if (s.Keyword("LOG")) {
        g_link.protocolLog = 1;
        s.SkipFileName();  // the key journal's
        return true;
    }
    if (s.Keyword("LPT")) {
        s.SkipBlanks();
        if (*s.p < '1' || *s.p > '3') return false;
        g_link.portCode = kPortLpt;
        g_link.speed = static_cast<uint32_t>(*s.p++ - '0');
        s.SkipWord();
        return true;
    }
    if (std::toupper(static_cast<unsigned char>(*s.p)) == 'L') return false;
    if (s.Keyword("PCI")) {
        g_link.portCode = kPortPci;
        g_link.speed = 0;
        s.SkipWord();
        return true;
    }
    if (std::toupper(static_cast<unsigned char>(*s.p)) == 'P') return false;
    if (s.Keyword("KEY")) {
        s.SkipFileName();
        return true;
    }
    if (s.Keyword("SD")) {
        if (*s.p == '$') ++s.p;
        s.SkipArgument();
        return true;
    }
    if (s.Keyword("E")) {
        s.SkipWord();
        return true;
    }
    s.SkipToNextOption();
    return true;
}

}  // namespace

int LvdParseLinkOptions(const char* options) {
    Scanner s{options};
    for (;;) {
        s.SkipBlanks();
        if (*s.p == 0) return 0;
        if (*s.p != '-') return kNotAnOption;
        ++s.p;
        if (!Option(s)) return kIllegal;
    }
}
