// The project file's text: window and setting lines read and written,
// section names found, section bodies replaced.
#include <gtest/gtest.h>

#include <string>

#include "app/core/default_project.h"
#include "app/core/project_text.h"
#include "platform/cp932.h"

namespace {

// The groups in the order the reader takes them: rectangle, show value, place in the window order,
// three colours, place mode, nine font numbers, and the face name up to the line's end. The first
// colour is the background (16777215 is 0xFFFFFF) and the third the mark colour (12582912 is
// 0xC00000). Of the font numbers the checks below use the first (height), third (weight), eighth
// (pitch and family) and ninth (character set).
constexpr char kWatchLine[] = "Watch Window=[10,20,300,400],0,5,[16777215,0,12582912],2,[16,8,400,0,0,0,0,49,128],Term";

// Reads into a fresh table, so a field that no line sets keeps its initial value. The tests rely
// on this when they expect 0 for a line that was refused or skipped.
LayoutTable ReadLines(const std::string& body, LayoutReadScope scope = {}) {
    LayoutTable table;
    ProjectReadLayoutLines(body, table, scope);
    return table;
}

TEST(ProjectLines, AWindowLineFillsItsRecord) {
    const WindowLayout r = ReadLines(std::string(kWatchLine) + "\r\n")[kKindWatch];
    EXPECT_EQ(r.rect, (LayoutRect{10, 20, 300, 400}));
    EXPECT_EQ(r.show, 0);
    EXPECT_EQ(r.zOrder, 5);
    EXPECT_EQ(r.backColour, 0xFFFFFFu);
    EXPECT_EQ(r.markColour, 0xC00000u);
    EXPECT_EQ(r.placeMode, 2);
    EXPECT_EQ(r.fontHeight, 16);
    EXPECT_EQ(r.fontWeight, 400);
    EXPECT_EQ(r.pitchAndFamily, 49);
    EXPECT_EQ(r.charSet, 128);
    EXPECT_EQ(LayoutFaceName(r), "Term");
}

// Reading goes group by group from the left and stops at the first group that does not have its
// form. Groups before it stay taken, and the fields of that group and of those after it keep what
// the table held.
TEST(ProjectLines, AnInvalidGroupKeepsWhatWasTakenAndLeavesTheRest) {
    LayoutTable table;
    // Values unlike both 0 and the numbers in the lines, so a field that was cleared or
    // overwritten shows as a difference.
    table[kKindMemory].backColour = 7;
    table[kKindMemory].placeMode = 1;
    table[kKindMemory].fontHeight = 12;
    struct Case {
        const char* line;
        LayoutRect rect;
        uint8_t zOrder;
    };
    // The first three lines fail at the colours: two numbers instead of three, an empty number,
    // and ten numbers with no closing bracket. Their rectangle and order 6 are taken already. The
    // last line fails at its rectangle, so even the well-formed 6 after it is not read and the
    // order stays 0.
    for (const Case& c : {Case{"Memory Window=[1,2,3,4],1,6,[5,6],0,[16,8,400,0,0,0,0,49,128],X", {1, 2, 3, 4}, 6},
                          Case{"Memory Window=[1,2,3,4],1,6,[5,,7],0", {1, 2, 3, 4}, 6},
                          Case{"Memory Window=[1,2,3,4],1,6,[1,2,3,4,5,6,7,8,9,10", {1, 2, 3, 4}, 6},
                          Case{"Memory Window=[1,2,3],1,6", {0, 0, 0, 0}, 0}}) {
        // Each case starts from the same prepared table, so nothing taken by one line reaches the
        // next case.
        LayoutTable copy = table;
        ProjectReadLayoutLines(c.line, copy, {});
        const WindowLayout& r = copy[kKindMemory];
        EXPECT_EQ(r.rect, c.rect) << c.line;
        EXPECT_EQ(r.zOrder, c.zOrder) << c.line;
        EXPECT_EQ(r.backColour, 7u) << c.line;
        EXPECT_EQ(r.placeMode, 1) << c.line;
        EXPECT_EQ(r.fontHeight, 12) << c.line;
    }
}

// The limit counts bytes and not characters, and a double-byte character goes in whole or not at
// all. 30 letters and one kanji make 32 bytes, so the cut falls inside the kanji and 30 bytes are
// kept. 29 letters and the kanji make exactly 31 and stay whole.
TEST(ProjectLines, FaceNamesAreCutTo31BytesAtACharacterBoundary) {
    const std::string kanji = Utf8ToCp932("漢");
    struct Case {
        std::string face;
        std::string kept;
    };
    for (const Case& c :
         {Case{std::string(31, 'a'), std::string(31, 'a')}, Case{std::string(32, 'b'), std::string(31, 'b')},
          Case{std::string(40, 'c'), std::string(31, 'c')},
          // A double-byte character whose lead byte is byte 31.
          Case{std::string(30, 'd') + kanji, std::string(30, 'd')},
          Case{std::string(29, 'e') + kanji, std::string(29, 'e') + kanji}}) {
        const std::string line = "Stack Window=[0,0,1,1],0,1,[0,0,0],0,[0,0,0,0,0,0,0,0,0]," + c.face + "\r\n";
        EXPECT_EQ(LayoutFaceName(ReadLines(line)[kKindStack]), c.kept) << c.face;
    }
}

// The first number of the line is the flags and the rest are button ids. The id after the last one
// kept must be kToolEnd, so a full list of 63 needs a 64th slot for it. With 70 ids, 400 to 462
// are kept and the others are dropped.
TEST(ProjectLines, ToolBarTakesAtMost63Ids) {
    struct Case {
        int ids;
        std::size_t kept;
    };
    for (const Case& c : {Case{0, 0}, Case{63, 63}, Case{70, 63}}) {
        std::string line = "Tool Bar=13";
        for (int i = 0; i < c.ids; ++i) line += "," + std::to_string(400 + i);
        const LayoutTable table = ReadLines(line + "\r\n");
        EXPECT_EQ(table.barFlags, 13) << c.ids;
        for (std::size_t i = 0; i < c.kept; ++i) EXPECT_EQ(table.toolBarButtons[i], static_cast<int16_t>(400 + i));
        EXPECT_EQ(table.toolBarButtons[c.kept], kToolEnd) << c.ids;
    }
    // A bracketed group is no id and ends the list: slot 2 holds the end mark, and the 407 behind
    // the group does not move up into it.
    EXPECT_EQ(ReadLines("Tool Bar=5,406,-1,[1,2],407\r\n").toolBarButtons[2], kToolEnd);
}

// A setting line is taken only with its exact count of numbers: two for ReSize Status, seven for
// OptWin Status. One too few or one too many leaves the fields at 0, even though the numbers
// wanted are there. The radix flag is the fifth OptWin number.
TEST(ProjectLines, SettingLinesNeedTheirCounts) {
    struct Case {
        const char* line;
        uint16_t resizeMode, pressHints, radix;
    };
    for (const Case& c : {Case{"ReSize Status=[1]", 0, 0, 0}, Case{"ReSize Status=[1,1,1]", 0, 0, 0},
                          Case{"ReSize Status=[1,1]", 1, 1, 0}, Case{"OptWin Status=[1,2,3,4,1,6]", 0, 0, 0},
                          Case{"OptWin Status=[1,2,3,4,1,6,7]", 0, 0, 1}}) {
        const LayoutTable table = ReadLines(std::string(c.line) + "\r\n");
        EXPECT_EQ(table.resizeMode, c.resizeMode) << c.line;
        EXPECT_EQ(table.pressHintsFlag, c.pressHints) << c.line;
        EXPECT_EQ(table.optWin.decimalRadixFlag, c.radix) << c.line;
    }
    EXPECT_EQ(ReadLines("Status Bar=1\n").statusBarFlag, 1);
}

// The face name runs to the end of its line, so it is the field that would pick up a wrongly
// handled line end. The Stack line is well formed, but it stands after the percent line and so
// belongs to another section; its order stays 0.
TEST(ProjectLines, LfLinesReadAsCrLfLinesAndAPercentLineEnds) {
    const LayoutTable table = ReadLines(std::string(kWatchLine) + "\nStatus Bar=1\n%BRK\nStack Window=[1,1,2,2],0,3\n");
    EXPECT_EQ(table[kKindWatch].zOrder, 5);
    EXPECT_EQ(LayoutFaceName(table[kKindWatch]), "Term");
    EXPECT_EQ(table.statusBarFlag, 1);
    EXPECT_EQ(table[kKindStack].zOrder, 0);
}

// The three lines are all valid, so the zeros come from the scope alone: settings covers the Tool
// Bar and Status Bar lines, and historyLine the History Window line.
TEST(ProjectLines, ALayoutAppliedSkipsTheSettingsAndTheHistoryWhileTheTraceIsOff) {
    const std::string body = "Tool Bar=5,406\r\nStatus Bar=1\r\nHistory Window=[1,1,2,2],0,3\r\n";
    const LayoutTable table = ReadLines(body, {.settings = false, .historyLine = false});
    EXPECT_EQ(table.barFlags, 0);
    EXPECT_EQ(table.statusBarFlag, 0);
    EXPECT_EQ(table[kKindHistory].zOrder, 0);
}

// A round trip through the text. Two fields do not come back as they were: the inspect window's
// order is written as 0, and the radix flag is written as 1. The expected table is changed to
// match before the comparison.
TEST(ProjectLines, TheWrittenLinesReadBackAsTheTable) {
    LayoutTable table = AppDefaultLayout();
    // As an unsigned number this is 4294967276, so the field must keep all 32 bits on the way
    // through the text.
    table[kKindFrame].backColour = static_cast<uint32_t>(-20);  // a maximised frame's left edge
    table[kKindInspect].zOrder = 4;
    table.barFlags = kToolBarShown | kToolBarAtLeft | kWindowBarShown;
    table.resizeMode = 1;
    // The fifth value is the radix flag, set to 0 here to show that the written line has 1 in its
    // place. 0x8000 has to come out as 32768 and not as a negative 16-bit number.
    table.optWin = {1, 2, 3, 4, 0, 0x8000, 200};
    const std::string body = ProjectLayoutBody(table, true, true);
    EXPECT_NE(body.find("Inspect Window=[100,100,500,300],0,0,"), std::string::npos);
    EXPECT_NE(body.find("Tool Bar=7,406,407,-1,411"), std::string::npos);
    EXPECT_NE(body.find("OptWin Status=[1,2,3,4,1,32768,200]\r\n"), std::string::npos);
    const LayoutTable back = ReadLines(body);
    // These are the two values that the writer replaces, put into the expected table so that the
    // whole arrays can be compared.
    table[kKindInspect].zOrder = 0;
    table.optWin.decimalRadixFlag = 1;
    EXPECT_EQ(back.windows, table.windows);
    EXPECT_EQ(back.barFlags, table.barFlags);
    EXPECT_EQ(back.toolBarButtons, table.toolBarButtons);
    EXPECT_EQ(back.resizeMode, 1);
    EXPECT_EQ(back.optWin, table.optWin);
    // A bar hidden at the left is written as hidden.
    table.barFlags = kToolBarAtLeft | kWindowBarAtLeft;
    EXPECT_NE(ProjectLayoutBody(table, true, false).find("Tool Bar=0,"), std::string::npos);
}

// A section name must start its line and fill it. The text offers three near misses, a name inside
// a line, a longer name and an indented one, and all three stay part of the PRJ body. The body
// starts after the name's line end and stops where the next section's name begins.
TEST(ProjectSections, ANameCountsOnlyOnALineOfItsOwn) {
    const std::string text = "%SYS\r\nx\r\n%PRJ\r\nfree %END text\r\n%ENDX\r\n %END\r\n%END\nrest";
    const auto prj = ProjectFindSection(text, kSectionPrj);
    ASSERT_TRUE(prj);
    EXPECT_EQ(text.substr(prj->body, prj->end - prj->body), "free %END text\r\n%ENDX\r\n %END\r\n");
    const auto end = ProjectFindSection(text, kSectionEnd);
    ASSERT_TRUE(end);
    // The name line here ends with a lone LF, and the body still starts right behind it.
    EXPECT_EQ(text.substr(end->body), "rest");
    EXPECT_FALSE(ProjectFindSection(text, kSectionBrk));
    // A name at the very end of the text, without a line end, still counts. Its body is then empty
    // and starts at 4, the length of the text.
    const auto last = ProjectFindSection("%SYS", kSectionSys);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->body, 4u);
}

// A replaced section gets its name line anew with CR LF and the body as given, and the text then
// closes with one 0x1A byte. The neighbouring sections are carried over byte for byte, LF line
// ends included.
TEST(ProjectSections, ReplacingASectionKeepsTheOthers) {
    struct Case {
        const char* name;
        std::string text;
        int section;
        std::string body;
        // No value means that the replacement was refused. That happens when the section is
        // missing and there is no %END to put it in front of.
        std::optional<std::string> result;
    };
    // A missing section goes in at its place in the fixed order of sections: USR2 lands before
    // USR3 when that is there, and before END otherwise. Without %END a section that exists can
    // still be replaced. Whatever follows the %END line counts as its body, so an empty body drops
    // it.
    const Case cases[] = {
        {"InPlace", "%SYS\r\na\r\n%BRK\r\nb\r\n%END\r\n", kSectionBrk, "B\r\n",
         "%SYS\r\na\r\n%BRK\r\nB\r\n%END\r\n\x1A"},
        {"MissingUsr2BeforeEnd", "%SYS\r\na\r\n%USR1\r\n%END\r\n", kSectionUsr2, "u\r\n",
         "%SYS\r\na\r\n%USR1\r\n%USR2\r\nu\r\n%END\r\n\x1A"},
        {"MissingUsr2BeforeTheNextSection", "%SYS\r\n%USR3\r\n%PRJ\r\np\r\n%END\r\n", kSectionUsr2, "u\r\n",
         "%SYS\r\n%USR2\r\nu\r\n%USR3\r\n%PRJ\r\np\r\n%END\r\n\x1A"},
        {"NoEnd", "%SYS\r\na\r\n", kSectionBrk, "b\r\n", std::nullopt},
        {"NoEndButThere", "%SYS\r\na\r\n%BRK\r\nb\r\n", kSectionBrk, "c\r\n", "%SYS\r\na\r\n%BRK\r\nc\r\n\x1A"},
        {"TextBeforeSysDropped", "junk\r\n%SYS\r\na\r\n%END\r\n", kSectionSys, "s\r\n", "%SYS\r\ns\r\n%END\r\n\x1A"},
        {"EndDropsWhatFollows", "%SYS\r\n%END\r\ntail\r\n", kSectionEnd, "", "%SYS\r\n%END\r\n\x1A"},
        {"LfLinesKeptAround", "%SYS\na\n%BRK\nb\n%END\n", kSectionSys, "s\r\n", "%SYS\r\ns\r\n%BRK\nb\n%END\n\x1A"},
    };
    for (const Case& c : cases) EXPECT_EQ(ProjectReplaceSection(c.text, c.section, c.body), c.result) << c.name;
}

}  // namespace
