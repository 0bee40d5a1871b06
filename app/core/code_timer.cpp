/*
 * Runs the code window's work for one tick in a fixed order, with the error box first. Tick leaves
 * early when the windows are being destroyed, while the gate is closed or a box is up, and after
 * an error path that ends the tick. Status messages and hints share the status bar, and a posted
 * message holds hints back until it expires. The status, hint and return waits count only ticks
 * that reach their step, so a closed gate freezes them although tickCount_ goes on.
 */
#include "app/core/code_timer.h"

#include <algorithm>
#include <utility>

namespace {

constexpr uint16_t kStateBusy = 8;
constexpr uint16_t kStatusFromBuffer = 0x4000;
constexpr uint16_t kStatusBufferShown = 0x2000;
constexpr uint16_t kStatusHighlighted = 0x2000;
constexpr uint16_t kHintStringBase = 700;
constexpr uint16_t kHintIndexMask = 0x3FFF;
constexpr int kLastHintKind = 11;

bool WatchdogStop(uint16_t word) { return word == kErrorWatchdogStop || word == kErrorWatchdogNoAnswer; }

}  // namespace

CodeTimer::CodeTimer(CodeTimerWords words, CodeTimerHooks hooks) : words_(words), hooks_(std::move(hooks)) {}

void CodeTimer::Tick() {
    if (hooks_.destroying()) return;
    ++tickCount_;
    if (!gate_ || boxWord_) return;
    if (tickCount_ % kPowerCheckTicks == 0) hooks_.checkPower();
    if (!ShowErrorBox()) return;
    const uint16_t busy = *words_.engineState & kStateBusy;
    if (busy != lastBusy_) {
        lastBusy_ = busy;
        // The current tick still finishes; later ticks stop at the gate check until OpenGate is
        // called.
        gate_ = 0;
    }
    hooks_.stepSelection();
    hooks_.tickFocused();
    if (hooks_.destroying()) return;
    StatusStep();
    if (hooks_.targetRunning() || hooks_.runRefreshSet()) RunStep();
    if (const uint32_t pc = hooks_.currentPc(); !pcShown_ || pc != lastPc_) {
        pcShown_ = true;
        lastPc_ = pc;
        hooks_.showPc(pc);
    }
    if (uint32_t stamp = 0; hooks_.freshActivation(stamp) && tickCount_ - stamp > kFreshActivationTicks)
        hooks_.clearFreshActivation();
    hooks_.releaseConsumedPaste();
    ReturnToStep();
}

bool CodeTimer::ShowErrorBox() {
    const uint16_t word = *words_.errorWord;
    if (!word) return true;
    // Set before the box opens, so a Tick entered from within errorBox returns at the gate check
    // and no second box appears.
    boxWord_ = word;
    *words_.errorWord = 0;
    if (WatchdogStop(word)) {
        hooks_.errorBox(word, ErrorBox::kOk);
        boxWord_ = 0;
        return false;
    }
    // Each Yes re-initialises the target; an error it raises asks again with
    // the first word's text, unless it is a watchdog stop.
    while (hooks_.errorBox(word, ErrorBox::kYesNo)) {
        hooks_.reinitTarget();
        if (*words_.abortFlags) {
            boxWord_ = 0;
            hooks_.closeFrame();
            return false;
        }
        const uint16_t again = *words_.errorWord;
        if (!again) {
            if (word & 0x8000) {
                hooks_.setWatchdogBoxFlag();
            } else {
                hooks_.relayoutAfterReinit();
            }
            break;
        }
        *words_.errorWord = 0;
        if (WatchdogStop(again)) {
            hooks_.errorBox(again, ErrorBox::kOk);
            break;
        }
    }
    boxWord_ = 0;
    return true;
}

void CodeTimer::StatusStep() {
    if (const uint16_t posted = *words_.statusMessage) {
        // A word of 0x4005 has bit 14 but not bit 15, so it is kept as 0x2000 and gets highlight
        // 2; 0x0005 is kept as it is and gets 1.
        const uint16_t shown = (posted & 0x8000) == 0 && (posted & kStatusFromBuffer) ? kStatusBufferShown : posted;
        hooks_.showStatus(posted, (shown & kStatusHighlighted) ? 2 : 1);
        statusCountdown_ = kStatusTicks;
        shownStatus_ = shown;
        // Forgetting the hint lets HintStep show it again once the message has gone.
        shownHint_ = 0;
        *words_.statusMessage = 0;
        return;
    }
    if (shownStatus_) {
        if (--statusCountdown_ <= 0) {
            shownStatus_ = 0;
            hooks_.clearStatus();
        }
        return;
    }
    HintStep();
}

void CodeTimer::HintStep() {
    uint16_t& hint = *words_.hintWord;
    if ((hint & kHintIndexMask) == kHintCtrlAlt && !hooks_.ctrlAltDown()) {
        const int kind = hooks_.activeKind();
        // This writes the engine's own word: kind 3 gives 0x4003, which ends as string 703.
        if (kind >= 0) hint = static_cast<uint16_t>(std::min(kind, kLastHintKind) | kHintKindBit);
    }
    if (hint != pendingHint_) {
        pendingHint_ = hint;
        hintSteadyTicks_ = 0;
        return;
    }
    if (hintSteadyTicks_ < kHintSteadyTicks) ++hintSteadyTicks_;
    // A hint that changes on tick 5 counts 1 on tick 6 and 2 on tick 7, where it is shown;
    // shownHint_ keeps later ticks from sending it again.
    if (hintSteadyTicks_ == kHintSteadyTicks && hint && hint != shownHint_) {
        shownHint_ = hint;
        hooks_.showHint(static_cast<uint16_t>((hint & kHintIndexMask) + kHintStringBase));
    }
}

void CodeTimer::RunStep() {
    if (hooks_.statusHighlight() != 0) {
        if (++highlightCounter_ > kRunHighlightTicks) hooks_.clearHintText();
    } else {
        highlightCounter_ = 0;
    }
    hooks_.setRunRefresh(hooks_.targetRunning());
}

void CodeTimer::ReturnToStep() {
    const uint16_t kindPlusOne = *words_.returnToKind;
    if (!kindPlusOne) {
        returnToCountdown_ = 0;
        return;
    }
    if (returnToCountdown_ == 0) {
        returnToCountdown_ = kReturnToTicks;
        return;
    }
    // The first tick that sees the word only loads 10, so the activation comes on the tenth tick
    // after it.
    if (--returnToCountdown_ > 0) return;
    const int kind = kindPlusOne - 1;
    if (hooks_.activeKind() != kind) hooks_.activateKind(kind);
    *words_.returnToKind = 0;
}
