// The engine's virtual text screen: a fixed grid of character/attribute cells
// holding the code area (upper part) and the command area (lower part), with
// viewports, a small viewport stack, dirty rectangles for the window side and the
// output of one character at a time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

inline constexpr uint16_t kScreenRows = 160;
inline constexpr uint16_t kScreenColumns = 200;
inline constexpr uint16_t kScreenMaxRowsInUse = 159;
inline constexpr uint32_t kScreenRowBytes = kScreenColumns * 2;
inline constexpr uint32_t kScreenBytes = kScreenRows * kScreenRowBytes;

inline constexpr uint16_t kAttrNormal = 7;
inline constexpr uint16_t kAttrEscapePending = 0xFFFF;
inline constexpr uint8_t kColourEscape = 255;  // next byte 1..7 picks a colour
inline constexpr uint8_t kColourReset = 254;   // back to the normal attribute

enum ViewportId : uint16_t {
    kViewportCommand = 0,
    kViewportCode = 1,
    kViewportReserved = 2,
    kViewportWhole = 3,
};

struct Viewport {
    uint16_t column = 0;
    uint16_t row = 0;
    uint16_t firstRow = 0;
    uint16_t lastRow = 0;  // exclusive
};

struct ViewportLevel {
    uint16_t viewport = 0;
    uint16_t clipWidth = 0;
    uint16_t attribute = 0;
};

// Cells [left, right) x [top, bottom); bottom 0 means empty.
struct DirtyRect {
    uint16_t left = 0;
    uint16_t right = 0;
    uint16_t top = 0;
    uint16_t bottom = 0;
    bool Empty() const { return bottom == 0; }
};

enum DirtyArea : uint16_t {
    kDirtyCommand = 0,  // rows at or below the code area's end
    kDirtyCode = 1,     // title row and code area
};

struct TextScreen {
    std::unique_ptr<uint8_t[]> cells;  // kScreenBytes: character byte, attribute byte
    uint16_t rowsInUse = 0;
    uint16_t columnsInUse = 0;
    uint16_t clipWidth = 0;

    uint16_t column = 0;
    uint16_t row = 0;
    uint32_t outputPos = 0;  // row * kScreenRowBytes + column * 2
    uint16_t firstRow = 0;
    uint16_t lastRow = 0;

    uint16_t leadPending = 0;
    uint16_t leadByte = 0;
    uint16_t attribute = kAttrNormal;
    uint16_t savedAttribute = kAttrNormal;
    uint16_t doubleByteMode = 1;
    // Set by the code view: in disassembly mode TABs in the code area align
    // behind the five address columns.
    uint16_t codeSourceMode = 0;

    std::array<Viewport, 4> viewports{};
    uint16_t currentViewport = kViewportCommand;
    std::array<ViewportLevel, 3> stack{};
    uint16_t level = 0;

    std::array<DirtyRect, 2> dirty{};

    uint8_t* Cell(uint16_t c, uint16_t r) { return &cells[r * kScreenRowBytes + c * 2u]; }
};

// Written by the engine's screen output (the console, the line editor, the
// code view and source listing); the face reads its cells, the code window
// sets its double-byte mode and the test host clears it.
extern TextScreen g_textScreen;

// Character classes of code page 932 bytes as the screen sees them.
enum CharClass : uint8_t {
    kClassLead = 0x01,
    kClassTrail = 0x02,
    kClassKana = 0x04,
    kClassControl = 0x80,
};
uint8_t ConCharClass(uint8_t c);

void ConAllocScreen();
void ConScreenPutc(uint8_t c);
void ConScreenPuts(const char* text);
// The text-screen end of the console output.
void ConOutputChar(uint8_t c);

uint32_t ConSelectViewport(uint16_t save, uint16_t load);
void ConResetViewport();
void ConPushViewport(uint16_t attribute, int pop);

void ConMarkDirty(uint16_t column, uint16_t row);
void ConMarkDirtyRect(uint16_t column0, uint16_t row0, uint16_t column1, uint16_t row1);
// The window side takes a rectangle and empties it once painted.
DirtyRect ConTakeDirty(DirtyArea area);

void ConScrollViewport(int down);
void ConClearToEol(uint16_t column, uint16_t row);

uint8_t ConGetCellAttr(uint16_t column, uint16_t row);
void ConSetCellAttr(uint16_t column, uint16_t row, uint8_t attribute);
uint8_t ConGetCellAttrAt(uint32_t position);
void ConSetCellAttrAt(uint32_t position, uint8_t attribute);

// Puts the output cursor at a cell of the current viewport's grid.
void ConSetCursor(uint16_t column, uint16_t row);

// Nothing is drawn; the status line is the window side's status bar.
void ConUpdateStatusLine();
// Written by the text screen; ConUpdateStatusLine clears it.
extern uint16_t g_statusRequest;
