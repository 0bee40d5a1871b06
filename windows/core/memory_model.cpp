/*
 * Shows one memory-map area as dump lines, with a cursor cell that can scroll sideways inside its
 * line. The layout holds start address, items a line, unit and radix; line counts, cell addresses
 * and text columns are worked out from it. Unit, radix and address changes set the layout first,
 * then the line count and saved position, then the cell spacing, and only then refresh and recheck
 * the visible cells. Painting asks for a line's text, cuts out the cells scrolled away and places
 * the cursor cell and search mark on what is left. The data dialog writes through an engine
 * request and steps the cursor by the elements written.
 */
#include "windows/core/memory_model.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "engine/gui_request.h"
#include "engine/messages.h"
#include "engine/request.h"
#include "engine/retmain.h"
#include "engine/run_state.h"
#include "engine/status_word.h"
#include "execution/window_services.h"

namespace {

// Indexed by MemoryUnit, so the letters must keep the order of that enum: index 3 is kUnitS and
// gives 'S', index 6 is kUnitAscii and gives 'A'.
constexpr char kUnitLetters[] = "BWDSLTA";
constexpr uint16_t kNoMiddle = 0xFFFF;
constexpr std::size_t kDialogTextLimit = 30;

struct UnitCommand {
    uint16_t id;
    uint16_t unit;
};
constexpr std::array kUnitCommands{
    UnitCommand{kCmdMemByte, kUnitB},      UnitCommand{kCmdMemWord, kUnitW},
    UnitCommand{kCmdMemDouble, kUnitD},    UnitCommand{kCmdMemShortFloat, kUnitS},
    UnitCommand{kCmdMemLongFloat, kUnitL}, UnitCommand{kCmdMemAscii, kUnitAscii},
};

struct CharCommand {
    char letter;
    uint16_t id;
};
// Letters are stored in upper case because the lookup raises the typed character first. Several
// letters may share a command, as S and F do.
constexpr std::array kCharCommands{
    CharCommand{'B', kCmdMemByte},       CharCommand{'W', kCmdMemWord},       CharCommand{'D', kCmdMemDouble},
    CharCommand{'S', kCmdMemShortFloat}, CharCommand{'F', kCmdMemShortFloat}, CharCommand{'L', kCmdMemLongFloat},
    CharCommand{'C', kCmdMemAscii},      CharCommand{'6', kCmdMemHex},        CharCommand{'H', kCmdMemHex},
    CharCommand{'1', kCmdMemDecimal},    CharCommand{'A', kCmdMemAddress},    CharCommand{'E', kCmdMemChange},
};

// Float lines carry their value behind a fixed text part.
uint16_t FloatOffset(uint16_t unit) { return unit == kUnitS ? 16 : unit == kUnitL ? 28 : unit == kUnitT ? 34 : 0; }

// The map area holding the address: {low, high}, false when none.
bool MapArea(uint32_t address, uint32_t& low, uint32_t& high) {
    const uint32_t* pair = nullptr;
    // The pair is copied out on success; on failure low and high keep what the caller put there.
    EngCallBracketed([&] { pair = EngFindMapRange(address); });
    if (!pair) return false;
    low = pair[0];
    high = pair[1];
    return true;
}

// The high address is inclusive and a partly filled last line counts: start 0, high 16 and 16
// bytes a line give 16 / 16 + 1 = 2. The sum is 64-bit because 0 to 0xFFFFFFFF at one byte a line
// makes 2^32 lines. The line size must not be zero.
uint64_t LinesOf(uint32_t start, uint32_t high, uint32_t lineSize) {
    return high < start ? 0 : (uint64_t{high} - start) / lineSize + 1;
}

std::string Hex8(uint32_t value) {
    char text[12];
    std::snprintf(text, sizeof text, "%08lX", static_cast<unsigned long>(value));
    return text;
}

}  // namespace

uint16_t MemoryCharCommand(uint8_t character) {
    // The unsigned parameter keeps the value in the range toupper accepts, also for characters
    // above 127.
    const char upper = static_cast<char>(std::toupper(character));
    for (const CharCommand& c : kCharCommands) {
        if (c.letter == upper) return c.id;
    }
    return 0;
}

MemoryModel::MemoryModel() {
    layout_.radix = kDumpHex;
    layout_.items = 16;
    layout_.unit = 'B';
    layout_.cellWidth = 2;
    layout_.recompute = 1;
    const uint32_t* map = nullptr;
    EngCallBracketed([&] { map = EngFindMapRange(0xFFFFFFFF); });
    const uint32_t low = map ? map[0] : 0;
    const uint32_t high = map ? map[1] : 0xFFFFFFFF;
    layout_.start = low;
    // 16 is the line size in bytes here: 16 items of one byte each.
    itemCount = LinesOf(low, high, 16);
    MemApplyLayoutUnit(layout_);
    ApplyDerived();
}

// Must run after each change of unit or item count, since column arithmetic relies on these
// values. An even count gets one extra blank before its middle cell, so 16 items have it before
// cell 8; an odd count has no middle. ASCII cells stand without gaps.
void MemoryModel::ApplyDerived() {
    columnCount = static_cast<uint16_t>(layout_.items);
    if (unit_ == kUnitAscii) {
        cellGap_ = 0;
        middleCell_ = kNoMiddle;
    } else {
        cellGap_ = 1;
        middleCell_ = layout_.items % 2 == 0 ? static_cast<uint16_t>(layout_.items / 2) : kNoMiddle;
    }
}

// Gives the characters hidden by the sideways shift. With a stride of 3 and the middle at 8, a
// shift of 5 hides 15 characters, while a shift of 8 also hides the middle blank: 24 + 1 = 25.
uint16_t MemoryModel::ShiftedWidth() const {
    return static_cast<uint16_t>(columnShift * CellStride() + (middleCell_ != kNoMiddle && columnShift >= middleCell_));
}

uint16_t MemoryModel::LineText(uint16_t row, uint64_t item, std::string& text) {
    if (BaseLineText(item, text)) return kLineNormal;
    // Read before MemWindowLine gets the layout, so the later test uses the value from before that
    // call.
    const bool recompute = layout_.recompute != 0;
    std::array<char, 1024> line{};
    MemWindowLine(line.data(), line.size(), static_cast<uint32_t>(item), layout_, 0);
    // Asked again after the dump, so a base text that applies only since MemWindowLine ran
    // replaces the line.
    if (BaseLineText(item, text)) return kLineNormal;
    text = line.data();
    // A whole-line request gets the full unshifted text, without cursor marking.
    if (row == kWholeLine) return kLineNormal;
    // The spacing must be current before ShiftedWidth uses it below.
    if (recompute) ApplyDerived();
    if (columnShift != 0 && text.size() > kAddressWidth) {
        // The address part stays in place and only cells are cut: a hidden width of 15 keeps
        // characters 0 to 10 and continues at 26. A cut past the end leaves the address alone.
        const std::size_t from = kAddressWidth + ShiftedWidth();
        text = text.substr(0, kAddressWidth) + (from < text.size() ? text.substr(from) : std::string());
    }
    return row == cursorRow ? kLineCursor : kLineNormal;
}

uint16_t MemoryModel::CellColumn() const {
    uint16_t column = static_cast<uint16_t>((columnIndex - columnShift) * CellStride() + kAddressWidth);
    // The middle blank counts only while it lies between the first visible cell and the cursor.
    // Cell 9 with stride 3 is at 27 + 11 + 1 = 39 unshifted, but at 3 + 11 = 14 with a shift of 8,
    // where the blank is already cut.
    if (middleCell_ != kNoMiddle && columnIndex >= middleCell_ && columnShift < middleCell_) ++column;
    return static_cast<uint16_t>(column + FloatOffset(unit_));
}

uint32_t MemoryModel::CellAddress() const {
    // With start 0x1000 and 16 bytes a line, cell 5 of item 2 is 0x1000 + 32 + 5 = 0x1025.
    return static_cast<uint32_t>(CursorItem() * layout_.items * layout_.unitSize + columnIndex * layout_.unitSize +
                                 layout_.start);
}

bool MemoryModel::KeepColumnVisible(bool afterResize) {
    if (afterResize) {
        // A width of 60 with stride 3 gives (60 - 11 - 1) / 3 = 16 cells. The clamp leaves at
        // least one cell in a window narrower than the address.
        const int room = (static_cast<int>(columns) - kAddressWidth - 1) / std::max<int>(CellStride(), 1);
        visibleCells_ = static_cast<uint16_t>(std::clamp<int>(room, 1, std::max<int>(layout_.items, 1)));
    }
    // At least 1, or the loops below would not end. With 9 visible cells the step is 3, so moving
    // to cell 10 shifts from 0 to 3.
    const uint16_t step = std::max<uint16_t>(visibleCells_ / 3, 1);
    const uint16_t kept = columnShift;
    while (columnIndex < columnShift) columnShift = columnShift > step ? static_cast<uint16_t>(columnShift - step) : 0;
    while (columnIndex >= columnShift + visibleCells_) columnShift = static_cast<uint16_t>(columnShift + step);
    if (columnShift == kept) return false;
    // After a resize no refresh happens here; the return value tells the caller that the shift
    // moved.
    if (!afterResize) Refresh(false);
    return true;
}

void MemoryModel::GoToItem() {
    // Adding the gap makes the blank before a cell count as that cell: with stride 3, columns 19
    // and 20 both give cell 3. A match in the address part selects cell 0.
    const int cell = (matchColumn + cellGap_ - kAddressWidth) / std::max<int>(CellStride(), 1);
    columnIndex =
        matchColumn < kAddressWidth ? 0 : static_cast<uint16_t>(std::clamp(cell, 0, std::max(columnCount - 1, 0)));
    KeepColumnVisible(false);
    ListView::GoToItem();
}

RowPaint MemoryModel::PaintRow(uint16_t row) {
    RowPaint paint;
    const uint16_t attribute = LineText(row, topItem + row, paint.text);
    if (attribute == kLineNothing) return paint;
    paint.attribute = kLineNormal;
    // Cut to the window before the mark is taken, so marked text cannot run past the right edge.
    if (columns < paint.text.size()) paint.text.resize(columns);
    if (attribute == kLineCursor) {
        cursorLineRow = static_cast<uint16_t>(row + 1);
        if (active) {
            paint.cellColumn = CellColumn();
            paint.cellWidth = static_cast<uint16_t>(layout_.cellWidth);
        }
    }
    // lastMatchLine counts from 1, with 0 for no match, hence the + 1 on the item.
    if (lastMatchLine != 0 && topItem + row + 1 == lastMatchLine) {
        // The match column refers to the unshifted line. When the shift or the window width puts
        // it out of view, ">>>" at the right edge stands for it.
        const int column = static_cast<int>(matchColumn) - ShiftedWidth();
        if (column >= 0 && column + 1 < columns) {
            paint.markColumn = static_cast<uint16_t>(column);
            paint.markText = paint.text.substr(std::min<std::size_t>(column, paint.text.size()), matchLength);
        } else {
            paint.markColumn = columns >= 3 ? static_cast<uint16_t>(columns - 3) : 0;
            paint.markText = ">>>";
        }
    }
    return paint;
}

void MemoryModel::ChangeLayout(uint16_t unit, uint8_t radix) {
    if (unit == unit_ && radix == layout_.radix) return;
    // Taken before the layout changes, because topItem counts lines of the old size.
    const uint32_t top = static_cast<uint32_t>(topItem * layout_.items * layout_.unitSize + layout_.start);
    unit_ = unit;
    layout_.unit = static_cast<uint16_t>(kUnitLetters[unit]);
    layout_.radix = radix;
    // The line size below is a divisor, so MemApplyLayoutUnit has to replace this zero with a
    // count for the new unit.
    layout_.items = 0;
    MemApplyLayoutUnit(layout_);
    layout_.recompute = 0;
    ApplyDerived();
    const uint32_t lineSize = layout_.items * layout_.unitSize;
    savedTop = (top - layout_.start) / lineSize;
    uint32_t low = 0, high = 0;
    if (MapArea(top, low, high)) {
        itemCount = LinesOf(layout_.start, high, lineSize);
    } else {
        itemCount = 0;
        EngPostMessage(kMsgBusError, kPostMessage);
    }
    // Cell numbers of the old unit mean nothing in the new one, so the cursor returns to the first
    // cell.
    columnIndex = columnShift = 0;
    Refresh(false);
    KeepColumnVisible(true);
}

bool MemoryModel::Command(uint16_t id) {
    if (!EngCheckNotRunning()) return false;
    for (const UnitCommand& u : kUnitCommands) {
        if (u.id == id) {
            // The radix survives only between byte, word and double. Decimal words become decimal
            // doubles, but a change to or from a float or ASCII unit gives hex.
            ChangeLayout(u.unit, unit_ <= kUnitD && u.unit <= kUnitD ? layout_.radix : uint8_t{kDumpHex});
            return true;
        }
    }
    if ((id == kCmdMemHex || id == kCmdMemDecimal) && unit_ <= kUnitD) {
        ChangeLayout(unit_, id == kCmdMemHex ? kDumpHex : kDumpDecimal);
        return true;
    }
    return false;
}

bool MemoryModel::Enabled(uint16_t id) const {
    if (g_targetRunState != kRunStopped) return false;
    if (id == kCmdMemHex || id == kCmdMemDecimal) return unit_ <= kUnitD;
    if (id == kCmdMemChange) return unit_ != kUnitAscii;
    return true;
}

bool MemoryModel::Checked(uint16_t id) const {
    for (const UnitCommand& u : kUnitCommands) {
        if (u.id == id) return u.unit == unit_;
    }
    if (id == kCmdMemHex) return unit_ <= kUnitD && layout_.radix == kDumpHex;
    if (id == kCmdMemDecimal) return unit_ <= kUnitD && layout_.radix == kDumpDecimal;
    return false;
}

bool MemoryModel::GoToAddress(uint32_t address, uint32_t items) {
    uint32_t low = 0, high = 0;
    // Both refusals return before the layout or position is altered, so a bad address or count
    // leaves the view as it was.
    if (!MapArea(address, low, high)) {
        EngPostMessage(kMsgBusError, kPostMessage);
        return false;
    }
    if (items != 0) {
        const uint32_t most = unit_ == kUnitAscii ? 128 : unit_ <= kUnitD ? 32 : 1;
        if (items > most) {
            EngPostMessage(kMsgDataError, kPostMessage);
            return false;
        }
        layout_.items = items;
    }
    // The unit size is asked for directly because MemApplyLayoutUnit runs only further down.
    const uint32_t lineSize = layout_.items * MemUnitSize(layout_.unit);
    // Lines start so that the top line holds the address, whatever the area's alignment.
    layout_.start = low + (address - low) % lineSize;
    itemCount = LinesOf(layout_.start, high, lineSize);
    // With low 0x1000, address 0x1234 and 16-byte lines, start becomes 0x1004 and the top line is
    // 0x230 / 16 = 35.
    savedTop = (address - layout_.start) / lineSize;
    savedCursorRow = 0;
    const uint64_t maxTop = itemCount > rows ? itemCount - rows : 0;
    if (savedTop > maxTop) {
        savedCursorRow = static_cast<uint16_t>(savedTop - maxTop);
        savedTop = maxTop;
    }
    columnIndex = columnShift = 0;
    layout_.recompute = 1;
    MemApplyLayoutUnit(layout_);
    ApplyDerived();
    Refresh(false);
    KeepColumnVisible(true);
    return true;
}

bool MemoryModel::AddressDialogOk(std::string_view address, std::string_view items) {
    std::string text(address);
    // Only the item text is cut to the limit; without one, the address is evaluated with no comma.
    if (!items.empty()) text += "," + std::string(items.substr(0, kDialogTextLimit));
    if (EngRunGuiRequest(text.c_str(), kGuiEvaluate) != 0) return false;
    return GoToAddress(g_engineRequest.param1, g_engineRequest.param2);
}

std::string MemoryModel::CellText() {
    std::string line;
    // Read with the cursor row rather than kWholeLine, so the text is shifted the same way as
    // CellColumn.
    LineText(cursorRow, CursorItem(), line);
    const uint16_t column = CellColumn();
    return column < line.size() ? line.substr(column, layout_.cellWidth) : std::string();
}

bool MemoryModel::BeginChangeData(std::string& address, std::string& data) {
    if (!EngCheckNotRunning() || unit_ == kUnitAscii) return false;
    address = Hex8(CellAddress());
    data = CellText();
    return true;
}

bool MemoryModel::DataDialogOk(std::string_view addressText, std::string_view data, std::string& nextAddress,
                               std::string& nextData) {
    const std::string address(addressText.substr(0, kDialogTextLimit));
    if (EngRunGuiRequest(address.c_str(), kGuiEvaluate) != 0) return false;
    // Saved because the write request reuses the same request block.
    const uint32_t target = g_engineRequest.param1;
    g_engineRequest.param1 = target;
    g_engineRequest.param2 = layout_.radix == kDumpDecimal ? 10 : 16;
    // Cleared first, so the count read afterwards belongs to this write.
    g_engineRequest.param4 = 0;
    g_guiRequestLayout = &layout_;
    const std::string values(data.substr(0, kDialogTextLimit));
    const int failed = EngRunGuiRequest(values.c_str(), kGuiChangeMemory);
    // Reset on failure too, so the global does not keep pointing into this model.
    g_guiRequestLayout = nullptr;
    const uint32_t written = g_engineRequest.param4;
    if (failed || written == 0) return false;
    // The address text may name another cell than the cursor's; the view moves there before the
    // cursor steps on.
    if (target != CellAddress()) GoToAddress(target, 0);
    // A write that is not a whole number of elements advances by the elements begun.
    const uint32_t elements = (written + layout_.unitSize - 1) / layout_.unitSize;
    // Five bytes written in a four-byte unit give (5 + 3) / 4 = 2 steps.
    for (uint32_t i = 0; i < elements; ++i) ArrowRight();
    nextAddress = Hex8(CellAddress());
    nextData = CellText();
    return true;
}

void MemoryModel::ClickColumn(uint16_t column) {
    // With stride 3 and a shift of 5, column 20 is cell 9 / 3 + 5 = 8. Clicks beyond the last cell
    // select the last one.
    const int cell =
        column < kAddressWidth ? 0 : (column - kAddressWidth) / std::max<int>(CellStride(), 1) + columnShift;
    columnIndex = static_cast<uint16_t>(std::min<int>(cell, std::max<int>(layout_.items, 1) - 1));
}
