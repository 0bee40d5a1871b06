// The memory window (kind 1): one memory-map area as dump lines in a unit
// and radix of its own, a cursor cell inside the cursor line (shifted into
// view a third of the visible cells at a time), the address dialog and the
// data dialog that writes cell after cell.
#pragma once

#include <string>
#include <string_view>

#include "execution/memory_dump.h"
#include "windows/core/list_view.h"

enum MemoryCommand : uint16_t {
    kCmdMemByte = 430,
    kCmdMemWord = 431,
    kCmdMemDouble = 432,
    kCmdMemShortFloat = 433,
    kCmdMemLongFloat = 434,
    kCmdMemAscii = 436,
    kCmdMemHex = 437,
    kCmdMemDecimal = 438,
    kCmdMemAddress = 439,
    kCmdMemChange = 440,
};

enum MemoryUnit : uint16_t { kUnitB = 0, kUnitW, kUnitD, kUnitS, kUnitL, kUnitT, kUnitAscii };

// The command of a letter typed in the window (either case); 0 none.
uint16_t MemoryCharCommand(uint8_t character);

class MemoryModel : public ListView {
public:
    // At the first memory-map area (all of memory when the map is empty),
    // 16 bytes a line.
    MemoryModel();
    uint16_t LineText(uint16_t row, uint64_t item, std::string& text) override;
    bool KeepColumnVisible(bool afterResize) override;
    void GoToItem() override;
    RowPaint PaintRow(uint16_t row) override;

    // Units (430 to 436) and radices (437, 438); the top address stays.
    bool Command(uint16_t id);
    bool Enabled(uint16_t id) const;
    bool Checked(uint16_t id) const;
    // The view on the address, `columns` items a line (0: as they are):
    // false with string 109 outside the map, string 2 for too many columns.
    bool GoToAddress(uint32_t address, uint32_t columns);
    // The address dialog's OK: "address,columns" evaluated and gone to;
    // false keeps the dialog open.
    bool AddressDialogOk(std::string_view address, std::string_view columns);
    // The data dialog: the texts it opens with (false for the ASCII unit,
    // which has no data change), and its OK, which writes the data and
    // gives the next cell's texts (false keeps the dialog as it is).
    bool BeginChangeData(std::string& address, std::string& data);
    bool DataDialogOk(std::string_view address, std::string_view data, std::string& nextAddress, std::string& nextData);
    // A click at a text column of the cursor line's row (before the base's move).
    void ClickColumn(uint16_t column);

    // The target address of the cursor cell, and its column on the line.
    uint32_t CellAddress() const;
    uint16_t CellColumn() const;
    uint16_t Unit() const { return unit_; }
    const DumpLayout& Layout() const { return layout_; }
    uint16_t VisibleCells() const { return visibleCells_; }

    static constexpr uint16_t kAddressWidth = 11;

private:
    void ApplyDerived();
    void ChangeLayout(uint16_t unit, uint8_t radix);
    std::string CellText();
    uint16_t CellStride() const { return static_cast<uint16_t>(cellGap_ + layout_.cellWidth); }
    uint16_t ShiftedWidth() const;

    DumpLayout layout_;
    uint16_t unit_ = kUnitB;
    uint16_t visibleCells_ = 1;
    uint16_t cellGap_ = 1;
    uint16_t middleCell_ = 0xFFFF;
};
