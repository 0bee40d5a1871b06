/*
 * Turns clicks, keys and typed text into changes of the shown entry and the pane's state, leaving
 * all window work to the caller. A cell position first becomes an IoHit; the mouse handlers act on
 * it and return an IoPaneAnswer naming what the widget must open or refresh. Editing takes two
 * calls in order: IoBeginEdit stores the target with the input mode, shift and mask, and
 * IoCommitEdit reads them back to check and apply the text. The selected field, kept in the shown
 * entry's firstStrField, links these steps, so it is set before a popup or an editor is asked for.
 */
#include "ioview/core/io_pane_input.h"

#include <array>
#include <cctype>
#include <cstdlib>

#include "engine/format.h"
#include "ioview/core/io_guarded.h"
#include "ioview/core/io_pane.h"
#include "ioview/core/io_tree.h"
#include "ioview/core/io_viewer.h"

namespace {

constexpr std::uint16_t kMenuAddress = 1389;
constexpr std::uint16_t kMenuData = 1390;
constexpr std::uint16_t kMenuValue = 1391;

// What the open editor changes.
IoEditTarget g_editTarget = IoEditTarget::kValue;

// A reference to the viewer's working copy. A change made through it does not reach the stored
// entry, so code that wants both updated also goes through IoEntryByIndex.
IoRegisterEntry& Shown() { return g_ioViewer.shown; }
// Both tests are false while a group or nothing is shown, so a handler can try them one after the
// other without a separate mode check.
bool ShowsRegister() { return g_ioViewer.paneMode == kIoShowsEntry && !(Shown().flags & kIoTextEntry); }
bool ShowsText() { return g_ioViewer.paneMode == kIoShowsEntry && (Shown().flags & kIoTextEntry); }

std::size_t PoolLength(std::uint32_t reference) {
    std::array<char, kIoTextBuffer + 1> buffer{};
    return std::string_view(IoPoolString(reference, buffer)).size();
}

// Closed at both ends, so the cell just after the text counts too: first 11 and length 4 accept
// columns 11 to 15. A length of 0 still accepts the first column.
bool InRange(std::uint16_t column, std::uint32_t first, std::size_t length) {
    return column >= first && column <= first + length;
}

// Any size other than 1 or 2 gets all 32 bits.
std::uint32_t SizeMask(std::uint16_t size) { return size == 1 ? 0xFF : size == 2 ? 0xFFFF : 0xFFFFFFFF; }

// Marks the data as changed when the result differs from the shown value. An insert that changes
// nothing leaves the mark as it was, so an earlier unwritten edit stays marked.
void Insert(std::uint32_t mask, std::uint32_t number) {
    const std::uint32_t value = IoInsertBits(Shown().value, mask, number);
    if (value != Shown().value) {
        Shown().value = value;
        if (IoPane* pane = IoThePane()) pane->dataChanged = 1;
    }
}

// Called wherever the user supplies a value, even one equal to the old, because an entered value
// counts as known. The cast is needed since ~ widens its operand to int.
void ClearInvalid() { Shown().flags &= static_cast<std::uint16_t>(~kIoValueInvalid); }

// firstStrField holds the selected field of a register as well as of a text entry. For a text
// entry the selection is also put into the stored entry; for a register it lives in the shown copy
// alone.
void Select(std::uint32_t field) {
    Shown().firstStrField = static_cast<std::uint16_t>(field);
    if (ShowsText())
        if (IoRegisterEntry* entry = IoEntryByIndex(g_ioViewer.shownIndex))
            entry->firstStrField = Shown().firstStrField;
}

// The record's value is a plain number counted from bit 0; Insert spreads it over the field's
// mask. An index without a record changes nothing, not even the invalid flag.
void InsertChoice(const IoField& field, std::uint32_t choice) {
    if (const IoChoice* record = IoChoiceRecord(choice)) {
        ClearInvalid();
        Insert(field.mask, record->value);
    }
}

// Two digits for each byte of the drawn size. The mask drops higher bits, which would otherwise
// add digits: 0x1A5 in a byte register gives "A5".
std::string ValueText() {
    char text[16];
    const std::uint16_t size = IoDrawnSize(Shown());
    ConFormatToBuffer(text, sizeof text,
                      size == 1   ? "%02lX"
                      : size == 2 ? "%04lX"
                                  : "%08lX",
                      Shown().value & SizeMask(size));
    return text;
}

// Scrolls a field's row (a text field's cells) into view.
void ShowFieldCells(IoCellGrid& grid, std::uint32_t index) {
    // A register passes the grid's present first column and a length of 1, so moving between its
    // fields scrolls rows and leaves the horizontal position alone.
    if (const IoField* field = IoFieldRecord(index))
        grid.ScrollToShow(ShowsText() ? field->column : grid.FirstColumn(), field->row,
                          ShowsText() ? field->length : 1);
}

// Needs the pane to exist already; the answers that lead to an editor are given after that check.
void ResetInput(std::uint16_t mode, std::uint32_t mask) {
    IoPane* pane = IoThePane();
    pane->inputMode = mode;
    pane->inputShift = 0;
    pane->inputMask = mask;
}

}  // namespace

// The first match wins, so the order of the tests settles cells claimed by two ranges, which
// happens easily as each range includes one cell past its text.
IoHit IoPaneHitAt(std::uint16_t column, std::uint16_t row) {
    IoHit hit;
    if (g_ioViewer.paneMode == kIoShowsGroup) {
        // Row 0 lies above the children, so the index counts from 1, just as selectedChildRow
        // does.
        if (row >= 1 && row <= g_ioViewer.childRowCount) hit = {IoHitKind::kChildRow, row};
        return hit;
    }
    if (ShowsText()) {
        // Where two fields touch, the cell between them goes to the field with the lower index. A
        // missing record is passed over.
        for (std::uint32_t i = 0; i < Shown().fieldCount; ++i) {
            const IoField* field = IoFieldRecord(i);
            if (field != nullptr && field->kind == kIoStrField && field->row == row &&
                InRange(column, field->column, field->length))
                return {IoHitKind::kTextField, 0, i};
        }
        return hit;
    }
    if (!ShowsRegister()) return hit;
    const IoRegisterEntry& entry = Shown();
    // A bit answers to its exact column, while each button takes two cells. A cell of this row
    // that matches nothing here goes on to the field loop below.
    if (row == 2) {
        for (std::uint16_t bit = 0; bit < IoBitCount(entry); ++bit)
            if (IoBitCellColumn(entry, bit) == column) return {IoHitKind::kBit, bit};
        if (column == kIoRdColumn || column == kIoRdColumn + 1) return {IoHitKind::kRead};
        if (column == kIoWrColumn || column == kIoWrColumn + 1) return {IoHitKind::kWrite};
        if (InRange(column, kIoValueColumn, 2u * IoDrawnSize(entry))) return {IoHitKind::kValue};
    }
    if (row == 1 && InRange(column, kIoValueColumn, 8)) return {IoHitKind::kAddress};
    // Field contents start at nameWidth + 20, so a name width of 6 puts them at column 26.
    // IoBeginEdit and the key handler compute the same column; all three must change together.
    const std::uint16_t c = entry.nameWidth;
    for (std::uint32_t i = 0; i < entry.fieldCount; ++i) {
        const IoField* field = IoFieldRecord(i);
        if (field == nullptr) break;
        // The name is tested before the field's contents, so it wins a cell that both would
        // accept.
        if (field->row == row && InRange(column, 2, PoolLength(field->nameRef))) return {IoHitKind::kFieldName, 0, i};
        if (field->kind == kIoSelectionField) {
            // choiceEnd is one past the last choice. Each choice carries its own row and column
            // offset, so the choices of one field may spread over several rows.
            for (std::uint32_t k = field->firstChoice; k < field->choiceEnd; ++k) {
                const IoChoice* choice = IoChoiceRecord(k);
                if (choice != nullptr && choice->row == row &&
                    InRange(column, c + 20u + choice->columnOffset, PoolLength(choice->textRef)))
                    return {IoHitKind::kChoice, 0, i, k};
            }
        } else if (field->kind == kIoFlagField) {
            // The row tested is that of the current choice's record, not the field's own row.
            const IoChoice* current = IoChoiceRecord(field->currentChoice);
            if (current != nullptr && current->row == row && InRange(column, c + 20u, PoolLength(current->textRef)))
                return {IoHitKind::kCurrentChoice, 0, i};
        } else if (field->kind == kIoValueField && field->row == row &&
                   InRange(column, c + 20u,
                           IoFieldValueText(*field, IoExtractField(entry.value, field->mask)).size())) {
            // The range was measured on the text as formatted for the present value, so the cells
            // that answer grow and shrink with it.
            return {IoHitKind::kFieldValue, 0, i};
        }
    }
    return hit;
}

// Each part that parses takes effect and the first one that does not ends the work, leaving the
// defaults for the rest. "D:4-7" gives mode 10, shift 4 and mask 0xF; "H:5" has no second number
// and keeps shift 0 and all bits. An unknown first letter means mode 16, yet its bit range is
// still read.
void IoParseInputFormat(const std::string& format) {
    IoPane* pane = IoThePane();
    pane->inputMode = 16;
    pane->inputShift = 0;
    pane->inputMask = 0xFFFFFFFF;
    if (format.empty()) return;
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
    if (kind == 'H') pane->inputMode = 16;
    if (kind == 'D') pane->inputMode = 10;
    std::size_t at = 1;
    if (at >= format.size() || format[at] != ':') return;
    ++at;
    // Stops taking digits once the number reaches 1000, so a long run cannot overflow: "99999"
    // stops at 9999 with a digit left over. Such a number fails the checks that follow. Returns
    // false when there is no digit at all.
    auto number = [&](std::uint32_t& out) {
        const std::size_t first = at;
        out = 0;
        while (at < format.size() && std::isdigit(static_cast<unsigned char>(format[at])) && out < 1000)
            out = out * 10 + static_cast<std::uint32_t>(format[at++] - '0');
        return at > first;
    };
    std::uint32_t a = 0, b = 0;
    if (!number(a) || at >= format.size() || format[at] != '-') return;
    ++at;
    // With a no greater than b, checking b against 32 bounds both. Whatever follows the second
    // number is ignored.
    if (!number(b) || a > b || b >= 32) return;
    pane->inputShift = static_cast<std::uint16_t>(a);
    // The mask is kept counted from bit 0 and the shift apart: bits 4 to 7 give (1 << 4) - 1 =
    // 0xF. All 32 bits need their own case, because shifting a 32-bit value by 32 is undefined.
    pane->inputMask = b - a == 31 ? 0xFFFFFFFF : (1u << (b - a + 1)) - 1;
}

// Must run before IoCommitEdit, which takes the target and input mode from here. When the selected
// field has no record, the request comes back empty with width 0 and the input mode keeps its
// former setting.
IoEditRequest IoBeginEdit(IoEditTarget target) {
    g_editTarget = target;
    IoEditRequest request;
    const std::uint16_t size = IoDrawnSize(Shown());
    switch (target) {
        case IoEditTarget::kAddress: {
            char text[16];
            ConFormatToBuffer(text, sizeof text, "%08lX", Shown().address);
            request = {kIoValueColumn, 1, 9, 9, text};
            ResetInput(16, 0xFFFFFFFF);
            break;
        }
        case IoEditTarget::kValue:
            // One cell more than the digits, so a two-byte register gets 5. The mask makes
            // IoCommitEdit refuse a number wider than the register.
            request = {kIoValueColumn, 2, static_cast<std::uint16_t>(2 * size + 1),
                       static_cast<std::uint16_t>(2 * size + 1), ValueText()};
            ResetInput(16, SizeMask(size));
            break;
        case IoEditTarget::kField: {
            const IoField* field = IoFieldRecord(Shown().firstStrField);
            if (field == nullptr) break;
            // The initial text follows the field's put format, while what is typed is read by its
            // get format, parsed below; the two may differ.
            const std::string text = IoFieldValueText(*field, IoExtractField(Shown().value, field->mask));
            request = {static_cast<std::uint16_t>(Shown().nameWidth + 20), field->row,
                       static_cast<std::uint16_t>(text.size() + 1), static_cast<std::uint16_t>(text.size() + 1), text};
            std::array<char, kIoTextBuffer + 1> stored{};
            IoParseInputFormat(field->getFormatRef != 0 ? IoPoolString(field->getFormatRef, stored) : "");
            break;
        }
        case IoEditTarget::kText: {
            const IoField* field = IoFieldRecord(Shown().firstStrField);
            if (field == nullptr) break;
            std::array<char, kIoTextBuffer + 1> text{};
            IoReadTextField(field->strArg, text);
            // The initial text is cut to the field's visible length, although the editor accepts
            // up to twice that length and one more.
            request = {field->column, field->row, static_cast<std::uint16_t>(field->length + 1),
                       static_cast<std::uint16_t>(2 * field->length + 1),
                       std::string(text.data()).substr(0, field->length)};
            // The high bit marks text input and the low 15 bits carry strArg, so IoCommitEdit
            // finds the text to write without asking for the selected field.
            ResetInput(static_cast<std::uint16_t>(0x8000 | field->strArg), 0xFFFFFFFF);
            break;
        }
    }
    return request;
}

// A refusal returns before the entry is touched, so the editor can stay open on unchanged data.
int IoCommitEdit(const std::string& text) {
    IoPane* pane = IoThePane();
    if (pane == nullptr) return 1;
    // Decided by the input mode rather than the edit target. Text is written straight away and
    // does not set dataChanged, unlike an edited register value.
    if (pane->inputMode & 0x8000) {
        IoWriteTextField(static_cast<std::uint16_t>(pane->inputMode & 0x7FFF), text.c_str());
        return 0;
    }
    std::uint32_t number = 0;
    if (IoEvaluateText(text.c_str(), number, pane->inputMode) != 0) return 1;
    // The number is typed in its unshifted place. With shift 4 and mask 0xF the allowed bits are
    // 0xF0: 0x30 passes and becomes 3, while 0x31 is refused for its bit 0.
    const std::uint64_t allowed = static_cast<std::uint64_t>(pane->inputMask) << pane->inputShift;
    if ((number & ~allowed) != 0) return 1;
    pane->editedValue = (number >> pane->inputShift) & pane->inputMask;
    IoRegisterEntry& entry = Shown();
    switch (g_editTarget) {
        case IoEditTarget::kAddress:
            entry.address = pane->editedValue;
            // Unlike an edited value, a new address also goes into the stored entry. Both copies
            // are set before the read, which must use the new address.
            if (IoRegisterEntry* stored = IoEntryByIndex(g_ioViewer.shownIndex)) stored->address = pane->editedValue;
            // A register that may be read is read at its new address.
            IoReadShownEntry();
            // An edit made while the old address was shown no longer counts as pending.
            pane->dataChanged = 0;
            break;
        case IoEditTarget::kValue: {
            const std::uint32_t value = pane->editedValue & SizeMask(IoDrawnSize(entry));
            // Compared before the store below, as afterwards the two would be equal. Retyping the
            // same number sets no mark but still clears the invalid flag.
            if (value != entry.value) pane->dataChanged = 1;
            entry.value = value;
            ClearInvalid();
            break;
        }
        case IoEditTarget::kField:
            if (const IoField* field = IoFieldRecord(entry.firstStrField)) {
                ClearInvalid();
                Insert(field->mask, pane->editedValue);
            }
            break;
        case IoEditTarget::kText: break;
    }
    return 0;
}

// Returning the selected index itself means that no field lies that way; IoPaneKeyDown then
// scrolls by one cell instead.
std::uint32_t IoNextFieldByKey(IoArrow key) {
    const std::uint32_t selected = Shown().firstStrField;
    const IoField* current = IoFieldRecord(selected);
    if (current == nullptr) return selected;
    const std::uint16_t column = current->column;
    const std::uint16_t row = current->row;
    const std::uint32_t count = Shown().fieldCount;
    auto isStr = [](const IoField* f) { return f != nullptr && f->kind == kIoStrField; };
    if (key == IoArrow::kLeft || key == IoArrow::kRight) {
        const bool right = key == IoArrow::kRight;
        // Walks in index order to the nearest text field, which alone decides: it is taken if its
        // column lies on the asked side. With columns 2 and 20 on one row and 2 on the next, Right
        // from 20 meets the 2 and stays. Rows are not compared.
        for (std::uint32_t i = selected; right ? i + 1 < count : i > 0;) {
            i = right ? i + 1 : i - 1;
            const IoField* f = IoFieldRecord(i);
            if (!isStr(f)) continue;
            return (right ? f->column > column : f->column < column) ? i : selected;
        }
        return selected;
    }
    const bool down = key == IoArrow::kDown;
    std::uint32_t i = selected;
    // Pass over the fields of the selected row, then scan the next row reached.
    std::int32_t targetRow = -1;
    while (down ? i + 1 < count : i > 0) {
        i = down ? i + 1 : i - 1;
        const IoField* f = IoFieldRecord(i);
        if (isStr(f) && f->row != row) {
            targetRow = f->row;
            break;
        }
    }
    if (targetRow < 0) return selected;
    // The row's fields in field order: from its first field on.
    std::uint32_t first = i;
    // Going up, the scan above lands on the last text field of the row, so this walks back to the
    // row's start. Fields of other kinds on the same row are walked over too.
    while (first > 0) {
        const IoField* f = IoFieldRecord(first - 1);
        if (f == nullptr || (isStr(f) && f->row != targetRow)) break;
        if (f->row != targetRow) break;
        --first;
    }
    std::uint32_t best = selected;
    std::uint32_t bestDistance = 0xFFFFFFFF;
    for (std::uint32_t k = first; k < count; ++k) {
        const IoField* f = IoFieldRecord(k);
        if (f == nullptr || f->row != targetRow) break;
        if (!isStr(f)) continue;
        const std::uint32_t distance = static_cast<std::uint32_t>(std::abs(static_cast<int>(f->column) - column));
        // Relies on columns rising along the row: once the distance grows, no later field can be
        // nearer. An equal distance does not stop the loop, so a tie goes to the later field; from
        // column 8, fields at 4 and 12 give 12.
        if (distance > bestDistance) break;
        best = k;
        bestDistance = distance;
    }
    return best;
}

IoPaneAnswer IoPaneLeftDown(std::uint16_t column, std::uint16_t row) {
    // Set before the check for an empty pane, so a click makes the pane active even when it shows
    // nothing.
    g_ioViewer.paneActive = 1;
    IoPaneAnswer answer;
    IoPane* pane = IoThePane();
    if (g_ioViewer.paneMode == kIoShowsNothing || pane == nullptr) return answer;
    const IoHit hit = IoPaneHitAt(column, row);
    switch (hit.kind) {
        case IoHitKind::kChildRow: g_ioViewer.selectedChildRow = static_cast<std::uint16_t>(hit.index); break;
        case IoHitKind::kTextField:
            // Selected before the answer goes out, since IoBeginEdit looks up the field through
            // the selection and not through the hit.
            Select(hit.field);
            answer = {IoPaneAsk::kEditMenu, 0, kMenuData, IoEditTarget::kText};
            break;
        case IoHitKind::kBit:
            // A single click on a bit selects the first field whose mask holds it and leaves the
            // value alone; IoPaneDoubleClick flips the bit.
            for (std::uint32_t i = 0; i < Shown().fieldCount; ++i)
                if (const IoField* field = IoFieldRecord(i); field != nullptr && (field->mask >> hit.index & 1)) {
                    Select(i);
                    break;
                }
            break;
        case IoHitKind::kRead:
        case IoHitKind::kWrite:
            // The press just marks the button, and a second press is ignored while one is held.
            // The access itself waits for IoPaneLeftUp.
            if (pane->pressedButton == 0) {
                pane->pressedButton = hit.kind == IoHitKind::kRead ? 1 : 2;
                (hit.kind == IoHitKind::kRead ? pane->rdPressed : pane->wrPressed) = 1;
            }
            break;
        case IoHitKind::kAddress: answer = {IoPaneAsk::kEditMenu, 0, kMenuAddress, IoEditTarget::kAddress}; break;
        case IoHitKind::kValue: answer = {IoPaneAsk::kEditMenu, 0, kMenuData, IoEditTarget::kValue}; break;
        case IoHitKind::kFieldName: Select(hit.field); break;
        case IoHitKind::kChoice:
            Select(hit.field);
            if (const IoField* field = IoFieldRecord(hit.field)) InsertChoice(*field, hit.choice);
            break;
        case IoHitKind::kCurrentChoice:
            Select(hit.field);
            answer.ask = IoPaneAsk::kChoicePopup;
            break;
        case IoHitKind::kFieldValue:
            Select(hit.field);
            answer = {IoPaneAsk::kEditMenu, 0, kMenuValue, IoEditTarget::kField};
            break;
        case IoHitKind::kNone: break;
    }
    IoPaneBuildContents();
    return answer;
}

// Reads or writes if the release falls on the button that was pressed; letting go anywhere else
// cancels it.
IoPaneAnswer IoPaneLeftUp(std::uint16_t column, std::uint16_t row) {
    IoPane* pane = IoThePane();
    if (pane == nullptr || pane->pressedButton == 0) return {};
    const std::uint16_t pressed = pane->pressedButton;
    // Both marks are cleared before the access, with the pressed button kept in a local, so the
    // rebuild below draws the buttons released in every case.
    pane->rdPressed = pane->wrPressed = 0;
    pane->pressedButton = 0;
    const IoHit hit = IoPaneHitAt(column, row);
    if (pressed == 1 && hit.kind == IoHitKind::kRead) IoPaneRead();
    if (pressed == 2 && hit.kind == IoHitKind::kWrite) IoPaneWrite();
    IoPaneBuildContents();
    return {};
}

IoPaneAnswer IoPaneDoubleClick(std::uint16_t column, std::uint16_t row) {
    // Needed before the calls to IoPaneKeyDown below, which ignores these keys unless the pane is
    // active.
    g_ioViewer.paneActive = 1;
    IoPaneAnswer answer{IoPaneAsk::kRefreshWindow};
    if (g_ioViewer.paneMode == kIoShowsGroup) {
        // The row above the children acts as Escape and leads to the parent group.
        if (row == 0) return IoPaneKeyDown(IoPaneKey::kEscape, false);
        const IoHit hit = IoPaneHitAt(column, row);
        if (hit.kind == IoHitKind::kChildRow) {
            g_ioViewer.selectedChildRow = static_cast<std::uint16_t>(hit.index);
            // Enter goes by selectedChildEntry rather than by the row, so the contents are rebuilt
            // for the new row before the key is passed on.
            IoPaneBuildContents();
            return IoPaneKeyDown(IoPaneKey::kEnter, false);
        }
        return answer;
    }
    const IoHit hit = IoPaneHitAt(column, row);
    if (ShowsRegister() && hit.kind == IoHitKind::kBit) {
        const IoField* field = IoFieldRecord(Shown().firstStrField);
        // The bit flips if the selected field covers it. The first click of the pair has normally
        // selected that field already; a bit outside every field stays as it is.
        if (field != nullptr && (field->mask >> hit.index & 1)) {
            Shown().value ^= 1u << hit.index;
            if (IoPane* pane = IoThePane()) pane->dataChanged = 1;
            ClearInvalid();
        }
    }
    return answer;
}

// Works on the selected field and ignores an index outside its range from firstChoice up to, but
// not including, choiceEnd. The grid is not rebuilt here.
void IoPickChoice(std::uint32_t choice) {
    IoField* field = IoFieldRecord(Shown().firstStrField);
    if (field == nullptr || choice < field->firstChoice || choice >= field->choiceEnd) return;
    field->currentChoice = static_cast<std::uint16_t>(choice);
    InsertChoice(*field, choice);
}

// Uses the forced read, not the IoReadShownEntry call that follows an address edit. The changed
// mark is dropped because the read replaces the user's edit.
void IoPaneRead() {
    IoForceReadShownEntry();
    if (IoPane* pane = IoThePane()) pane->dataChanged = 0;
}

void IoPaneWrite() {
    IoWriteShownEntry();
    if (IoPane* pane = IoThePane()) pane->dataChanged = 0;
}

IoPaneAnswer IoPaneKeyDown(IoPaneKey key, bool shift) {
    IoPaneAnswer answer;
    // Handled before the active check, because Tab must also work while the pane is inactive in
    // order to switch back to it.
    if (key == IoPaneKey::kTab) {
        g_ioViewer.paneActive ^= 1;
        return {IoPaneAsk::kRefreshWindow, 0, 0, IoEditTarget::kValue, true};
    }
    IoPane* pane = IoThePane();
    if (g_ioViewer.paneActive != 1 || g_ioViewer.paneMode == kIoShowsNothing || pane == nullptr) return answer;
    // Every key from here on is kept, even one that does nothing. Branches that assign a whole new
    // answer must therefore set keyKept again.
    answer.keyKept = true;
    const bool arrow =
        key == IoPaneKey::kLeft || key == IoPaneKey::kRight || key == IoPaneKey::kUp || key == IoPaneKey::kDown;
    // Any key that is not an arrow ends up as kDown here, so direction may be used only after the
    // key is known to be an arrow.
    const IoArrow direction = key == IoPaneKey::kLeft    ? IoArrow::kLeft
                              : key == IoPaneKey::kRight ? IoArrow::kRight
                              : key == IoPaneKey::kUp    ? IoArrow::kUp
                                                         : IoArrow::kDown;
    // Moves one cell, and just while content remains on that side: with 26 rows and 20 visible,
    // Down works from first row 5 and stops at 6.
    auto scrollBy = [&] {
        const int dc = direction == IoArrow::kLeft ? -1 : direction == IoArrow::kRight ? 1 : 0;
        const int dr = direction == IoArrow::kUp ? -1 : direction == IoArrow::kDown ? 1 : 0;
        IoCellGrid& grid = pane->grid;
        if ((dc < 0 && grid.FirstColumn() > 0) ||
            (dc > 0 && grid.FirstColumn() + grid.VisibleColumns() < grid.ContentColumns()) ||
            (dr < 0 && grid.FirstRow() > 0) || (dr > 0 && grid.FirstRow() + grid.VisibleRows() < grid.ContentRows()))
            grid.ScrollTo(true, dc, dr);
    };
    // Shift with an arrow scrolls in every view and leaves the selection alone, so it is tested
    // before the branches for each view.
    if (arrow && shift) {
        scrollBy();
    } else if (key == IoPaneKey::kEscape || key == IoPaneKey::kBackspace) {
        std::uint32_t position = 0;
        // Position counts from 0 and rows from 1, so a child at position 2 selects row 3 of the
        // parent. A parent of 0 means there is none, and the pane gives up the keyboard instead.
        const std::uint32_t parent = IoParentEntry(g_ioViewer.shownIndex, position);
        if (parent != 0) {
            g_ioViewer.selectedChildRow = static_cast<std::uint16_t>(position + 1);
            g_ioViewer.lastGroup = kIoBackToGroup;
            answer.ask = IoPaneAsk::kShowEntry;
            answer.entry = parent;
        } else {
            g_ioViewer.paneActive = 0;
            answer.ask = IoPaneAsk::kRefreshWindow;
        }
    } else if (g_ioViewer.paneMode == kIoShowsGroup) {
        if (key == IoPaneKey::kDown && g_ioViewer.selectedChildRow < g_ioViewer.childRowCount)
            ++g_ioViewer.selectedChildRow;
        if (key == IoPaneKey::kUp && g_ioViewer.selectedChildRow > 1) --g_ioViewer.selectedChildRow;
        // The row goes back to 1 for the view opened next. The entry is copied into the answer
        // before the rebuild at the end runs with that new row.
        if (key == IoPaneKey::kEnter && g_ioViewer.selectedChildEntry != 0) {
            g_ioViewer.selectedChildRow = 1;
            g_ioViewer.lastGroup = kIoBackToGroup;
            answer.ask = IoPaneAsk::kShowEntry;
            answer.entry = g_ioViewer.selectedChildEntry;
        }
    } else if (ShowsText()) {
        if (key == IoPaneKey::kEnter) {
            // Brings the field into view first, because the editor is opened over its cells.
            ShowFieldCells(pane->grid, Shown().firstStrField);
            answer = {IoPaneAsk::kEditMenu, 0, 0, IoEditTarget::kText, true};
        } else if (arrow) {
            const std::uint32_t next = IoNextFieldByKey(direction);
            if (next != Shown().firstStrField) {
                Select(next);
                ShowFieldCells(pane->grid, next);
            } else {
                scrollBy();
            }
        }
    } else if (ShowsRegister()) {
        IoField* field = IoFieldRecord(Shown().firstStrField);
        if ((key == IoPaneKey::kLeft || key == IoPaneKey::kRight) && field != nullptr) {
            ClearInvalid();
            if (field->kind == kIoSelectionField && field->choiceEnd > field->firstChoice) {
                std::uint32_t choice = field->currentChoice;
                if (key == IoPaneKey::kRight) {
                    // Wraps round at both ends: with firstChoice 4 and choiceEnd 7, Right from 6
                    // goes to 4 and Left from 4 goes to 6. The new value is inserted at once,
                    // without a popup.
                    choice = choice + 1 >= field->choiceEnd ? field->firstChoice : choice + 1;
                } else {
                    choice = choice <= field->firstChoice ? field->choiceEnd - 1u : choice - 1;
                }
                field->currentChoice = static_cast<std::uint16_t>(choice);
                InsertChoice(*field, choice);
                if (const IoChoice* shown = IoChoiceRecord(choice))
                    pane->grid.ScrollToShow(static_cast<std::uint16_t>(Shown().nameWidth + 20 + shown->columnOffset),
                                            shown->row, static_cast<std::uint16_t>(PoolLength(shown->textRef)));
            } else if (field->kind == kIoFlagField) {
                answer.ask = IoPaneAsk::kChoicePopup;
            } else if (field->kind == kIoValueField) {
                answer = {IoPaneAsk::kEditMenu, 0, kMenuValue, IoEditTarget::kField, true};
            }
        } else if (key == IoPaneKey::kUp || key == IoPaneKey::kDown) {
            // Up and Down step through the fields by index whatever their kind, without the column
            // search used for text entries. At the first or last field the key scrolls instead.
            const std::uint32_t selected = Shown().firstStrField;
            if (key == IoPaneKey::kUp && selected > 0) {
                Select(selected - 1);
                ShowFieldCells(pane->grid, selected - 1);
            } else if (key == IoPaneKey::kDown && selected + 1 < Shown().fieldCount) {
                Select(selected + 1);
                ShowFieldCells(pane->grid, selected + 1);
            } else {
                scrollBy();
            }
        }
    }
    // Reached by every key that passed the active check, so the grid shows the new selection,
    // value or scroll position when the widget gets the answer.
    IoPaneBuildContents();
    return answer;
}
