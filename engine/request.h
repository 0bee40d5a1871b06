// The two blocks of fixed words through which the engine and the window side
// meet: the engine's request (filled before it yields, executed by the window
// side after the resume) and the window side's input words (filled before a
// resume, taken by the engine's next poll), with the shared words beside them.
#pragma once

#include <array>
#include <cstdint>

enum RequestCode : uint16_t {
    kRequestNone = 0,
    kRequestInspect = 1,
    kRequestChooseModule = 2,
    kRequestFind = 4,
    kRequestScrollPane = 5,
    kRequestRefreshWindows = 6,
    kRequestRefreshBreaks = 7,
    kRequestSwitchCodeWindow = 8,
    kRequestShowPcWhere = 9,
    kRequestShowWatch = 10,
    kRequestErrorBox = 11,
    kRequestLineList = 12,
    kRequestKeyContext = 13,
    kRequestHelp = 14,
    kRequestPaste = 15,
    kRequestPageCopy = 16,
    kRequestCycleWindow = 17,
    kRequestOptions = 18,
    kRequestClipboard = 19,
    kRequestZoom = 20,
    kRequestProgramLoaded = 21,
    kRequestScrollPos = 22,
    kRequestLineDialog = 23,
    kRequestReloadLayout = 24,
    kRequestPcDisplay = 26,
    kRequestHistoryRefresh = 27,
    kRequestToolActivate = 28,
    kRequestExit = 100,
};

struct EngineRequest {
    uint16_t code = kRequestNone;
    uint32_t param1 = 0, param2 = 0, param3 = 0, param4 = 0;
    uint32_t param5 = 0, param6 = 0, param7 = 0, param8 = 0;
    uint32_t param9 = 0, param10 = 0, param11 = 0, param12 = 0;
    uint32_t param13 = 0, param14 = 0, param15 = 0, param16 = 0;
};

// Bits of the engine state word.
enum EngineStateBits : uint16_t {
    kStateWaiting = 0x01,
    kStateNoCaret = 0x04,
    kStateBusy = 0x08,
};
enum EngineState : uint16_t {
    kStateIdle = kStateWaiting,
    kStatePolling = kStateBusy | kStateWaiting,
    kStateTerminated = kStateNoCaret | kStateWaiting,
};

enum ShiftBits : uint16_t {
    kShiftShift = 0x01,
    kShiftAlt = 0x08,
    kShiftCtrl = 0x10,
};

// Engine key codes of the cursor and function keys.
enum EngineKey : uint16_t {
    kKeyPageDown = 54,
    kKeyPageUp = 55,
    kKeyInsert = 56,
    kKeyDelete = 57,
    kKeyUp = 58,
    kKeyLeft = 59,
    kKeyRight = 60,
    kKeyDown = 61,
    kKeyHome = 62,
    kKeyEnd = 63,
    kKeyF1 = 98,  // F1..F10 are 98..107
    kKeyF10 = 107,
};

// Window events: key codes with bit 15 set.
enum WindowEvent : uint16_t {
    kEventPageDown = 0x8001,
    kEventLineDown = 0x8002,
    kEventPageUp = 0x8003,
    kEventLineUp = 0x8004,
    kEventTop = 0x8005,
    kEventBottom = 0x8006,
    kEventThumbPosition = 0x8007,
    kEventThumbTrack = 0x8008,
    kEventProgramLoaded = 0x8009,
    kEventClick = 0x8010,
    kEventDoubleClick = 0x8011,
    kEventInspect = 0x8100,
    kEventWatch = 0x8101,
    kEventEchoWorkText = 0x8102,
    kEventDisplaySwitch = 0x8200,
    kEventDisplaySwitchSource = 0x8201,
    kEventChooseModule = 0x8202,
    kEventMarkOn = 0x8203,
    kEventMarkOff = 0x8204,
    kEventBreakOperation = 0x8300,
    kEventBacktraceRow = 0x8400,
    kEventTerminate = 0xFFFF,
};

inline constexpr uint16_t kWindowKindCommand = 11;
inline constexpr uint16_t kWindowKindCode = 12;  // 12 and 13

struct EngineKeyInput {
    uint16_t state = 0;
    uint16_t ascii = 0;
    uint16_t keyCode = 0;
    uint16_t shift = 0;
    uint16_t errorWord = 0;
    uint16_t scrollPos = 0;
    uint16_t eventWindow = 0;
    uint16_t codeColumns = 0;
    uint16_t commandColumns = 0;
    const char* titleRequest = nullptr;
};

inline constexpr std::size_t kFeedBufferSize = 1024;

// Words shared beside the two records.
struct EngineSharedWords {
    uint16_t keyWaitDepth = 0;
    uint16_t clickColumn = 0;
    uint16_t clickRow = 0;
    uint16_t scrollResult = 0;
    uint16_t sourceLineCount = 0;
    std::array<char, kFeedBufferSize> keyFeed{};
    const char* keyFeedPointer = nullptr;
    std::array<char, kFeedBufferSize> workText{};
};

// Written by the engine as it posts a request (EngPostRequest, the request
// runner); the window side clears the code once it has served it.
extern EngineRequest g_engineRequest;
// Written by the window side (keys, the state words it sets) and by the
// engine's poll and key reader as they take them; the engine writes its state
// just before it yields.
extern EngineKeyInput g_engineKeyInput;
// Written by whichever side owns the field now: the line editor, the key
// feed and the code pane on the engine's side, the windows on the other.
extern EngineSharedWords g_engineShared;

// Set while the window-request runner (engine/gui_request.h) performs an
// operation; a request the operation posts then only leaves its code behind,
// which the runner answers. Written by the runner.
extern uint16_t g_guiRequestMark;

// Engine side: posts `code` (the caller has set the words it needs) and yields,
// so the window side executes it; returns false and posts nothing while the
// engine coroutine is not active (a window-side call), since no dispatcher would
// clear the request before the next resume.
bool EngPostRequest(uint16_t code);

// Engine side: asks the window side to refresh its list windows.
void EngRefreshWindows();
