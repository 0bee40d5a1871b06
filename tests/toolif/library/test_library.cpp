// A tool library for the tests: accepts the callback table when its size and
// version agree, keeps the status notices it is told (and appends them to the
// file WYNDBG_TEST_LOG names, one a line), and lets the tests call every
// callback through the table it was given. In a whole program, where no test
// can call it, WYNDBG_TEST_ACTIONS makes it act on notices: "show" shows
// main's source line after a load, "break" sets a break point on main after a
// load, "stop" stops every run as it starts. Built in three forms: complete,
// without WynGetImpLvl (WYN_TEST_NO_IMPLVL), and with a WynInit that refuses
// (WYN_TEST_REFUSES).
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "toolif/wyndbg.h"

#define WYN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

const ToolCallbackTable* g_table = nullptr;
std::vector<uint32_t> g_notices;
// What ReadRegister(0) answered inside each notice.
std::vector<uint32_t> g_readsInNotice;

}  // namespace

WYN_EXPORT int32_t WynInit(void*, uint32_t flags, const ToolCallbackTable* table) {
    if (flags != 0 || !table || table->size != sizeof(ToolCallbackTable) || table->version != WYN_TABLE_VERSION) {
        return 1;
    }
#ifdef WYN_TEST_REFUSES
    return 1;
#else
    g_table = table;
    return 0;
#endif
}

WYN_EXPORT int32_t WynExit() {
    g_table = nullptr;
    return 0;
}

#ifndef WYN_TEST_NO_IMPLVL
WYN_EXPORT int32_t WynGetImpLvl() { return 1; }
#endif

WYN_EXPORT int32_t WynNtcStsChg(uint32_t status) {
    g_notices.push_back(status);
    if (const char* log = std::getenv("WYNDBG_TEST_LOG")) {
        if (std::FILE* f = std::fopen(log, "a")) {
            std::fprintf(f, "%u\n", status);
            std::fclose(f);
        }
    }
    uint32_t value = 0;
    g_readsInNotice.push_back(g_table ? g_table->ReadRegister(0, &value) : 0);
    const char* actions = std::getenv("WYNDBG_TEST_ACTIONS");
    if (!g_table || !actions) return 0;
    uint32_t main = 0;
    if (status == WYN_STATUS_LOADED && g_table->FindSymbol("_main", &main) == WYN_DONE) {
        if (std::strstr(actions, "show")) g_table->ShowSource(main);
        if (std::strstr(actions, "break")) g_table->SetBreak(main);
    }
    if (status == WYN_STATUS_RUNNING && std::strstr(actions, "stop")) g_table->Stop();
    return 0;
}

// The tests' side.
WYN_EXPORT const ToolCallbackTable* WynTestTable() { return g_table; }
WYN_EXPORT const std::vector<uint32_t>* WynTestNotices() { return &g_notices; }
WYN_EXPORT const std::vector<uint32_t>* WynTestReadsInNotice() { return &g_readsInNotice; }
// The table's layout as this library was built with the header.
WYN_EXPORT std::size_t WynTestLayout(int what) {
    switch (what) {
        case 0: return sizeof(ToolCallbackTable);
        case 1: return offsetof(ToolCallbackTable, ReadMemory);
        case 2: return offsetof(ToolCallbackTable, AddressToLine);
        case 3: return offsetof(ToolCallbackTable, callback21);
        default: return offsetof(ToolCallbackTable, unsupported[20]);
    }
}
