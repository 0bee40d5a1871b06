/*
 * Builds the fresh layout table and writes it out as project text. AppDefaultProjectText calls
 * AppDefaultLayout once and uses that one table for the %SYS section and the user sections, then
 * adds the remaining sections in a fixed order. Rectangles hold left, top, right and bottom edges,
 * so neighbouring windows share an edge value.
 */
#include "app/core/default_project.h"

#include <algorithm>

#include "app/core/project_text.h"

namespace {

struct Place {
    WindowKind kind;
    LayoutRect rect;
    uint8_t zOrder;
};
// The client area of the default frame is about 990 by 590 pixels: the code
// and command windows on the left, the list windows tiled on the right; the
// memory, memo and I/O windows wait behind the code window.
constexpr Place kPlaces[] = {
    {kKindHistory, {300, 200, 700, 400}, 1},   {kKindMemo, {280, 180, 680, 380}, 2},
    {kKindIo, {260, 160, 760, 460}, 3},        {kKindBreak, {590, 460, 790, 588}, 4},
    {kKindBacktrace, {590, 330, 790, 460}, 5}, {kKindMemory, {240, 140, 740, 400}, 6},
    {kKindStack, {790, 330, 988, 588}, 7},     {kKindLocal, {590, 200, 988, 330}, 8},
    {kKindWatch, {590, 100, 988, 200}, 9},     {kKindRegister, {590, 0, 988, 100}, 10},
    {kKindCommand, {0, 330, 590, 588}, 11},    {kKindCode1, {20, 20, 590, 330}, 12},
    {kKindCode, {0, 0, 590, 330}, 13},
};

// Cell windows start with the same colours and font; only the rectangle and the z-order differ.
WindowLayout CellRecord(const LayoutRect& rect, uint8_t zOrder) {
    WindowLayout record;
    record.rect = rect;
    record.zOrder = zOrder;
    record.backColour = 0x00FFFFFF;
    record.textColour = 0x00000000;
    record.markColour = 0x00C00000;
    record.fontHeight = 16;
    record.fontWidth = 8;
    record.fontWeight = 400;
    record.pitchAndFamily = 0x31;  // fixed pitch, modern
    record.charSet = 128;          // the Japanese character set
    LayoutSetFaceName(record, "IPAGothic");
    return record;
}

}  // namespace

LayoutTable AppDefaultLayout() {
    LayoutTable table;
    // Stored by kind, so the order of kPlaces has no effect; its z-orders 1 to 13 are distinct,
    // and the inspect record below takes 0.
    for (const Place& place : kPlaces) table[place.kind] = CellRecord(place.rect, place.zOrder);
    table[kKindInspect] = CellRecord({100, 100, 500, 300}, 0);
    // The frame and client records get a rectangle only and keep the record's other defaults.
    table[kKindFrame].rect = kDefaultFrameRect;
    table[kKindClient].rect = {0, 0, 988, 588};
    table.barFlags = kToolBarShown | kWindowBarShown;
    table.statusBarFlag = 1;
    std::copy(kDefaultToolButtons.begin(), kDefaultToolButtons.end(), table.toolBarButtons.begin());
    return table;
}

std::string AppDefaultProjectText(std::string_view options) {
    const LayoutTable table = AppDefaultLayout();
    std::string text;
    text += "%SYS\r\n" + ProjectLayoutBody(table, true, false);
    for (int user = kSectionUsr1; user <= kSectionUsr3; ++user) {
        text += std::string(ProjectSectionName(user)) + "\r\n" + ProjectLayoutBody(table, false, false);
    }
    text += "%BRK\r\n%OPT\r\n";
    // Empty options leave the %OPT heading with no line below it.
    if (!options.empty()) text += std::string(options) + "\r\n";
    text += "%DIR\r\n@Current\r\n%PRJ\r\n%END\r\n\x1A";
    return text;
}
