#include "engine/key_translate.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "engine/engine_hooks.h"
#include "engine/gui_event.h"
#include "engine/history_file.h"
#include "engine/key_journal.h"
#include "engine/key_wait.h"
#include "engine/keys.h"
#include "engine/line_editor.h"
#include "engine/pending.h"
#include "engine/polling.h"
#include "engine/request.h"
#include "platform/cp932.h"
#include "platform/host.h"

uint16_t g_screenKeyMode = 0;
uint16_t g_ctrlQPrefix = 0;
bool g_keyAsCharacter = false;
uint16_t g_keyContext = 0;
uint16_t g_keyContextOverride = 0;

namespace {

constexpr std::size_t kKeyNumbers = 21;
using KeyTable = std::array<uint8_t, kKeyNumbers>;

//                                 PgDn PgUp Ins Del Up Left Right Down Home End F1  F2  F3  F4  F5  F6  F7  F8  F9  F10
constexpr KeyTable kPlainKeys{0, 17, 16, 1, 2, 18, 23, 24, 25, 29, 34, 38, 13, 40, 41, 42, 11, 43, 44, 45, 46};
constexpr KeyTable kShiftKeys{0, 68, 69, 70, 2, 3, 7, 6, 4, 30, 34, 63, 64, 9, 8, 5, 67, 65, 66, 48, 47};
constexpr KeyTable kCtrlKeys{0, 0, 0, 71, 2, 35, 36, 37, 58, 30, 34, 59, 21, 31, 32, 60, 11, 27, 26, 22, 33};

// Ctrl-@ .. Ctrl-Z.
//                                   @  A   B   C   D   E   F   G   H  I   J   K  L   M
std::array<uint8_t, 27> g_letterKeys{0, 10, 21, 17, 24, 18, 19, 22, 0, 11, 12, 0, 20, 0,
                                     //  N  O   P   Q   R   S   T  U   V   W   X   Y  Z
                                     0, 13, 14, 15, 16, 23, 0, 65, 26, 27, 25, 0, 28};
constexpr std::array<uint8_t, 10> kDigitKeys{50, 51, 52, 53, 39, 54, 55, 56, 57, 0};

std::array<KeyAction, kKeyActionCount> g_actions{};

uint32_t g_feedStarted = 0;
uint32_t g_previousFed = 0;
uint16_t g_startupChecked = 1;  // armed by the start-up
uint16_t g_lastContext = 0xFFFF;

constexpr char kStartupMacro[] = "init.mcr";
constexpr char kStartupFeed[] = "<init.mcr\r";
constexpr char kPrefixAction = 15;

void AdvancePrefix() {
    if (g_ctrlQPrefix) g_ctrlQPrefix = static_cast<uint16_t>((g_ctrlQPrefix + 1) & 3);
}

int RunAction(uint8_t n, bool asCharacter) {
    g_keyAsCharacter = asCharacter;
    if (n == kPrefixAction) {
        g_ctrlQPrefix = 2;
        return 0;
    }
    const KeyAction action = n < g_actions.size() ? g_actions[n] : nullptr;
    return action ? action() : 0;
}

void PostContext() {
    const uint16_t shift = g_keyShift;
    const bool ctrl = shift & kShiftCtrl;
    const bool shifted = shift & kShiftShift;
    uint16_t context = ctrl && shifted ? 0x8000 : ctrl ? 10 : shifted ? 20 : 0;
    if (g_keyContextOverride) context = static_cast<uint16_t>(g_keyContextOverride & 0x7FFF);
    if (context == g_lastContext) return;
    g_lastContext = context;
    g_keyContext = context;
    ConPostKeyContext();
}

// Ctrl+Shift with F1 to F10: the macro's text is typed through the key feed.
// Each of its lines gives the editor at most what the editor holds: a full
// line is ended by the editor itself, and the rest would run as a command of
// its own (and the line end as an empty one).
int TypeFunctionKeyMacro(uint16_t number) {
    const uint32_t handle = g_functionKeyMacros[number - 11];
    if (handle == 0) return 0;
    const std::string text = EngPoolText(handle);
    auto& feed = g_engineShared.keyFeed;
    std::size_t n = 0;
    std::size_t line = 0;
    for (std::size_t i = 0; i < text.size() && n < kSavedTextMax;) {
        const auto c = static_cast<uint8_t>(text[i]);
        const std::size_t width = Cp932IsLeadByte(c) && i + 1 < text.size() ? 2 : 1;
        const bool lineEnd = c == '\r' || c == '\n';
        const bool dropped = lineEnd ? line >= kEditLineMax : line + width > kEditLineMax || n + width > kSavedTextMax;
        line = lineEnd ? 0 : line + (dropped ? 0 : width);
        for (std::size_t k = 0; k < width; ++k, ++i) {
            if (!dropped) feed[n++] = text[i];
        }
    }
    feed[n] = 0;
    g_engineShared.keyFeedPointer = feed.data();
    return 0;
}

int ScreenKey() {
    uint16_t& depth = g_engineShared.keyWaitDepth;
    if (g_engineKeyInput.keyCode & 0x8000) {
        // Window events are handled only by the outermost wait.
        if (depth == 1) {
            EngHandleGuiEvent();
        } else {
            g_engineKeyInput.keyCode = 0;
        }
        return 0;
    }
    const uint16_t number = ConFunctionKeyNumber(std::exchange(g_keyNumber, 0));
    if (depth != 1 || g_screenKeyMode != 1 || number == 0) return 0;
    const bool ctrl = g_keyShift & kShiftCtrl;
    const bool shifted = g_keyShift & kShiftShift;
    if (shifted && ctrl && number >= 11) return TypeFunctionKeyMacro(number);
    const KeyTable& table = shifted && !ctrl ? kShiftKeys : ctrl ? kCtrlKeys : kPlainKeys;
    return RunAction(table[number], false);
}

int Character(uint8_t c) {
    if (c == kKeyEscape && g_pendingKey == 0 && g_engineHooks.targetRunning()) {
        // Esc while the program runs stops it and is not typed.
        g_engineHooks.requestStop();
        return 0;
    }
    if (g_screenKeyMode == 0) return c;
    if (g_keyShift & kShiftCtrl) {
        uint8_t action = 0;
        if (c >= 1 && c <= 26) {
            action = g_letterKeys[c];
        } else if (c >= '0' && c <= '9') {
            action = kDigitKeys[c - '0'];
        } else {
            return c;
        }
        if (action == 0) return c;
        return g_engineShared.keyWaitDepth == 1 ? RunAction(action, true) : 0;
    }
    return c;
}

// The next fed character, or -1 when no feed is running.
int FedCharacter() {
    const char*& fed = g_engineShared.keyFeedPointer;
    while (fed != nullptr) {
        const uint8_t c = static_cast<uint8_t>(*fed);
        if (c == 0) {
            fed = nullptr;
            g_feedStarted = 0;
            break;
        }
        ++fed;
        if (c == '\n') continue;
        if (!g_feedStarted) {
            g_feedStarted = 1;
            g_ctrlQPrefix = 0;
        }
        // Between fed lines the window side gets control once.
        if (g_previousFed == '\r') ConKeyJournal();
        AdvancePrefix();
        g_previousFed = c;
        // Tab and Enter in fed text are plain characters; other control
        // bytes are typed as Ctrl letters.
        g_keyShift = c >= 1 && c <= 26 && c != '\t' && c != '\r' ? kShiftCtrl : 0;
        g_keyNumber = 0;
        return c;
    }
    return -1;
}

}  // namespace

void ConSetKeyAction(uint16_t n, KeyAction action) {
    if (n < g_actions.size()) g_actions[n] = action;
}

int ConRunKeyAction(uint16_t n) { return n < g_actions.size() && g_actions[n] ? g_actions[n]() : 0; }

int ConEditorPair(char command) {
    g_pendingKey = static_cast<uint8_t>(command);
    return kKeyEscape;
}

uint16_t ConFunctionKeyNumber(uint16_t code) {
    if (code >= 54 && code <= 63) return static_cast<uint16_t>(code - 53);
    if (code >= 98 && code <= 107) return static_cast<uint16_t>(code - 87);
    if (code >= 130 && code <= 139) return static_cast<uint16_t>(code - 119);
    if (code >= 146 && code <= 155) return static_cast<uint16_t>(code - 135);
    if (code == 174) return 9;
    return 0;
}

void ConUseRoveKeys() {
    g_letterKeys['E' - '@'] = 62;
    g_letterKeys['X' - '@'] = 61;
}

void ConArmStartupFeed() { g_startupChecked = 0; }

int ConTranslateKey() {
    if (!g_startupChecked) {
        g_startupChecked = 1;
        const int handle = HostOpenFile(kStartupMacro, kOpenRead);
        if (handle >= 0) {
            HostCloseFile(handle);
            ConFeedKeys(kStartupFeed, 1);
        }
    }
    if (const int fed = FedCharacter(); fed >= 0) return Character(static_cast<uint8_t>(fed));
    if (!ConKeyJournal()) {
        if (g_screenKeyMode == 1) PostContext();
        return 0;
    }
    g_pendingKey = 0;
    AdvancePrefix();
    if (g_keyChar == 0) return ScreenKey();
    return Character(std::exchange(g_keyChar, 0));
}
