#include "engine/engine_main.h"

#include <cfenv>
#include <cstring>
#include <utility>

#include "engine/command_loop.h"
#include "engine/command_cursor.h"
#include "engine/console_words.h"
#include "engine/error_words.h"
#include "engine/macro_switches.h"
#include "engine/engine_hooks.h"
#include "engine/format.h"
#include "engine/history_file.h"
#include "engine/key_journal.h"
#include "engine/key_translate.h"
#include "engine/macro_store.h"
#include "engine/messages.h"
#include "engine/options.h"
#include "engine/pending.h"
#include "engine/retmain.h"
#include "engine/pane_layout.h"
#include "engine/request.h"
#include "engine/textscreen.h"
#include "platform/host.h"
#include "platform/fresh_words.h"

BannerTexts g_bannerTexts = {{"VELDRAN-V850E/MS1-PC"}, {VELDRAN_VERSION}, {}};

namespace {

char* g_sourceSearchPath = nullptr;

void ReadStartupOptions() {
    EngineOptions options = g_engineOptions;  // the link layer's settings stay unless given
    // A key journal is this start's alone.
    options.keyJournalFile.clear();
    options.keyJournalRecord = options.keyJournalReplay = 0;
    EngParseOptions(g_engineOptionText.data(), options);
    g_engineOptionText.fill(0);
    g_languageWord = options.languageWord;
    if (options.sourcePathSet) {
        // The option buffer now holds the -SD path, and the engine keeps a copy of its own.
        std::strncpy(g_engineOptionText.data(), options.sourcePath.c_str(), g_engineOptionText.size() - 1);
        HostFree(g_sourceSearchPath);  // the copy of an earlier start in this process
        g_sourceSearchPath = static_cast<char*>(HostAlloc(options.sourcePath.size() + 1));
        if (g_sourceSearchPath) std::strcpy(g_sourceSearchPath, options.sourcePath.c_str());
    }
    g_engineOptions = options;
    ConOpenKeyJournal(options.keyJournalFile, options.keyJournalRecord != 0);
    if (options.roveKeys) ConUseRoveKeys();
    if (!options.illegalOptionText.empty()) {
        HostErrorBox(0, options.illegalOptionText.c_str());
    }
}

}  // namespace

const char* EngSourceSearchPath() { return g_sourceSearchPath; }

void EngMain() {
    // A second start in one process begins from the words a fresh process has.
    static bool startedBefore = false;
    if (std::exchange(startedBefore, true)) RunFreshWords();
    g_engineError = 0;
    ConLayoutPanes(kWindowKindCommand);
    g_languageWord = 1;
    g_commandBuffer[0] = 0;
    g_commandCursor = g_commandBuffer.data();
    ReadStartupOptions();
    g_engineHooks.startTarget();
    MacAllocStore();
    std::fenv_t hostFloatingPoint;
    std::feholdexcept(&hostFloatingPoint);  // no floating-point traps in the engine
    ConAllocScreen();
    g_engineHooks.initSymbols(g_engineOptions.symbolBlockLimit);
    g_promptChar = '>';
    // The fresh screen takes the pane layout again; output starts on its last row.
    ConLayoutPanes(kWindowKindCommand);
    ConResetViewport();
    ConSetCursor(0, static_cast<uint16_t>(g_textScreen.lastRow - 1));
    g_listing = 1;
    ConPostKeyContext();
    EngPrintBanner();
    g_listing = 0;
    EngLoadHistoryFile();
    ConInstallEngineKeyActions();
    ConArmStartupFeed();
    // The end of the built-in definitions' feed switches listing on again.
    EngSetRetmain();
    EngCommandLoop();
}

void EngPrintBanner() {
    ConPrintf("\n%s  Version %s\n", g_bannerTexts.productName.data(), g_bannerTexts.fileVersion.data());
    if (g_bannerTexts.legalNotice[0]) ConPrintf("%s\n", g_bannerTexts.legalNotice.data());
    g_engineHooks.printMonitorBanner();
}
