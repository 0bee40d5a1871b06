// The inspect windows (kind 9): one evaluated expression a window, its
// header row and the elements or members below it, the element range, the
// chain of up to 21 windows, and where a new window is placed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "symbols/value_print.h"
#include "windows/core/list_view.h"
#include "windows/core/window_host.h"

enum InspectCommand : uint16_t {
    kCmdInspectWatch = 422,
    kCmdInspectNested = 423,
    kCmdInspectView = 441,
    kCmdInspectRange = 442,
    kCmdInspectChange = 443,
    kCmdInspectRadix = 444,
};

enum InspectMode : int16_t { kInspectSingle = 1, kInspectArray = 2, kInspectStruct = 3, kInspectPointer = 4 };

inline constexpr std::size_t kInspectChainMax = 21;

// What all inspect windows share: the inspect radix (10 or 16) and the last
// range set (its expression, line count and first element).
struct InspectShared {
    uint16_t radix = 16;
    std::string rangeExpression;
    uint64_t rangeLines = 0;
    uint64_t rangeFirst = 0;
};
// Written by InspectChain (Append, ToggleRadix) and InspectModel::SetRange.
extern InspectShared g_inspectShared;

// Lines of a window: 1 for a single value; elements or members + 1; a
// pointer's target range total / element size + 1 (one line for element
// size 0); an array or pointer window on the expression of the last range
// set takes that range's line count.
uint64_t InspectLineCount(InspectMode mode, uint64_t elements, uint64_t totalSize, uint64_t elementSize,
                          std::string_view expression);

// A rectangle in the MDI client's pixels.
struct InspectRect {
    int32_t left = 0, top = 0, width = 0, height = 0;
};
struct InspectMetrics {
    int32_t clientWidth = 0, clientHeight = 0;  // the MDI client
    int32_t cellWidth = 8, cellHeight = 16;
    int32_t frameWidth = 4, frameHeight = 4, captionHeight = 20;
};
// A new window at the point: at most 80 cells wide and 20 rows high, moved
// inside the client when it would reach past its right or bottom edge.
InspectRect InspectPlacement(int32_t x, int32_t y, uint64_t lines, const InspectMetrics& metrics);

class InspectModel : public ListView {
public:
    // From the evaluator's inspect state (the value printed last), with the
    // header and expression texts of the request.
    InspectModel(std::string_view header, std::string_view expression);
    uint16_t LineText(uint16_t row, uint64_t item, std::string& text) override;

    // "ｲﾝｽﾍﾟｸﾄ" and where the value lives.
    const std::string& Title() const { return title_; }
    InspectMode Mode() const { return mode_; }
    const std::string& Expression() const { return expression_; }
    // The cursor row's expression and row text, for inspect, watch, view and
    // change; the header row gives the window's own.
    void CursorExpression(std::string& expression, std::string& rowText);
    // The texts of a nested window on the cursor row: false on the header
    // (string 723 on the status bar).
    bool NestedTexts(std::string& expression, std::string& header);
    // 442: the range dialog's start text "first,last" (false: a beep, not an
    // array or pointer window).
    bool RangeText(std::string& text) const;
    // The range dialog's OK: "first[,last]"; false keeps it open. wantedRows
    // is the row count the window is then resized to (at most 10).
    bool SetRange(std::string_view text, uint16_t& wantedRows);
    // 422: the cursor row's expression becomes a watch (event 0x8101); 441:
    // its row text, less its first character, is echoed on the command
    // console (event 0x8102).
    void Watch(WindowHost& host);
    void View(WindowHost& host);
    // 443's enabler and the change dialog's OK: "(expression)=text" assigned;
    // false (status message 1) keeps the dialog open. On success the widget
    // repaints every inspect window and refreshes kinds 0 to 4.
    bool CanChange();
    bool ChangeElement(std::string_view text);
    // The header is built again at the next draw (a radix change, a write).
    void Repaint() {
        header_.clear();
        RedrawAll();
    }

private:
    InspectMode mode_ = kInspectSingle;
    uint64_t elements_ = 0;
    ValueExpansion context_;
    std::string header_;
    std::string expression_;
    std::string title_;
};

// The chain, oldest first: activating one closes every newer one; another
// window closes them all; a 22nd only beeps.
class InspectChain {
public:
    bool Full() const { return windows_.size() >= kInspectChainMax; }
    bool Append(InspectModel* window);
    // The windows to close when `window` becomes active (the newer ones).
    std::vector<InspectModel*> Activated(const InspectModel* window);
    // The windows to close when a window that is no inspect window becomes active.
    std::vector<InspectModel*> OtherActivated(bool returnPending, bool making);
    void Remove(const InspectModel* window);
    // 444: the inspect radix 10 <-> 16, every window redrawn, headers
    // included; the engine's own radix stays.
    void ToggleRadix();
    void RepaintAll();
    const std::vector<InspectModel*>& Windows() const { return windows_; }

private:
    std::vector<InspectModel*> windows_;
};
