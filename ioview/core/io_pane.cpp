/*
 * Turns the viewer's state into the characters of the detail pane: a register with its fields, a
 * text entry, a group with its children, or an error message. IoPaneRedraw chooses what to show,
 * IoPaneBuildContents writes it into the one shared cell grid, and the grid's flush returns the
 * runs to paint. IoPanePageCopy runs the same building code while the grid collects text. Building
 * also writes state: matched choices go into the field records, and the selected child and row
 * count into g_ioViewer. The attribute stays in force in the grid until changed, so the drawing
 * code sets it back to kIoNormal after use.
 */
#include "ioview/core/io_pane.h"

#include <array>
#include <memory>
#include <new>

#include "engine/format.h"
#include "platform/cp932.h"
#include "ioview/core/io_guarded.h"
#include "ioview/core/io_parse_error.h"
#include "ioview/core/io_parser.h"
#include "ioview/core/io_put_format.h"
#include "ioview/core/io_viewer.h"
#include "resources/string_table.h"

namespace {

std::unique_ptr<IoPane> g_pane;
bool g_paneTried = false;

using TextBuffer = std::array<char, kIoTextBuffer + 1>;

// The returned pointer leads into the local buffer; making the std::string copies the text before
// the buffer goes.
std::string PoolString(std::uint32_t reference) {
    TextBuffer buffer{};
    return IoPoolString(reference, buffer);
}

// What a flag field shows when its bits match no choice.
const std::string& NoChoiceText() {
    // Converted once on first use, because the grid holds code page 932 text.
    static const std::string text = Utf8ToCp932("RFU/設定禁止");
    return text;
}

std::uint32_t SizeMask(std::uint16_t size) { return size == 1 ? 0xFF : size == 2 ? 0xFFFF : 0xFFFFFFFF; }

void PutAt(IoCellGrid& grid, std::uint16_t column, std::uint16_t row, std::string_view text) {
    grid.GoToCell(column, row);
    grid.PutString(text);
}

// The bit row (row 2) of a register; bits under `inverse` drawn inverse.
void DrawBitRow(IoCellGrid& grid, const IoRegisterEntry& entry, std::uint32_t inverse) {
    const std::uint16_t bits = IoBitCount(entry);
    for (int bit = bits - 1; bit >= 0; --bit) {
        grid.GoToCell(IoBitCellColumn(entry, static_cast<std::uint16_t>(bit)), 2);
        // Set anew for each bit: with inverse 0x30 only bits 5 and 4 stand out. An invalid value
        // shows '?' in every cell but keeps the marking.
        grid.SetAttribute((inverse >> bit & 1) ? kIoInverse : kIoNormal);
        grid.PutChar((entry.flags & kIoValueInvalid) ? '?' : (entry.value >> bit & 1) ? '1' : '0');
    }
    grid.SetAttribute(kIoNormal);
}

// Columns follow from nameWidth: with a width of 10 the separator stands at column 27 and the
// value at 30. A missing record draws nothing.
void DrawField(IoPane& pane, std::uint32_t index, bool selected) {
    IoField* field = IoFieldRecord(index);
    if (field == nullptr) return;
    IoCellGrid& grid = pane.grid;
    const IoRegisterEntry& entry = g_ioViewer.shown;
    const std::uint16_t c = entry.nameWidth;
    const std::uint16_t valueColumn = static_cast<std::uint16_t>(c + 20);
    if (field->helpOffset != 0) PutAt(grid, 0, field->row, "*");
    grid.SetAttribute(selected ? kIoInverse : kIoNormal);
    PutAt(grid, 2, field->row, PoolString(field->nameRef));
    grid.SetAttribute(kIoNormal);
    PutAt(grid, static_cast<std::uint16_t>(c + 17), field->row, " : ");
    if (field->titlesRef != 0) {
        const std::string packed = PoolString(field->titlesRef);
        std::uint16_t row = field->firstTitleRow;
        for (std::size_t at = 0; at < packed.size();) {
            // Titles are packed as a length byte followed by that many characters, one title to a
            // row: 3 ABC 2 DE gives ABC and, below it, DE. The cast keeps lengths above 127
            // positive. A length that runs past the end is cut by substr and ends the loop.
            const std::size_t length = static_cast<unsigned char>(packed[at++]);
            PutAt(grid, valueColumn, row++, std::string_view(packed).substr(at, length));
            at += length;
        }
    }
    // Draws over the plain bit row from BuildRegister. It comes before the invalid check, so the
    // field's bits are marked even when the value is unknown.
    if (selected) DrawBitRow(grid, entry, field->mask);
    if (entry.flags & kIoValueInvalid) {
        PutAt(grid, valueColumn, field->row, "???");
        return;
    }
    // Choice values are compared with the field's bits moved down to bit 0, not with their place
    // in the register.
    const std::uint32_t v = IoExtractField(entry.value, field->mask);
    if (field->kind == kIoValueField) {
        PutAt(grid, valueColumn, field->row, IoFieldValueText(*field, v));
        return;
    }
    bool matched = false;
    // Starts at the field's own row, for a field that has no choices.
    std::uint16_t lastRow = field->row;
    for (std::uint32_t i = field->firstChoice; i < field->choiceEnd; ++i) {
        const IoChoice* choice = IoChoiceRecord(i);
        if (choice == nullptr) break;
        lastRow = choice->row;
        const bool match = choice->value == v;
        // A selection field lists all its choices and marks the matching one; other kinds show
        // only the match. If two choices share the value, a selection field marks both and
        // currentChoice ends at the last, while the other kinds keep the first.
        if (field->kind == kIoSelectionField) {
            const std::uint16_t column = static_cast<std::uint16_t>(valueColumn + choice->columnOffset);
            if (match) field->currentChoice = static_cast<std::uint16_t>(i);
            // A text copy carries no attributes, so an underscore in the column before the choice
            // stands in for inverse.
            if (grid.CopyingPage()) {
                PutAt(grid, static_cast<std::uint16_t>(column - 1), choice->row, match ? "_" : " ");
            } else {
                grid.SetAttribute(match ? kIoInverse : kIoNormal);
            }
            PutAt(grid, column, choice->row, PoolString(choice->textRef));
            grid.SetAttribute(kIoNormal);
        } else if (match && !matched) {
            matched = true;
            field->currentChoice = static_cast<std::uint16_t>(i);
            PutAt(grid, valueColumn, choice->row, PoolString(choice->textRef));
        }
    }
    // The fallback text goes on the row of the last choice read.
    if (field->kind == kIoFlagField && !matched) PutAt(grid, valueColumn, lastRow, NoChoiceText());
}

// Rows 0 to 2 hold the heading, address and data, with the R, W and value cells of each bit one
// above the other. The order matters at the end: fields come after the plain bit row, and the rule
// comes last.
void BuildRegister(IoPane& pane) {
    IoCellGrid& grid = pane.grid;
    const IoRegisterEntry& entry = g_ioViewer.shown;
    char text[64];
    PutAt(grid, 0, 0, " ");
    grid.PutString(PoolString(entry.titleRef));
    grid.PutString(" (");
    grid.PutString(PoolString(entry.nameRef));
    grid.PutString(")");
    PutAt(grid, 1, 1, "Address :");
    if (entry.flags & kIoSecondAddress) {
        ConFormatToBuffer(text, sizeof text, "%08lX (%08lX)", entry.address, entry.address2);
    } else {
        ConFormatToBuffer(text, sizeof text, "%08lX", entry.address);
    }
    PutAt(grid, kIoValueColumn, 1, text);
    PutAt(grid, 1, 2, "Data    :");
    const std::uint16_t size = IoDrawnSize(entry);
    if (entry.flags & kIoValueInvalid) {
        // Padded to 8 characters like the number formats below, so that both can be split at 2 *
        // size.
        std::string marks(2u * size, '?');
        marks.resize(8, ' ');
        std::snprintf(text, sizeof text, "%s", marks.c_str());
    } else {
        const char* format = size == 1 ? "%02lX      " : size == 2 ? "%04lX    " : "%08lX";
        // The mask keeps stray high bits from widening the number: 0x1234 with size 1 prints 34.
        ConFormatToBuffer(text, sizeof text, format, entry.value & SizeMask(size));
    }
    grid.SetAttribute(pane.dataChanged ? kIoInverse : kIoNormal);
    // Only the digits take the changed-data marking; the padding is written after the attribute is
    // back to normal. For size 2 that is four digits, then four blanks.
    PutAt(grid, kIoValueColumn, 2, std::string_view(text).substr(0, 2u * size));
    grid.SetAttribute(kIoNormal);
    grid.PutString(std::string_view(text).substr(2u * size));
    const std::uint16_t bits = IoBitCount(entry);
    for (int bit = bits - 1; bit >= 0; --bit) {
        const std::uint16_t column = IoBitCellColumn(entry, static_cast<std::uint16_t>(bit));
        PutAt(grid, column, 0, (entry.readMask >> bit & 1) ? "R" : "-");
        PutAt(grid, column, 1, (entry.writeMask >> bit & 1) ? "W" : "-");
    }
    grid.SetAttribute(pane.wrPressed ? kIoPressed : kIoInverse);
    PutAt(grid, kIoWrColumn, 2, "WR");
    grid.SetAttribute(pane.rdPressed ? kIoPressed : kIoInverse);
    PutAt(grid, kIoRdColumn, 2, "RD");
    grid.SetAttribute(kIoNormal);
    PutAt(grid, 31, 2, "Bit :");
    DrawBitRow(grid, entry, 0);
    // While the pane is active, firstStrField holds the index of the selected field.
    for (std::uint32_t i = 0; i < entry.fieldCount; ++i)
        DrawField(pane, i, g_ioViewer.paneActive == 1 && i == entry.firstStrField);
    // The rule is as wide as the contents, so it is drawn once the fields have set that width.
    // No-extend keeps the move to row 3 from raising the content rows to 4.
    grid.SetNoExtend(true);
    grid.GoToCell(0, 3);
    for (std::uint16_t column = 0; column < grid.ContentColumns(); ++column) grid.PutChar('-');
    grid.SetNoExtend(false);
}

void BuildTextEntry(IoPane& pane) {
    IoCellGrid& grid = pane.grid;
    const IoRegisterEntry& entry = g_ioViewer.shown;
    TextBuffer shared{};
    // The argument does not matter, as every text field shows the same shared text.
    IoReadTextField(0, shared);
    const std::string_view text(shared.data());
    for (std::uint32_t i = 0; i < entry.fieldCount; ++i) {
        const IoField* field = IoFieldRecord(i);
        if (field == nullptr) break;
        if (field->kind == kIoLiteralText) {
            PutAt(grid, field->column, field->row, PoolString(field->nameRef));
            continue;
        }
        std::string cell(text.substr(0, std::min<std::size_t>(text.size(), field->length)));
        // Fills the field to its full length so that the marking covers it all. With the text
        // 12345678, a length of 4 shows 1234 and a length of 12 adds four blanks.
        cell.resize(field->length, ' ');
        grid.SetAttribute(g_ioViewer.paneActive == 1 && i == entry.firstStrField ? kIoInverse : kIoNormal);
        // A longer field is cut to what one grid row can hold.
        PutAt(grid, field->column, field->row, cell.substr(0, kIoGridSize));
        grid.SetAttribute(kIoNormal);
    }
}

void BuildGroup(IoPane& pane) {
    IoCellGrid& grid = pane.grid;
    PutAt(grid, 1, 0, IoFormatEntryLine(g_ioViewer.shownIndex, 2));
    std::uint16_t row = 1;
    const IoRegisterEntry* group = IoEntryByIndex(g_ioViewer.shownIndex);
    std::uint32_t child = group != nullptr ? group->firstChild : 0;
    // The children form a chain ended by 0. The step limit, the number of the last entry, ends the
    // walk even if the chain loops back on itself.
    for (std::uint32_t steps = 0; child != 0 && steps <= IoDbLastEntry(); ++steps) {
        const std::string line = IoFormatEntryLine(child, 1);
        // Splits off the leading blanks so that the marking starts at the text. A line of blanks
        // alone gives npos, which min turns into the line's size.
        const std::size_t textStart = std::min(line.find_first_not_of(' '), line.size());
        const bool selected = row == g_ioViewer.selectedChildRow;
        // Noted even while the pane is inactive; only the marking depends on paneActive.
        if (selected) g_ioViewer.selectedChildEntry = static_cast<std::uint16_t>(child);
        PutAt(grid, 3, row, std::string_view(line).substr(0, textStart));
        grid.SetAttribute(selected && g_ioViewer.paneActive == 1 ? kIoInverse : kIoNormal);
        grid.PutString(std::string_view(line).substr(textStart));
        grid.SetAttribute(kIoNormal);
        const IoRegisterEntry* record = IoEntryByIndex(child);
        child = record != nullptr ? record->next : 0;
        // Stops at the top of the 16-bit range rather than wrapping to 0 and writing over the
        // heading.
        if (row < 0xFFFF) ++row;
    }
    // Children start at row 1, so the next free row less one is their number.
    g_ioViewer.childRowCount = static_cast<std::uint16_t>(row - 1);
}

}  // namespace

IoPane* IoThePane() {
    if (!g_paneTried) {
        // Set before the attempt, so that a failed allocation is not repeated; later calls return
        // null and the stored pane error is shown.
        g_paneTried = true;
        try {
            g_pane = std::make_unique<IoPane>();
        } catch (const std::bad_alloc&) {
            g_ioViewer.paneError = kIoPaneNoMemory;
        }
    }
    return g_pane.get();
}

// Sizes other than 1 and 2 are drawn as 4, which limits IoBitCount to 8, 16 or 32.
std::uint16_t IoDrawnSize(const IoRegisterEntry& entry) { return entry.size == 1 || entry.size == 2 ? entry.size : 4; }

std::uint16_t IoBitCount(const IoRegisterEntry& entry) { return static_cast<std::uint16_t>(8 * IoDrawnSize(entry)); }

std::uint16_t IoBitCellColumn(const IoRegisterEntry& entry, std::uint16_t bit) {
    const std::uint16_t i = static_cast<std::uint16_t>(IoBitCount(entry) - 1 - bit);
    // The highest bit stands leftmost, with a blank cell after each four. In an 8-bit register,
    // bit 7 is at kIoBitColumn and bit 3 at kIoBitColumn + 5. bit must be below IoBitCount, or the
    // subtraction wraps.
    return static_cast<std::uint16_t>(kIoBitColumn + i + i / 4);
}

// Gathers the bits under the mask into a number without gaps, lowest first; the mask need not be
// contiguous. Value 0x80 under mask 0x81 has bit 0 clear and bit 7 set, which gives 2.
std::uint32_t IoExtractField(std::uint32_t value, std::uint32_t mask) {
    std::uint32_t number = 0;
    for (std::uint32_t bit = 0, out = 0; bit < 32; ++bit)
        if (mask >> bit & 1) number |= (value >> bit & 1) << out++;
    return number;
}

// The reverse of IoExtractField: bits outside the mask keep their value, and surplus high bits of
// number are ignored. Putting 2 into 0x7F under mask 0x81 clears bit 0 and sets bit 7, which gives
// 0xFE.
std::uint32_t IoInsertBits(std::uint32_t value, std::uint32_t mask, std::uint32_t number) {
    for (std::uint32_t bit = 0, in = 0; bit < 32; ++bit)
        if (mask >> bit & 1) {
            value = (value & ~(1u << bit)) | ((number >> in & 1) << bit);
            ++in;
        }
    return value;
}

std::string IoFieldValueText(const IoField& field, std::uint32_t value) {
    // Reference 0 means no format; the value is then plain hexadecimal without leading zeros, 10
    // as A.
    if (field.putFormatRef == 0) {
        char text[16];
        ConFormatToBuffer(text, sizeof text, "%lX", value);
        return text;
    }
    return IoFormatPut(PoolString(field.putFormatRef), value);
}

std::string IoPaneErrorText() {
    // A pane error hides a database error.
    if (g_ioViewer.paneError != 0) return std::string(StringTableEntry(g_ioViewer.paneError));
    std::uint16_t character = 0;
    std::uint32_t line = 0;
    const std::uint16_t code = IoErrorState(character, line);
    if (code == 0) return {};
    std::string text;
    char head[64];
    if (line != 0) {
        ConFormatToBuffer(head, sizeof head, "%s:%u: ", IoDefinitionFileName(), line);
        text += head;
    }
    if (character != 0) {
        // A double-byte character is shown whole.
        text += '\'';
        // The lead byte sits in the high half, so 0x8341 is written as 0x83, 0x41.
        if (character > 0xFF) text += static_cast<char>(character >> 8);
        text += static_cast<char>(character & 0xFF);
        text += "' ";
    }
    text += StringTableEntry(static_cast<std::uint16_t>(kIoErrorStringBase + code));
    return text;
}

void IoPaneBuildContents() {
    IoPane* pane = IoThePane();
    if (pane == nullptr) return;
    // Building during a page copy goes into the text, so the cells on the screen are left as they
    // are.
    if (!pane->grid.CopyingPage()) pane->grid.Clear(1);
    pane->grid.SetAttribute(kIoNormal);
    if (g_ioViewer.paneMode == kIoShowsGroup) {
        BuildGroup(*pane);
    } else if (g_ioViewer.paneMode == kIoShowsEntry) {
        if (g_ioViewer.shown.flags & kIoTextEntry) {
            BuildTextEntry(*pane);
        } else {
            BuildRegister(*pane);
        }
    }
}

std::vector<IoPaintRun> IoPaneRedraw(bool repaintAll) {
    IoPane* pane = IoThePane();
    if (pane == nullptr) return {};
    IoCellGrid& grid = pane->grid;
    if (repaintAll) grid.Clear(2);
    // Tested before the mode, so an error replaces whatever the pane was showing.
    const std::string error = IoPaneErrorText();
    if (!error.empty()) {
        grid.Clear(1);
        // Comes before the message is written, so that the extent fits the message and not the
        // former contents.
        grid.ResetExtent();
        PutAt(grid, 0, 0, error.substr(0, kIoGridSize));
        return grid.Flush();
    }
    if (g_ioViewer.paneMode == kIoShowsNothing) {
        grid.Clear(1);
        grid.ResetExtent();
        return grid.Flush();
    }
    IoPaneBuildContents();
    return grid.Flush();
}

std::string IoPanePageCopy() {
    IoPane* pane = IoThePane();
    if (pane == nullptr) return {};
    // Stays in force until EndPageCopy, and flushes do nothing meanwhile, so the two calls must
    // stay paired around the build.
    pane->grid.BeginPageCopy();
    IoPaneBuildContents();
    return pane->grid.EndPageCopy();
}
