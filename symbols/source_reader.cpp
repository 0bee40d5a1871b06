// Reading source lines: a 4 KB buffer refilled whenever it runs dry, a file
// offset for every 20th line, line delivery in the four output modes, and the
// ring of the last 155 lines shown.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/console.h"
#include "engine/options.h"
#include "engine/textscreen.h"
#include "symbols/source_files.h"

uint16_t g_srcOutputMode = kSrcPrint;
uint16_t g_srcPrintColumn = 0;
char g_srcLine[kSrcLineChars + 1] = {};
SrcDisplayFile g_srcDisplay;
SrcLineIndex (*g_srcFindIndex)(const char* file) = SrcModuleLineIndex;

namespace {

constexpr int kCtrlZ = 26;
// Line numbers have attribute 3: escape colour 6 in printed text.
constexpr uint8_t kLineAttribute = 3;
constexpr uint8_t kLineColour = 6;

struct Reader {
    uint8_t buffer[4096];
    uint32_t position = 0;
    uint32_t count = 0;
    bool end = false;
    uint32_t offset = 0;  // file offset of the next byte
};
// Written by ResetReader and ReadByte.
Reader g_reader;

// 155 lines of {length byte, up to 1023 characters}; the length is 16 bits
// wide here, so that a line of 1023 characters keeps its length.
constexpr uint32_t kCacheSlots = 155;
struct CacheSlot {
    uint16_t length;
    uint8_t text[kSrcLineChars + 1];
};
struct LineCache {
    CacheSlot slots[kCacheSlots];
    uint32_t first = 0, last = 0;  // line numbers; first 0 = empty
    uint32_t firstSlot = 0, lastSlot = 0;
    char file[kSrcPathBytes] = {};
};
// Written by EmptyCache and CacheLine.
LineCache g_cache;

void ResetReader(uint32_t offset) {
    g_reader.position = g_reader.count = 0;
    g_reader.end = false;
    g_reader.offset = offset;
}

void CloseDisplay() {
    if (g_srcDisplay.fd >= 0) close(g_srcDisplay.fd);
    g_srcDisplay.fd = -1;
}

int ReadByte() {
    if (g_reader.end) return kCtrlZ;
    if (g_reader.position >= g_reader.count) {
        const ssize_t n = g_srcDisplay.fd >= 0 ? read(g_srcDisplay.fd, g_reader.buffer, sizeof g_reader.buffer) : 0;
        g_reader.position = 0;
        g_reader.count = n > 0 ? static_cast<uint32_t>(n) : 0;
        if (g_reader.count == 0) {
            g_reader.end = true;
            g_srcDisplay.endSeen = true;
            CloseDisplay();
            return kCtrlZ;
        }
    }
    ++g_reader.offset;
    const int c = g_reader.buffer[g_reader.position++];
    if (c == kCtrlZ) {
        g_reader.end = true;
        g_srcDisplay.endSeen = true;
        CloseDisplay();
    }
    return c;
}

void EmptyCache() {
    g_cache.first = g_cache.last = 0;
    g_cache.file[0] = 0;
}

void CacheLine(uint32_t n, const char* text, uint32_t length) {
    LineCache& c = g_cache;
    if (std::strcmp(c.file, g_srcDisplay.name) != 0) {
        EmptyCache();
        std::strcpy(c.file, g_srcDisplay.name);
    }
    if (c.first != 0 && n >= c.first && n <= c.last) return;
    uint32_t slot;
    const uint32_t used = c.first == 0 ? 0 : c.last - c.first + 1;
    if (c.first != 0 && n + 1 == c.first) {
        slot = (c.firstSlot + kCacheSlots - 1) % kCacheSlots;
        c.first = n;
        c.firstSlot = slot;
        if (used == kCacheSlots) {  // the ring is full: drop the last line
            --c.last;
            c.lastSlot = (c.lastSlot + kCacheSlots - 1) % kCacheSlots;
        }
    } else if (c.first != 0 && n == c.last + 1) {
        slot = (c.lastSlot + 1) % kCacheSlots;
        c.last = n;
        c.lastSlot = slot;
        if (used == kCacheSlots) {  // drop the first line
            ++c.first;
            c.firstSlot = (c.firstSlot + 1) % kCacheSlots;
        }
    } else {
        slot = 0;
        c.first = c.last = n;
        c.firstSlot = c.lastSlot = 0;
    }
    c.slots[slot].length = static_cast<uint16_t>(length);
    std::memcpy(c.slots[slot].text, text, length);
    c.slots[slot].text[length] = 0;
}

// Reads the rest of the current line (the text of line n when keep is set)
// into g_srcLine; false when the file ended before any character of it.
bool ReadLine(bool keep, bool& ctrlZ) {
    const uint16_t tab = g_engineOptions.tabWidth ? g_engineOptions.tabWidth : 8;
    uint32_t n = 0;
    ctrlZ = false;
    int c = ReadByte();
    if (c == kCtrlZ) {
        ctrlZ = true;
        g_srcLine[0] = 0;
        return false;
    }
    for (;; c = ReadByte()) {
        if (c == kCtrlZ) {
            ctrlZ = true;
            break;
        }
        if (c == '\n') break;
        if (c == '\r') {
            // Skip to the line feed; a Ctrl-Z there only ends the file.
            do c = ReadByte();
            while (c != '\n' && c != kCtrlZ);
            break;
        }
        if (!keep) continue;
        if (c == '\t') {
            do {
                if (n < kSrcLineChars) g_srcLine[n] = ' ';
                ++n;
            } while (n % tab != 0);
            continue;
        }
        if (n < kSrcLineChars) g_srcLine[n] = static_cast<char>(c);
        ++n;
    }
    if (n > kSrcLineChars) n = kSrcLineChars;
    // Never end the kept text on the first byte of a double-byte character.
    if (n == kSrcLineChars) {
        uint32_t i = 0;
        while (i < n) {
            const uint8_t b = static_cast<uint8_t>(g_srcLine[i]);
            const uint32_t step = ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) ? 2 : 1;
            if (i + step > n) break;
            i += step;
        }
        n = i;
    }
    g_srcLine[n] = 0;
    return true;
}

// Seeks to the start of line e (0-based) through the offset index, then reads forward.
bool SkipTo(uint32_t e, const SrcLineIndex& index) {
    SrcDisplayFile& d = g_srcDisplay;
    if (d.fd < 0 || e != d.lineCount) {
        uint32_t g = std::min(d.indexLimit, e) / 20;
        // The highest group at or below the line whose offset is known (group 0: the start).
        while (g > 0 && (index.offsets == nullptr || index.offsets[g - 1] == 0)) --g;
        const uint32_t offset = g > 0 ? index.offsets[g - 1] : 0;
        if (d.fd < 0) {
            d.fd = SrcOpenFile(d.name);
            if (d.fd < 0) return false;
        }
        if (lseek(d.fd, offset, SEEK_SET) < 0) return false;
        ResetReader(offset);
        d.lineCount = g * 20;
    }
    bool ctrlZ = false;
    while (d.lineCount < e) {
        if (!ReadLine(false, ctrlZ)) return false;
        ++d.lineCount;
        if (d.lineCount % 20 == 0 && d.lineCount < d.indexLimit && index.offsets != nullptr)
            index.offsets[d.lineCount / 20 - 1] = g_reader.offset;
        if (ctrlZ) return false;  // the file ended before line e
    }
    return true;
}

void PrintHeader(uint32_t n) {
    char number[8];
    std::snprintf(number, sizeof number, "%04u", n % 10000);
    if (g_textScreen.codeSourceMode && g_srcOutputMode == kSrcPrintCached) {
        const uint16_t kept = g_textScreen.attribute;
        g_textScreen.attribute = kLineAttribute;
        ConPuts(number);
        ConPutc('|');
        g_textScreen.attribute = kept;
        return;
    }
    ConPuts(g_srcDisplay.name);
    ConPutc(':');
    ConPutc(kColourEscape);
    ConPutc(kLineColour);
    ConPuts(number);
    ConPutc(kColourReset);
    ConPutc(':');
}

}  // namespace

void SrcCloseFiles() {
    CloseDisplay();
    g_srcDisplay.lineCount = 0;
    ResetReader(0);
}

void SrcResetCache() {
    SrcCloseFiles();
    EmptyCache();
    SrcForgetFoundFiles();
    g_srcDisplay = {};
}

int SrcShowLine(const char* file, uint32_t n) {
    if (n == 0) n = 1;
    const uint32_t e = n - 1;
    SrcDisplayFile& d = g_srcDisplay;
    d.requestedPlusOne = n + 1;
    const uint16_t mode = g_srcOutputMode;
    const bool changed = std::strcmp(file, d.name) != 0;
    SrcLineIndex index = g_srcFindIndex ? g_srcFindIndex(file) : SrcLineIndex{};
    if (changed || (d.fd < 0 && !d.missing && !(d.endSeen && d.endLine <= e))) {
        if (std::strlen(file) >= sizeof d.name) return 0;
        std::strcpy(d.name, file);
        d.indexLimit = 20 * index.groups;
        if (changed) {
            d.endLine = kSrcUnknownEnd;
            d.endSeen = false;
        }
        d.fd = SrcOpenFile(file);
        d.missing = d.fd < 0;
        if (d.missing) {
            d.indexLimit += 9;
            if (mode == kSrcFetch) return 0;
        }
        ResetReader(0);
        d.lineCount = 0;
        if (changed && mode == kSrcPrintCached && std::strcmp(g_cache.file, file) != 0) EmptyCache();
    } else if (d.missing && mode == kSrcFetch) {
        return 0;
    }
    if (d.endSeen && e >= d.endLine) {
        if (mode <= kSrcPrintCached) PrintHeader(n);
        return 0;
    }
    bool ctrlZ = false;
    if (d.missing) {
        if (e >= d.indexLimit) {
            d.endLine = static_cast<uint16_t>(std::min<uint32_t>(d.indexLimit, kSrcUnknownEnd));
            d.endSeen = true;
            return 0;
        }
        g_srcLine[0] = 0;
    } else {
        if (!SkipTo(e, index) || !ReadLine(true, ctrlZ)) {
            d.endLine = static_cast<uint16_t>(std::min<uint32_t>(d.lineCount, kSrcUnknownEnd));
            d.endSeen = true;
            return 0;
        }
        ++d.lineCount;
        if (ctrlZ) {
            d.endLine = static_cast<uint16_t>(std::min<uint32_t>(d.lineCount, kSrcUnknownEnd));
            d.endSeen = true;
        }
    }
    if (mode >= kSrcFetch) return 1;
    PrintHeader(n);
    ConPutsFromColumn(g_srcLine, g_srcPrintColumn);
    if (mode == kSrcPrintCached) CacheLine(n, g_srcLine, static_cast<uint32_t>(std::strlen(g_srcLine)));
    return 1;
}

const char* SrcCachedLine(uint32_t n, uint16_t& length) {
    const LineCache& c = g_cache;
    if (c.first == 0 || n < c.first || n > c.last) return nullptr;
    const CacheSlot& slot = c.slots[(n - c.first + c.firstSlot) % kCacheSlots];
    length = slot.length;
    return reinterpret_cast<const char*>(slot.text);
}
