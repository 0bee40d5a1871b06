/*
 * Shows a value in a list of its elements or members, and keeps the chain of inspect windows
 * opened from one another. The constructor takes the value from g_valExpansion, LineText formats
 * rows on demand, and CursorExpression turns the cursor's row back into an expression that nested
 * inspection, watching and changing build on. All windows share one radix and one remembered
 * element range through g_inspectShared. InspectChain decides which windows must close when
 * another is activated, but leaves the closing to its caller.
 */
#include "windows/core/ins_window_model.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/console.h"
#include "engine/error_words.h"
#include "engine/format.h"
#include "engine/messages.h"
#include "engine/number_words.h"
#include "engine/retmain.h"
#include "engine/scoped_word.h"
#include "engine/status_word.h"
#include "resources/message_ids.h"
#include "resources/string_table.h"
#include "engine/request.h"
#include "symbols/expr.h"
#include "symbols/expr_state.h"
#include "symbols/expr_target.h"
#include "symbols/type_ops.h"
#include "symbols/value_location.h"
#include "symbols/value_rows.h"
#include "symbols/value_types.h"
#include "engine/work_text.h"

// SetRange stores the latest range here with its expression. A range set for another expression
// replaces it.
InspectShared g_inspectShared;

namespace {

constexpr uint64_t kInitialRows = 20;
constexpr uint64_t kRangeRows = 10;
constexpr int32_t kMostCells = 80;

InspectMode ModeOf(const ValueExpansion& e) {
    switch (e.kind) {
        case ValueExpansion::kArray: return kInspectArray;
        case ValueExpansion::kStruct: return kInspectStruct;
        case ValueExpansion::kPointer: return kInspectPointer;
        default: return kInspectSingle;
    }
}

// Member i of a struct value (plain members only), false when there is none.
bool MemberAt(const ValueExpansion& parent, uint64_t i, MemberInfo& member) {
    MemberCursor cursor;
    if (ValMembersOf(parent.value.type, cursor) == 0) return false;
    // The member cursor moves forward one step at a time, so member i costs i + 1 steps from the
    // start.
    for (uint64_t n = 0; n <= i; ++n) {
        if (!ValNextMember(cursor, member)) return false;
    }
    return true;
}

// "first[,last]" as plain numbers; false after status message 1.
bool ParseRange(std::string_view text, uint64_t& first, uint64_t& last, bool& hasLast) {
    const std::string copy(text);
    const std::size_t comma = copy.find(',');
    uint32_t a = 0, b = 0;
    bool ok = EngCallBracketed([&] {
        // The error word is cleared before parsing so that an old error cannot reject a good
        // range.
        g_engineError = 0;
        // Without a comma, find gives npos and the head is the whole text. The head needs a name
        // because the parse position points into it.
        const std::string head = copy.substr(0, comma);
        const char* at = head.c_str();
        a = ExprEvalNumber(at);
        // Text left over after the number is an error too.
        if (g_engineError || *at) g_engineError = 1;
        if (!g_engineError && comma != std::string::npos) {
            const std::string tail = copy.substr(comma + 1);
            at = tail.c_str();
            b = ExprEvalNumber(at);
            if (g_engineError || *at) g_engineError = 1;
        }
    });
    // "5,5" is a valid range of one element, "5,3" is refused, and so is an empty text.
    ok = ok && g_engineError == 0 && !copy.empty() && (comma == std::string::npos || b >= a);
    // The outcome is held in ok by now, so the error word is cleared for later engine calls.
    g_engineError = 0;
    if (!ok) {
        EngPostMessage(kMsgDataError, kPostMessage);
        return false;
    }
    first = a;
    last = b;
    hasLast = comma != std::string::npos;
    return true;
}

}  // namespace

// The count includes the heading: an array of 10 elements has 11 lines. A pointer has the heading
// plus one line for each element that fits in the total size, or the heading alone when the
// target's size is 0. A range remembered for the same expression takes precedence for arrays and
// pointers.
uint64_t InspectLineCount(InspectMode mode, uint64_t elements, uint64_t totalSize, uint64_t elementSize,
                          std::string_view expression) {
    if ((mode == kInspectArray || mode == kInspectPointer) && !g_inspectShared.rangeExpression.empty() &&
        expression == g_inspectShared.rangeExpression)
        return g_inspectShared.rangeLines;
    switch (mode) {
        case kInspectArray:
        case kInspectStruct: return elements + 1;
        case kInspectPointer: return elementSize == 0 ? 1 : totalSize / elementSize + 1;
        default: return 1;
    }
}

InspectRect InspectPlacement(int32_t x, int32_t y, uint64_t lines, const InspectMetrics& m) {
    InspectRect r;
    // About two thirds of the client width, at most 80 cells: 640 pixels with cells of 8 are 80
    // cells, and 80 * 2 / 3 + 1 gives 54.
    const int32_t cells = std::min(kMostCells, m.cellWidth > 0 ? m.clientWidth / m.cellWidth * 2 / 3 + 1 : 1);
    r.width = 2 * m.frameWidth + cells * m.cellWidth;
    r.height = 2 * m.frameHeight + static_cast<int32_t>(std::min(lines, kInitialRows)) * m.cellHeight + m.captionHeight;
    r.left = std::max(0, x);
    r.top = std::max(0, y);
    // A window that crosses the right edge is moved left, but never past 0. With a client width of
    // 640 and a window 440 wide, a left edge of 300 becomes 200.
    if (r.left + r.width > m.clientWidth) r.left = std::max(0, m.clientWidth - r.width);
    if (r.top + r.height > m.clientHeight) r.top = std::max(0, m.clientHeight - r.height);
    return r;
}

// The value to inspect must already be expanded in g_valExpansion. A header handed in by the
// caller is used as it is; an empty one is built when LineText first needs it.
InspectModel::InspectModel(std::string_view header, std::string_view expression)
    : context_(g_valExpansion), header_(header), expression_(expression) {
    headerRows = 1;
    cursorRow = savedCursorRow = 1;
    searchFrom = 1;
    mode_ = ModeOf(context_);
    elements_ = mode_ == kInspectPointer ? 1 : context_.count;
    const uint64_t elementSize =
        mode_ == kInspectPointer ? ValTypeSize(ValTargetType(context_.value.type)) : context_.elementSize;
    // The target's size is passed as total and as element size, so a pointer starts with two
    // lines, or with one when that size is 0.
    itemCount = InspectLineCount(mode_, elements_, elementSize, elementSize, expression_);
    // Restores the first element of a remembered range, matching the line count that
    // InspectLineCount took from it.
    if (itemCount == g_inspectShared.rangeLines && expression_ == g_inspectShared.rangeExpression)
        baseItem = g_inspectShared.rangeFirst;
    char location[64];
    ConFormatValueLocation(location, sizeof location);
    title_ = std::string(StringTableEntry(kStringInspectTitle)) + location;
}

uint16_t InspectModel::LineText(uint16_t row, uint64_t item, std::string& text) {
    if (row == 0) item = 0;
    if (BaseLineText(item, text)) return kLineNormal;
    // Numbers are formatted in the inspect windows' radix, and the global radix comes back when
    // this object goes out of scope.
    const ScopedWord<uint16_t> radix(g_numberRadix, g_inspectShared.radix);
    std::array<char, 1024> line{};
    if (item == 0) {
        if (header_.empty()) {
            EngCallBracketed([&] {
                // While the capture exists, the print calls below write into the line buffer
                // instead of the console.
                const ValRowCapture capture(line.data(), line.size());
                ConPutc(' ');
                ValTypeText(context_.value);
                ConPrintf("%s = ", expression_.c_str());
                ValPrintTyped(context_.value, kValLongForm);
            });
            header_ = line.data();
        }
        text = header_;
        return kLineNormal;
    }
    EngCallBracketed([&] {
        if (mode_ == kInspectStruct) {
            MemberInfo member;
            if (MemberAt(context_, item - 1, member)) ValFormatMemberRow(context_, member, line.data(), line.size());
        } else {
            // Item 1 is the first element of the range: with baseItem 5, item 3 shows element 7.
            ValFormatElementRow(context_, static_cast<uint32_t>(item + baseItem - 1), line.data(), line.size());
        }
    });
    if (BaseLineText(item, text)) return kLineNormal;
    // A line break at the start of the formatted row is dropped, since the row must stay one line.
    text = line[0] == '\n' ? line.data() + 1 : line.data();
    return row == cursorRow ? kLineCursor : kLineNormal;
}

void InspectModel::CursorExpression(std::string& expression, std::string& rowText) {
    const uint64_t item = CursorItem();
    // Called before the heading case below because drawing the heading row is what fills an empty
    // header_.
    LineText(cursorRow, item, rowText);
    if (cursorRow == 0 || item == 0) {
        expression = expression_;
        rowText = header_;
        return;
    }
    if (mode_ == kInspectStruct) {
        MemberInfo member;
        // Falls back to the whole expression when the row has no member.
        expression = MemberAt(context_, item - 1, member) ? ValMemberExpression(expression_, member.name) : expression_;
    } else {
        expression =
            ValElementExpression(expression_, mode_ == kInspectPointer, static_cast<uint32_t>(item + baseItem - 1));
    }
}

bool InspectModel::NestedTexts(std::string& expression, std::string& header) {
    if (cursorRow == 0) {
        EngPostMessage(NoticeId(kStringCannotInspect), kPostNotice);
        return false;
    }
    // The cursor's row text becomes the heading of the nested window, so that window need not
    // build its own.
    CursorExpression(expression, header);
    return true;
}

bool InspectModel::RangeText(std::string& text) const {
    if (mode_ != kInspectArray && mode_ != kInspectPointer) return false;
    char range[64];
    // The heading takes one of the items, hence the 2: 11 items from element 0 give "0,9".
    std::snprintf(range, sizeof range, "%llu,%llu", static_cast<unsigned long long>(baseItem),
                  static_cast<unsigned long long>(baseItem + itemCount - 2));
    text = range;
    return true;
}

bool InspectModel::SetRange(std::string_view text, uint16_t& wantedRows) {
    uint64_t first = 0, last = 0;
    bool hasLast = false;
    if (!ParseRange(text, first, last, hasLast)) return false;
    if (hasLast) {
        // Last minus first plus 1 elements, and one more for the heading: "5,14" gives 11 items.
        itemCount = last - first + 2;
        baseItem = first;
        savedTop = 0;
    } else {
        // The range grows to hold the element and a screenful after it.
        const uint64_t base = std::min(first, baseItem);
        // With elements 0 to 9 listed and 11 rows, asking for element 20 gives an end of 20 + 11 -
        // 2 = 29, so the list grows to 31 items and savedTop becomes 20. Elements already in the
        // range stay in it.
        const uint64_t end = std::max(baseItem + itemCount - 2, first + rows - 2);
        itemCount = end - base + 2;
        baseItem = base;
        savedTop = first - base;
    }
    // Remembered so that a window opened later on the same expression starts with this range.
    g_inspectShared.rangeExpression = expression_;
    g_inspectShared.rangeLines = itemCount;
    g_inspectShared.rangeFirst = baseItem;
    savedCursorRow = 1;
    // Tells the caller how many rows to make room for, at most 10; a refused range leaves it
    // unchanged.
    wantedRows = static_cast<uint16_t>(std::min(itemCount, kRangeRows));
    Refresh(true);
    return true;
}

void InspectModel::Watch(WindowHost& host) {
    std::string expression, row;
    CursorExpression(expression, row);
    // The expression must be in the work text before the event is run.
    EngPutWorkText(expression);
    host.RunCommand(kEventWatch);
}

void InspectModel::View(WindowHost& host) {
    std::string expression, row;
    CursorExpression(expression, row);
    // Drops the first character, which in a heading built by LineText is the leading space. The
    // test for an empty row is needed because substr(1) on an empty string throws.
    EngPutWorkText(row.empty() ? row : row.substr(1));
    host.RunCommand(kEventEchoWorkText);
}

// Tries the cursor's expression and reports whether its value is a scalar or a pointer. An
// evaluation error or text left after the expression gives false. The trial print overwrites
// g_valExpansion, so code that needs the earlier expansion must read it before this call.
bool InspectModel::CanChange() {
    std::string expression, row;
    CursorExpression(expression, row);
    bool scalar = false;
    EngCallBracketed([&] {
        TypedValue value;
        if (ExprEvaluate(value, ExprCurrentPc(), expression.c_str(), false) != 0 || *g_expr.cursor) return;
        // What the value prints as tells a scalar or pointer from a struct or array.
        std::array<char, 256> scratch{};
        const ValRowCapture capture(scratch.data(), scratch.size());
        ValPrintTyped(value, kValLongForm);
        scalar = g_valExpansion.kind == ValueExpansion::kScalar || g_valExpansion.kind == ValueExpansion::kPointer;
    });
    // A failed trial is a plain no, so its error is not left behind.
    g_engineError = 0;
    return scalar;
}

bool InspectModel::ChangeElement(std::string_view text) {
    std::string expression, row;
    CursorExpression(expression, row);
    // The parentheses keep the expression together as one operand: "p->x" and "3" become
    // "(p->x)=3".
    const std::string assignment = "(" + expression + ")=" + std::string(text);
    bool done = false;
    EngCallBracketed([&] {
        TypedValue value;
        done = ExprEvaluate(value, ExprCurrentPc(), assignment.c_str(), true) == 0 && *g_expr.cursor == '\0';
    });
    g_engineError = 0;
    if (!done) {
        EngPostMessage(kMsgDataError, kPostMessage);
        return false;
    }
    return true;
}

// The first window fixes the radix for the chain: 10 stays 10, and any other console radix becomes
// 16. The chain holds plain pointers and does not own the windows.
bool InspectChain::Append(InspectModel* window) {
    if (Full()) return false;
    if (windows_.empty()) g_inspectShared.radix = g_numberRadix == 10 ? 10 : 16;
    windows_.push_back(window);
    return true;
}

// Cuts the chain behind the activated window and returns what was cut for the caller to close. In
// a chain A, B, C, activating B returns C; a window outside the chain changes nothing.
std::vector<InspectModel*> InspectChain::Activated(const InspectModel* window) {
    const auto at = std::find(windows_.begin(), windows_.end(), window);
    if (at == windows_.end()) return {};
    std::vector<InspectModel*> closing(at + 1, windows_.end());
    windows_.erase(at + 1, windows_.end());
    return closing;
}

std::vector<InspectModel*> InspectChain::OtherActivated(bool returnPending, bool making) {
    if (returnPending || making) return {};
    // The chain is emptied before the caller closes the windows, so a Remove during closing finds
    // nothing to erase.
    return std::exchange(windows_, {});
}

// Also drops the windows after this one, without reporting them: removing B from A, B, C leaves A.
// For an unknown window the erased range is empty.
void InspectChain::Remove(const InspectModel* window) {
    const auto at = std::find(windows_.begin(), windows_.end(), window);
    windows_.erase(at, windows_.end());
}

void InspectChain::ToggleRadix() {
    g_inspectShared.radix = g_inspectShared.radix == 10 ? 16 : 10;
    RepaintAll();
}

// Calls through the stored pointers, so a window has to leave the chain before it is destroyed.
void InspectChain::RepaintAll() {
    for (InspectModel* window : windows_) window->Repaint();
}
