/*
 * Loads the optional tool library, keeps its four entry points in g_slots and passes calls on to
 * them. GuiWynLoad opens, binds and initialises in that order, and a failure after opening goes
 * through Release, which closes the library and puts the stubs back. GuiNotifyToolStatus marks the
 * time spent in a notice, and GuiWynPostRequest reads that mark before it drives the timer's tick.
 */
#include "toolif/tool_library.h"

#include <dlfcn.h>

#include <utility>

#include "engine/coroutine.h"
#include "toolif/tool_callbacks.h"
#include "toolif/tool_request.h"
#include "toolif/wyndbg.h"

namespace {

using InitEntry = int32_t (*)(void*, uint32_t, const ToolCallbackTable*);
using PlainEntry = int32_t (*)();
using NoticeEntry = int32_t (*)(uint32_t);

int32_t StubInit(void*, uint32_t, const ToolCallbackTable*) { return kToolStubResult; }
int32_t StubPlain() { return kToolStubResult; }
int32_t StubNotice(uint32_t) { return kToolStubResult; }

// The four entry slots and the library they point into; written here only.
struct Slots {
    InitEntry init = StubInit;
    PlainEntry exit = StubPlain;
    PlainEntry implementationLevel = StubPlain;
    NoticeEntry notice = StubNotice;
};
// Written by GuiWynBind and GuiWynUnload; g_library by GuiWynLoad and Release.
Slots g_slots;
// Non-null means loaded. GuiWynBind does not set it, so binding alone does not count as loading.
void* g_library = nullptr;
bool g_inNotice = false;
std::function<void()> g_tick;

constexpr int kPostSends = 1000;

void Release() {
    if (g_library) dlclose(std::exchange(g_library, nullptr));
    GuiWynReset();
}

template <typename Entry>
bool Look(void* library, const char* name, Entry& slot) {
    void* entry = dlsym(library, name);
    // On a miss the slot keeps its old value.
    if (!entry) return false;
    slot = reinterpret_cast<Entry>(entry);
    return true;
}

}  // namespace

int32_t GuiWynLoad(const std::string& programDirectory, void* instance, uint32_t flags) {
    if (g_library || programDirectory.empty()) return kToolStubResult;
    // A path with a '/' is opened as it is: the dynamic loader searches nothing.
    std::string path = programDirectory;
    if (path.back() != '/') path.push_back('/');
    path += kToolLibraryName;
    // A relative directory is refused: "bin" would give "bin/libwyndbg.so", which depends on the
    // current directory.
    if (path.front() != '/') return kToolStubResult;
    g_library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!g_library) return kToolStubResult;
    // WynInit runs only after all four entries are bound.
    if (!GuiWynBind(g_library) || g_slots.init(instance, flags, &GuiToolCallbacks()) != 0) {
        Release();
        return kToolStubResult;
    }
    return 0;
}

bool GuiWynBind(void* library) {
    // Collected in a local copy first, so g_slots is not left half bound.
    Slots bound;
    if (!Look(library, "WynInit", bound.init) || !Look(library, "WynExit", bound.exit) ||
        !Look(library, "WynGetImpLvl", bound.implementationLevel) || !Look(library, "WynNtcStsChg", bound.notice)) {
        GuiWynReset();
        return false;
    }
    g_slots = bound;
    return true;
}

int32_t GuiWynUnload() {
    // WynExit must run before Release unmaps its code.
    if (g_library) g_slots.exit();
    Release();
    return 0;
}

void GuiWynReset() { g_slots = Slots{}; }

bool GuiWynLoaded() { return g_library != nullptr; }

int32_t GuiWynNtcStsChg(uint16_t status) { return g_slots.notice(status); }

int32_t GuiNotifyToolStatus(uint16_t status) {
    if (!g_library) return kToolStubResult;
    int32_t result = kToolStubResult;
    EngCallOnGuiStack([&] {
        // The earlier value is restored afterwards, so a nested notice does not clear the mark of
        // the outer one.
        const bool outer = std::exchange(g_inNotice, true);
        struct Restore {
            bool kept;
            ~Restore() { g_inNotice = kept; }
        } restore{outer};
        result = GuiWynNtcStsChg(status);
    });
    return result;
}

bool GuiWynInNotice() { return g_inNotice; }

void GuiWynSetTick(std::function<void()> tick) { g_tick = std::move(tick); }

int GuiWynPostRequest() {
    if (g_inNotice || !g_tick) return 1;
    for (int sent = 1;; ++sent) {
        g_tick();
        // kToolTaken counts as success too: the engine has the request, though it may still be
        // running it.
        if (g_toolRequest.code == kToolNone || g_toolRequest.code == kToolTaken) return 0;
        if (sent == kPostSends) return 1;
    }
}
