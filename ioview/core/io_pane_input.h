// The detail pane's inputs on its model, without a window: what a cell of
// the register view stands for (the hit map), the edits of the shown value
// (bits, fields, choices, typed numbers and texts), RD and WR, and the keys.
// Edits change only the shown copy's value until it is written. Where an
// input needs a widget (a popup menu, the choice popup, the input editor),
// the handler says so and the widget calls back with the user's answer.
#pragma once

#include <cstdint>
#include <string>

enum class IoHitKind {
    kNone,
    kBit,    // index: the bit
    kRead,   // the RD button
    kWrite,  // the WR button
    kAddress,
    kValue,
    kFieldName,      // field: the field
    kChoice,         // field, choice: a choice of a selection field
    kCurrentChoice,  // field: the current choice of a flag field
    kFieldValue,     // field: the formatted value of a value field
    kTextField,      // field: a "str" field of a text entry
    kChildRow,       // index: the group view's row
};

struct IoHit {
    IoHitKind kind = IoHitKind::kNone;
    std::uint32_t index = 0;
    std::uint32_t field = 0;
    std::uint32_t choice = 0;
};

// What a cell of the contents (scroll position already added) stands for in
// the view shown; every range takes the column just after its text.
IoHit IoPaneHitAt(std::uint16_t column, std::uint16_t row);

// The input editor a widget opens over the pane's cells.
struct IoEditRequest {
    std::uint16_t column = 0;  // contents cell
    std::uint16_t row = 0;
    std::uint16_t width = 0;  // cells
    std::uint16_t limit = 0;  // characters
    std::string initialText;
};
enum class IoEditTarget { kAddress, kValue, kField, kText };
// Prepares the editor for the selected field (or the address, the value, the
// selected text field) and sets the input mode, shift and mask.
IoEditRequest IoBeginEdit(IoEditTarget target);
// 0 accepted and applied, 1 refused (the editor beeps and stays open).
int IoCommitEdit(const std::string& text);

// A value field's input format (its "get" text): mode 16, shift 0, all bits; "H" or
// "D", then ":a" and "-b" with a <= b < 32 for bits a to b.
void IoParseInputFormat(const std::string& format);

// The text field an arrow key selects in a text entry, counting "str"
// fields only; the selected one when none lies that way.
enum class IoArrow { kLeft, kRight, kUp, kDown };
std::uint32_t IoNextFieldByKey(IoArrow key);

// What an input asks of the widget after it changed the model.
enum class IoPaneAsk {
    kNothing,
    kRefreshWindow,  // the whole I/O window is refreshed
    kShowEntry,      // entry: reveal it in the list and put the cursor on it
    kChoicePopup,    // the choice popup of the selected field, then IoPickChoice
    kEditMenu,       // the one-item menu (menuItem) that opens the editor (editTarget)
};
struct IoPaneAnswer {
    IoPaneAsk ask = IoPaneAsk::kNothing;
    std::uint32_t entry = 0;
    std::uint16_t menuItem = 0;
    IoEditTarget editTarget = IoEditTarget::kValue;
    bool keyKept = false;
};

IoPaneAnswer IoPaneLeftDown(std::uint16_t column, std::uint16_t row);
IoPaneAnswer IoPaneLeftUp(std::uint16_t column, std::uint16_t row);
IoPaneAnswer IoPaneDoubleClick(std::uint16_t column, std::uint16_t row);
// The choice picked in the choice popup becomes the field's current choice
// and its value goes into the shown value.
void IoPickChoice(std::uint32_t choice);

enum class IoPaneKey { kTab, kLeft, kRight, kUp, kDown, kEnter, kEscape, kBackspace, kOther };
IoPaneAnswer IoPaneKeyDown(IoPaneKey key, bool shift);

// The context menu's Read and Write items.
void IoPaneRead();
void IoPaneWrite();
