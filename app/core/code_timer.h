// The code window's 55 ms timer as a state machine: each tick shows the
// error word in a box, follows the engine's busy bit, ticks the focused
// console window, shows and expires status messages and hints, shows the PC,
// checks the board's power and activates the window to return to. The engine
// words it reads are reached through pointers and the windows through hooks,
// so that a test can drive it on fakes; the frame installs the real ones.
#pragma once

#include <cstdint>
#include <functional>

// Error words of the watchdog's stop messages: an OK box without the
// re-initialise question.
inline constexpr uint16_t kErrorWatchdogStop = 808;
inline constexpr uint16_t kErrorWatchdogNoAnswer = 809;
// A status message stays this many ticks unless replaced.
inline constexpr int32_t kStatusTicks = 50;
// A hint is shown once it stayed unchanged this many ticks.
inline constexpr uint32_t kHintSteadyTicks = 2;
// The Ctrl+Alt hint, which goes back to the active kind's once released.
inline constexpr uint16_t kHintCtrlAlt = 14;
inline constexpr uint16_t kHintKindBit = 0x4000;
inline constexpr int32_t kReturnToTicks = 10;
inline constexpr uint32_t kFreshActivationTicks = 10;
inline constexpr uint32_t kPowerCheckTicks = 32;
// The status bar's highlight, after this many ticks while the target runs,
// clears the hint text.
inline constexpr int32_t kRunHighlightTicks = 20;

enum class ErrorBox : uint8_t {
    kOk,     // "System Error", the word's string alone, OK
    kYesNo,  // "System Error", the word's string, a new line and string 802, Yes/No
};

// The engine's words, pointed at the engine's globals by the frame.
struct CodeTimerWords {
    uint16_t* errorWord = nullptr;      // message number + 1 of a window-side error
    uint16_t* engineState = nullptr;    // bit 3 busy
    uint16_t* statusMessage = nullptr;  // the word the engine posts for the status bar
    uint16_t* hintWord = nullptr;       // the status hint (request 13, window activation)
    uint16_t* abortFlags = nullptr;
    uint16_t* returnToKind = nullptr;  // window kind + 1 to activate soon, 0 none
};

// Every hook must be set.
struct CodeTimerHooks {
    std::function<bool()> destroying;  // the windows have begun to be destroyed
    // Shows the box for the word; true when the answer was Yes.
    std::function<bool(uint16_t word, ErrorBox box)> errorBox;
    std::function<void()> reinitTarget;  // EngReinitTarget
    std::function<void()> closeFrame;
    std::function<void()> setWatchdogBoxFlag;
    // After a re-initialisation: the current code window and the command
    // window laid out again, the newest inspect window repainted, the list
    // windows refreshed.
    std::function<void()> relayoutAfterReinit;
    std::function<void()> stepSelection;  // a mouse selection in progress advances
    // Ticks the command window when focused, else the current code window
    // when focused, else the first code window.
    std::function<void()> tickFocused;
    // The status bar's message for the word as posted (bit 14: the message
    // buffer's text) with highlight 1 or 2; clearStatus drops it.
    std::function<void(uint16_t word, int highlight)> showStatus;
    std::function<void()> clearStatus;
    // The hint's string (700 and above), shown with highlight 0.
    std::function<void(uint16_t stringId)> showHint;
    std::function<bool()> ctrlAltDown;
    std::function<int()> activeKind;  // -1 when no child is active
    std::function<bool()> targetRunning;
    std::function<bool()> runRefreshSet;
    std::function<void(bool running)> setRunRefresh;  // EngSetRunRefresh
    std::function<int()> statusHighlight;             // the status bar's present highlight
    std::function<void()> clearHintText;
    std::function<uint32_t()> currentPc;
    std::function<void(uint32_t pc)> showPc;
    // The active window's "just activated" selection state: its time stamp
    // in ticks when set.
    std::function<bool(uint32_t& stamp)> freshActivation;
    std::function<void()> clearFreshActivation;
    std::function<void()> releaseConsumedPaste;  // the command window's paste block, once fed
    std::function<void()> checkPower;            // BrdPowerLost: never reports
    std::function<void(int kind)> activateKind;
};

class CodeTimer {
public:
    CodeTimer(CodeTimerWords words, CodeTimerHooks hooks);

    // One tick (timer id 1 every 55 ms, or id 0 from GuiRunCommand).
    void Tick();

    // The Break command's enabler sets the gate each time commands are enabled.
    void OpenGate() { gate_ = 1; }
    bool GateOpen() const { return gate_ != 0; }
    uint32_t TickCount() const { return tickCount_; }
    bool BoxUp() const { return boxWord_ != 0; }

private:
    // False when the timer ends here (an OK box or a closed frame).
    bool ShowErrorBox();
    void StatusStep();
    void HintStep();
    void RunStep();
    void ReturnToStep();

    CodeTimerWords words_;
    CodeTimerHooks hooks_;
    uint32_t tickCount_ = 0;
    uint16_t boxWord_ = 0;
    uint16_t gate_ = 0;
    uint16_t lastBusy_ = 0;
    int32_t statusCountdown_ = 0;
    uint16_t shownStatus_ = 0;
    uint16_t pendingHint_ = 0;
    uint32_t hintSteadyTicks_ = 0;
    uint16_t shownHint_ = 0;
    bool pcShown_ = false;
    uint32_t lastPc_ = 0;
    int32_t highlightCounter_ = 0;
    int32_t returnToCountdown_ = 0;
};
