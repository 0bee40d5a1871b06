#include "engine/macro_store.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/command_state.h"
#include "engine/console.h"
#include "engine/console_words.h"
#include "engine/macro_switches.h"
#include "engine/options.h"
#include "engine/retmain.h"
#include "platform/host.h"
#include "platform/fresh_words.h"

MacroStore g_macroStore;
MacroRecovery g_macroRecovery;
uint16_t g_quietReload = 0;

namespace {

struct FeedState {
    bool active = false;
    std::size_t index = 0;   // built-in text being fed
    std::size_t offset = 0;  // position in it
};
FeedState g_feed;

// The start-up allocates the macro area in the size its options ask for only
// when there is none yet.
void FreshMacroWords() {
    HostFree(g_macroStore.table);
    HostFree(g_macroStore.text);
    g_macroStore = {};
    g_macroRecovery = {};
    g_quietReload = 0;
    g_feed = {};
}
const bool kFreshAdded = AddFreshWords(FreshMacroWords);

std::vector<std::string> BuildBuiltinTexts() {
    std::vector<std::string> texts;
    for (const BuiltinCommand& command : EngBuiltinCommands()) {
        texts.push_back("{" + std::string(command.name) + "\r" + static_cast<char>(command.code) + "\r}");
    }
    texts.push_back("{Q\rEXIT %0\r}");  // the one built-in with a text body
    return texts;
}

}  // namespace

std::span<const std::string> MacBuiltinTexts() {
    static const std::vector<std::string> texts = BuildBuiltinTexts();
    return texts;
}

namespace {

// The table and the text area of an area of `units` 16-byte units; false
// (nothing kept) when the host cannot give them.
bool AllocateArea(uint32_t units) {
    MacroStore& s = g_macroStore;
    s.areaBytes = static_cast<std::size_t>(units) * 16;
    // The entry count is 16 bits wide: more slots could never be told apart.
    s.slots = std::min<std::size_t>(s.areaBytes / 64 + 100, UINT16_MAX);
    s.textBytes = s.areaBytes - 4 * s.slots;
    s.table = static_cast<NameEntry*>(HostAlloc(s.slots * sizeof(NameEntry)));
    s.text = s.table != nullptr ? static_cast<char*>(HostAlloc(s.textBytes)) : nullptr;
    if (s.text != nullptr) return true;
    HostFree(s.table);
    s = {};
    return false;
}

}  // namespace

void MacAllocStore() {
    if (g_macroStore.table == nullptr && !AllocateArea(g_engineOptions.macroAreaUnits)) {
        // The host refused the size asked for (its box said so): the engine
        // cannot work without its command table, so it takes the default size.
        if (!AllocateArea(EngineOptions{}.macroAreaUnits)) EngFatalExit();
    }
    MacLoadBuiltins();
}

void MacLoadBuiltins() {
    MacroStore& s = g_macroStore;
    std::fill_n(s.table, s.slots, NameEntry{});
    std::memset(s.text, 0, s.textBytes);
    s.count = 0;
    s.free = s.text;
    g_macroRecovery = {};
    g_macroEcho = 1;
    g_listing = 0;
    g_feed = {.active = true, .index = 0, .offset = 0};
}

void MacRestoreStore() {
    MacroStore& s = g_macroStore;
    MacroRecovery& r = g_macroRecovery;
    if (r.active) {
        if (r.replaced) {
            s.table[r.position] = r.previous;
        } else {
            std::copy(s.table + r.position + 1, s.table + s.count, s.table + r.position);
            s.table[s.count - 1] = {};
        }
        s.count = r.countBefore;
        s.free = r.freeBefore;
        r = {};
    }
}

std::span<const NameEntry> MacNameTable() { return {g_macroStore.table, g_macroStore.count}; }

int MacFindEntry(const char* name) {
    for (std::size_t i = 0; i < g_macroStore.count; ++i) {
        if (std::strcmp(g_macroStore.table[i].name, name) == 0) return static_cast<int>(i);
    }
    return -1;
}

bool MacIsBuiltinBody(const char* body) { return static_cast<uint8_t>(body[0]) >= 0x80; }

void MacDropEntryText(const NameEntry& entry) {
    MacroStore& s = g_macroStore;
    char* start = const_cast<char*>(entry.name);
    char* end = const_cast<char*>(entry.body) + std::strlen(entry.body) + 1;
    const std::size_t size = static_cast<std::size_t>(end - start);
    std::memmove(start, end, static_cast<std::size_t>(s.free - end));
    s.free -= size;
    std::memset(s.free, 0, size);
    for (std::size_t k = 0; k < s.count; ++k) {
        if (s.table[k].name > start) {
            s.table[k].name -= size;
            s.table[k].body -= size;
        }
    }
}

void MacRemoveEntry(std::size_t i) {
    MacroStore& s = g_macroStore;
    const NameEntry entry = s.table[i];
    std::copy(s.table + i + 1, s.table + s.count, s.table + i);
    --s.count;
    s.table[s.count] = {};
    MacDropEntryText(entry);
}

const char* MacTextLimit() { return g_macroStore.text + g_macroStore.textBytes - kMacroTextReserve; }

bool MacFeedActive() { return g_feed.active; }

int MacFeedLine(char* out) {
    const std::span<const std::string> texts = MacBuiltinTexts();
    while (g_feed.active && g_feed.index < texts.size()) {
        const std::string& text = texts[g_feed.index];
        std::size_t n = 0;
        while (g_feed.offset < text.size() && static_cast<uint8_t>(text[g_feed.offset]) >= 0x10) {
            out[n++] = text[g_feed.offset++];
        }
        out[n] = 0;
        if (g_feed.offset < text.size()) {
            ++g_feed.offset;  // the CR
        } else {
            ++g_feed.index;
            g_feed.offset = 0;
        }
        if (n > 0) return 1;
    }
    g_feed.active = false;
    g_listing = 1;
    g_helpTopic = 0;
    if (g_quietReload) {
        // A reload ends at an empty line, after which the prompt comes as usual.
        g_quietReload = 0;
        out[0] = 0;
        return 1;
    }
    ConPutc(g_promptChar);
    return 0;
}
