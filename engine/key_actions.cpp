// The screen-key actions the engine owns: the line editor's pairs and the
// requests to the window side.
#include "engine/command_state.h"
#include "engine/engine_hooks.h"
#include "engine/key_translate.h"
#include "engine/request.h"

namespace {

// The letter is a template argument, so each instance is a plain function that the KeyAction table
// can hold. Pair<'i'> leaves 'i' in g_pendingKey and hands the reader Esc.
template <char Command>
int Pair() {
    return ConEditorPair(Command);
}

template <uint16_t Code>
int Request() {
    EngPostRequest(Code);
    // Zero gives the reader no character, so ConGetKey goes on waiting.
    return 0;
}

// A request that only the Ctrl-Q prefix makes.
template <uint16_t Code>
int PrefixedRequest() {
    // Ctrl-Q sets the prefix to 2, the next key raises it to 3 before its action runs, and the key
    // after that wraps it to 0.
    if (ConKeyPrefixed()) EngPostRequest(Code);
    return 0;
}

// param1: 0 the next window, 1 the previous one.
template <uint32_t Backward>
int CycleWindow() {
    g_engineRequest.param1 = Backward;
    EngPostRequest(kRequestCycleWindow);
    return 0;
}

int Help() {
    if (g_engineHooks.targetRunning()) return 0;
    g_engineRequest.param1 = g_helpTopic;
    EngPostRequest(kRequestHelp);
    return 0;
}

}  // namespace

// The numbers are entries of the translator's key tables and must agree with them: Ins gives 1,
// Shift-Ins 70, Ctrl-Ins 71.
void ConInstallEngineKeyActions() {
    ConSetKeyAction(1, Pair<'i'>);
    ConSetKeyAction(2, Pair<'d'>);
    ConSetKeyAction(3, Pair<'u'>);
    ConSetKeyAction(4, Pair<'n'>);
    ConSetKeyAction(5, Pair<'f'>);
    ConSetKeyAction(6, Pair<'r'>);
    ConSetKeyAction(7, Pair<'l'>);
    ConSetKeyAction(8, Pair<'a'>);
    ConSetKeyAction(9, Pair<'c'>);
    ConSetKeyAction(63, Pair<'1'>);
    ConSetKeyAction(64, Pair<'h'>);
    ConSetKeyAction(65, Pair<'C'>);
    ConSetKeyAction(66, Pair<'A'>);
    ConSetKeyAction(67, Pair<'H'>);
    ConSetKeyAction(12, PrefixedRequest<kRequestReloadLayout>);
    ConSetKeyAction(14, PrefixedRequest<kRequestPcDisplay>);
    ConSetKeyAction(13, CycleWindow<0>);
    ConSetKeyAction(21, CycleWindow<1>);
    ConSetKeyAction(34, Help);
    ConSetKeyAction(47, Request<kRequestOptions>);
    ConSetKeyAction(59, Request<kRequestZoom>);
    ConSetKeyAction(70, Request<kRequestPaste>);
    ConSetKeyAction(71, Request<kRequestPageCopy>);
}
