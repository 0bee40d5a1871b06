// The records of the peripheral register database: one entry per group,
// register or text entry of the definition file, and the bit fields and
// choices of the one entry whose details were parsed last.
#pragma once

#include <cstdint>

enum IoEntryFlag : std::uint16_t {
    kIoGroup = 0x01,
    kIoSecondAddress = 0x02,
    kIoTextEntry = 0x04,
    kIoNeverRead = 0x10,     // reading it has a side effect on the board
    kIoValueInvalid = 0x20,  // the value shown was not read from the board
};

// Members ordered by width so that 512 entries fill a page exactly.
struct IoRegisterEntry {
    std::uint32_t address = 0;
    std::uint32_t address2 = 0;
    // The default value from the file; in the shown copy, the current value.
    std::uint32_t value = 0;
    std::uint32_t nameRef = 0;
    std::uint32_t titleRef = 0;
    std::uint32_t readMask = 0;
    std::uint32_t writeMask = 0;
    // Where the entry's name begins in the preprocessed text.
    std::uint32_t fileOffset = 0;
    // Just behind the '=' of the entry's help clause; 0 without help.
    std::uint32_t helpOffset = 0;
    std::uint16_t flags = 0;
    std::uint16_t size = 0;  // 1, 2 or 4 bytes; 0 when the file gives none
    std::uint16_t next = 0;
    std::uint16_t firstChild = 0;
    // A first child's parent, else the previous sibling; 0 for the first top-level entry.
    std::uint16_t back = 0;
    std::uint16_t collapsed = 1;
    std::uint16_t depth = 0;
    std::uint16_t helpColumn = 0;
    std::uint16_t helpRow = 0;
    std::uint16_t helpWidth = 0;
    std::uint16_t helpLines = 0;
    std::uint16_t fieldCount = 0;
    // A text entry's first "str" field; in the shown copy, the selected field.
    std::uint16_t firstStrField = 0;
    std::uint16_t nameWidth = 0;
};

enum IoFieldKind : std::uint16_t {
    kIoSelectionField = 1,
    kIoFlagField = 2,
    kIoValueField = 3,
    kIoStrField = 4,
    kIoLiteralText = 5,
    kIoStrdField = 6,
};

struct IoField {
    std::uint32_t mask = 0;
    // The field's name, or a literal item's text.
    std::uint32_t nameRef = 0;
    std::uint32_t titlesRef = 0;  // packed (length, text) pairs ended by a zero length
    std::uint32_t helpOffset = 0;
    std::uint32_t putFormatRef = 0;
    std::uint32_t getFormatRef = 0;
    std::uint16_t kind = 0;
    std::uint16_t column = 0;
    std::uint16_t row = 0;
    std::uint16_t firstTitleRow = 0;
    std::uint16_t strArg = 0;
    std::uint16_t currentChoice = 0;
    std::uint16_t choiceEnd = 0;  // one past the field's last choice
    std::uint16_t helpColumn = 0;
    std::uint16_t helpRow = 0;
    std::uint16_t helpWidth = 0;
    std::uint16_t helpLines = 0;
    std::uint16_t length = 0;
    std::uint16_t firstChoice = 0;
};

struct IoChoice {
    std::uint32_t value = 0;
    std::uint32_t textRef = 0;
    std::uint16_t columnOffset = 0;
    std::uint16_t row = 0;
    std::uint16_t next = 0;
};
