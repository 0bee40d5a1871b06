// The detail pane built into its cell grid, without a window: golden rows of
// the register, group and text-entry views, the hit map, edits and keys, and
// the differential painting.
#include <vector>

#include "engine/error_words.h"
#include "engine/number_words.h"
#include "io_fixture.h"
#include "ioview/core/io_pane_input.h"
#include "ioview/core/io_tree.h"

namespace {

std::string Row(std::uint16_t row) { return Cp932ToUtf8(IoThePane()->grid.RowText(row)); }
std::string Cells(std::uint16_t column, std::uint16_t row, std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += IoThePane()->grid.CharAt(static_cast<std::uint16_t>(column + i), row);
    return text;
}

// A field row of the register below: its mark, name, " : " at column 23, value at 26.
std::string Field(const char* mark, const std::string& name, const std::string& value) {
    std::string row = std::string(mark) + " " + name;
    row.resize(23, ' ');
    return row + " : " + value;
}

// A 16-bit register that is never read, so that the test sets its value.
const std::string kRegister = Lines({
    "R : \"Sixteen\" = { size word; default 0x1234; valid 0xFFFF : N, 0xFF00; } , {",
    "  flag (0-1) \"f\" = 0:\"zero\", 1:\"one\";",
    "  value (4-7) \"v\" = put:[%02x], get:[H:4-7];",
    "  help = \"v help\";",
    "  flag : S (8-9) \"s\" = 0:\"a\", 1:\"bb\", 2:\"c\";",
    "  value (31) \"an oddly long name 21\" = put:[%n %s];",
    "};",
});

class IoPaneTest : public IoFileTest {
protected:
    void ShowRegister(std::uint32_t value, bool valid = true) {
        ASSERT_EQ(Load(kRegister), 1u);
        ASSERT_TRUE(IoShowCursorEntry(1));
        g_ioViewer.shown.value = value;
        if (valid) g_ioViewer.shown.flags &= static_cast<std::uint16_t>(~kIoValueInvalid);
        IoPaneRedraw(true);
    }
};

TEST_F(IoPaneTest, ARegisterView) {
    ShowRegister(0x1234);
    EXPECT_EQ(Row(0), " Sixteen (R)                         RRRR RRRR RRRR RRRR");
    EXPECT_EQ(Row(1), " Address : 00000000                  WWWW WWWW ---- ----");
    EXPECT_EQ(Row(2), " Data    : 1234       WR  RD   Bit : 0001 0010 0011 0100");
    EXPECT_EQ(Cells(11, 2, 8), "1234    ");
    EXPECT_EQ(Row(3), std::string(56, '-'));
    // A name of 21 characters moves every " : " to column 23 and the values to 26.
    EXPECT_EQ(Row(4), Field(" ", "f", "zero"));
    EXPECT_EQ(Row(5), Field("*", "v", "03"));
    EXPECT_EQ(Row(6), Field(" ", "s", "a  bb  c"));
    // A put format that is not one integer conversion is shown as its text.
    EXPECT_EQ(Row(7), Field(" ", "an oddly long name 21", "%ln %s"));
    EXPECT_EQ(IoThePane()->grid.AttributeAt(kIoWrColumn, 2), kIoInverse);
    EXPECT_EQ(IoThePane()->grid.AttributeAt(33, 6), kIoInverse);  // the matching choice "c"
    EXPECT_EQ(IoThePane()->grid.AttributeAt(26, 6), kIoNormal);
}

TEST_F(IoPaneTest, AnInvalidValueAndAFlagWithoutItsChoice) {
    ShowRegister(0x1234, false);
    EXPECT_EQ(Cells(11, 2, 8), "????    ");
    EXPECT_EQ(Row(2).substr(37), "???? ???? ???? ????");
    EXPECT_EQ(Row(4), Field(" ", "f", "???"));
    ShowRegister(0x0002);
    EXPECT_EQ(Row(4), Field(" ", "f", "RFU/設定禁止"));
}

TEST_F(IoPaneTest, TheHitMap) {
    ShowRegister(0x1234);
    struct Case {
        std::uint16_t column, row;
        IoHitKind kind;
        std::uint32_t index;
    };
    const Case cases[] = {
        {11, 1, IoHitKind::kAddress, 0},    {19, 1, IoHitKind::kAddress, 0},  {20, 1, IoHitKind::kNone, 0},
        {11, 2, IoHitKind::kValue, 0},      {15, 2, IoHitKind::kValue, 0},    {16, 2, IoHitKind::kNone, 0},
        {22, 2, IoHitKind::kWrite, 0},      {23, 2, IoHitKind::kWrite, 0},    {27, 2, IoHitKind::kRead, 0},
        {37, 2, IoHitKind::kBit, 15},       {41, 2, IoHitKind::kNone, 0},     {42, 2, IoHitKind::kBit, 11},
        {55, 2, IoHitKind::kBit, 0},        {2, 4, IoHitKind::kFieldName, 0}, {26, 4, IoHitKind::kCurrentChoice, 0},
        {26, 5, IoHitKind::kFieldValue, 1}, {30, 6, IoHitKind::kChoice, 3},   {0, 0, IoHitKind::kNone, 0},
    };
    for (const Case& c : cases) {
        const IoHit hit = IoPaneHitAt(c.column, c.row);
        EXPECT_EQ(hit.kind, c.kind) << c.column << "," << c.row;
        const bool byField =
            c.kind == IoHitKind::kFieldName || c.kind == IoHitKind::kFieldValue || c.kind == IoHitKind::kCurrentChoice;
        const std::uint32_t got = c.kind == IoHitKind::kChoice ? hit.choice : byField ? hit.field : hit.index;
        EXPECT_EQ(got, c.index) << c.column << "," << c.row;
    }
}

TEST_F(IoPaneTest, TypedFieldValuesFollowTheirInputFormat) {
    ShowRegister(0);
    g_ioViewer.shown.firstStrField = 1;
    g_numberRadix = 16;
    const IoEditRequest request = IoBeginEdit(IoEditTarget::kField);
    EXPECT_EQ(request.initialText, "00");
    EXPECT_EQ(request.column, 26u);
    EXPECT_EQ(IoCommitEdit("130"), 1);
    EXPECT_EQ(g_ioViewer.shown.value, 0u);
    EXPECT_EQ(IoCommitEdit("30"), 0);
    EXPECT_EQ(g_ioViewer.shown.value, 0x30u);
    EXPECT_EQ(IoThePane()->dataChanged, 1u);
    EXPECT_EQ(IoCommitEdit("zz"), 1);
    EXPECT_EQ(g_engineError, 0);
    // The whole value, masked to the register's size.
    IoBeginEdit(IoEditTarget::kValue);
    EXPECT_EQ(IoCommitEdit("1FFFF"), 1);
    EXPECT_EQ(IoCommitEdit("ABCD"), 0);
    EXPECT_EQ(g_ioViewer.shown.value, 0xABCDu);
}

TEST_F(IoPaneTest, KeysAndClicksChangeOnlyTheShownValue) {
    ShowRegister(0);
    g_ioViewer.paneActive = 1;
    IoThePane()->grid.SetVisible(40, 3);
    // Down to the selection field, which scrolls into view; Right steps its choice.
    IoPaneKeyDown(IoPaneKey::kDown, false);
    IoPaneKeyDown(IoPaneKey::kDown, false);
    EXPECT_EQ(g_ioViewer.shown.firstStrField, 2u);
    EXPECT_EQ(IoThePane()->grid.FirstRow(), 4u);
    // Shift with an arrow scrolls by one cell, within the contents.
    IoPaneKeyDown(IoPaneKey::kRight, true);
    EXPECT_EQ(IoThePane()->grid.FirstColumn(), 1u);
    EXPECT_FALSE(IoThePane()->grid.ScrollWithin(1, 4));
    EXPECT_TRUE(IoThePane()->grid.ScrollWithin(500, 500));
    EXPECT_EQ(IoThePane()->grid.FirstRow(), IoThePane()->grid.ContentRows() - 3u);
    IoThePane()->grid.ScrollWithin(0, 4);
    IoPaneKeyDown(IoPaneKey::kRight, false);
    EXPECT_EQ(g_ioViewer.shown.value, 0x100u);
    IoPaneKeyDown(IoPaneKey::kLeft, false);
    IoPaneKeyDown(IoPaneKey::kLeft, false);
    EXPECT_EQ(g_ioViewer.shown.value, 0x200u);
    // A double click toggles a bit of the selected field only.
    IoPaneDoubleClick(IoBitCellColumn(g_ioViewer.shown, 0), 2);
    EXPECT_EQ(g_ioViewer.shown.value, 0x200u);
    IoPaneDoubleClick(IoBitCellColumn(g_ioViewer.shown, 8), 2);
    EXPECT_EQ(g_ioViewer.shown.value, 0x300u);
    // A flag field asks for the choice popup.
    IoPaneKeyDown(IoPaneKey::kUp, false);
    IoPaneKeyDown(IoPaneKey::kUp, false);
    EXPECT_EQ(IoPaneKeyDown(IoPaneKey::kRight, false).ask, IoPaneAsk::kChoicePopup);
    IoPickChoice(1);
    EXPECT_EQ(g_ioViewer.shown.value, 0x301u);
    // Esc at the top level gives the keyboard back to the list.
    EXPECT_EQ(IoPaneKeyDown(IoPaneKey::kEscape, false).ask, IoPaneAsk::kRefreshWindow);
    EXPECT_EQ(g_ioViewer.paneActive, 0u);
}

TEST_F(IoPaneTest, ArrowKeysOverTextFields) {
    ASSERT_EQ(Load(Lines({"%T : \"t\" = { \"A:\" str(0,4) \" B:\" str(1,4) CR",
                          "  \"C:\" str(2,2) \"D:\" str(3,6) CR strd(4,3) \"E\" str(5,3) };"})),
              1u);
    ASSERT_TRUE(IoShowCursorEntry(1));
    g_ioViewer.paneActive = 1;
    IoPaneRedraw(true);
    EXPECT_EQ(Row(0), " A:1234 B:1234");
    EXPECT_EQ(Row(1), " C:12D:123456");
    EXPECT_EQ(Row(2), " 123E123");
    EXPECT_EQ(IoThePane()->grid.AttributeAt(3, 0), kIoInverse);
    struct Step {
        IoPaneKey key;
        std::uint16_t selected;
    };
    const Step steps[] = {{IoPaneKey::kRight, 3}, {IoPaneKey::kRight, 3}, {IoPaneKey::kDown, 7},
                          {IoPaneKey::kDown, 10}, {IoPaneKey::kDown, 10}, {IoPaneKey::kUp, 7},
                          {IoPaneKey::kLeft, 5},  {IoPaneKey::kLeft, 5},  {IoPaneKey::kUp, 1}};
    for (const Step& step : steps) {
        IoPaneKeyDown(step.key, false);
        EXPECT_EQ(g_ioViewer.shown.firstStrField, step.selected);
    }
    // The selection is kept in the database entry too; a typed text shows in every field.
    EXPECT_EQ(IoEntryByIndex(1)->firstStrField, 1u);
    const IoEditRequest request = IoBeginEdit(IoEditTarget::kText);
    EXPECT_EQ(request.limit, 9u);
    EXPECT_EQ(IoCommitEdit("xy"), 0);
    IoPaneBuildContents();
    EXPECT_EQ(Row(0), " A:xy   B:xy");
}

TEST_F(IoPaneTest, AGroupView) {
    ASSERT_EQ(
        Load(Lines({"$G : \"g\" = {", "  A : \"a\" = { } , { };", "  $H : \"h\" = { B : \"b\" = { } , { }; };", "};"})),
        1u);
    ASSERT_TRUE(IoShowCursorEntry(1));
    g_ioViewer.paneActive = 1;
    IoPaneRedraw(true);
    EXPECT_EQ(Row(0), "    G");
    EXPECT_EQ(Row(1), "      A");
    EXPECT_EQ(Row(2), "    + H");
    EXPECT_EQ(g_ioViewer.childRowCount, 2u);
    IoPaneKeyDown(IoPaneKey::kDown, false);
    const IoPaneAnswer answer = IoPaneKeyDown(IoPaneKey::kEnter, false);
    EXPECT_EQ(answer.ask, IoPaneAsk::kShowEntry);
    EXPECT_EQ(answer.entry, 3u);
    // Esc on a child shows its group with the child's row selected.
    IoExpandEntry(1);
    ASSERT_TRUE(IoShowCursorEntry(2));
    const IoPaneAnswer back = IoPaneKeyDown(IoPaneKey::kEscape, false);
    EXPECT_EQ(back.ask, IoPaneAsk::kShowEntry);
    EXPECT_EQ(back.entry, 1u);
    ASSERT_TRUE(IoShowCursorEntry(1));
    EXPECT_EQ(g_ioViewer.selectedChildRow, 1u);
    ASSERT_TRUE(IoShowCursorEntry(3));
    EXPECT_EQ(IoPaneKeyDown(IoPaneKey::kBackspace, false).entry, 1u);
    ASSERT_TRUE(IoShowCursorEntry(1));
    EXPECT_EQ(g_ioViewer.selectedChildRow, 2u);
}

TEST_F(IoPaneTest, AfterAOneRowScrollOnlyChangedCellsArePainted) {
    ShowRegister(0x1234);
    IoCellGrid& grid = IoThePane()->grid;
    grid.SetVisible(60, 4);
    // The screen a widget keeps: it paints the runs it gets.
    std::vector<std::string> screen(12, std::string(70, '\0'));
    auto paint = [&](const std::vector<IoPaintRun>& runs) {
        std::size_t cells = 0;
        for (const IoPaintRun& run : runs) {
            screen[run.row].replace(run.column, run.text.size(), run.text);
            cells += run.text.size();
        }
        return cells;
    };
    const std::size_t first = paint(IoPaneRedraw(true));
    // The widget keeps its pixels and paints what the pane says has changed.
    grid.ScrollTo(true, 0, 1);
    const std::vector<IoPaintRun> runs = IoPaneRedraw(false);
    for (const IoPaintRun& run : runs)
        EXPECT_NE(screen[run.row].substr(run.column, run.text.size()), run.text) << run.row << ":" << run.text;
    const std::size_t second = paint(runs);
    EXPECT_LT(second, first);
    for (std::uint16_t row = 0; row < 8; ++row)
        for (std::uint16_t column = 0; column < 60; ++column)
            EXPECT_EQ(screen[row][column], grid.CharAt(column, static_cast<std::uint16_t>(row + 1)))
                << row << "," << column;
}

TEST_F(IoPaneTest, APageCopyHasOneTextRowPerViewRow) {
    ShowRegister(0x1234);
    const std::string copy = IoPanePageCopy();
    const std::uint16_t columns = IoThePane()->grid.ContentColumns();
    EXPECT_EQ(copy.size(), (columns + 2u) * IoThePane()->grid.ContentRows());
    EXPECT_EQ(copy.substr(0, columns + 2u).substr(columns), "\r\n");
    EXPECT_NE(copy.find(" a  bb _c"), std::string::npos);
}

TEST_F(IoPaneTest, AnErrorShowsItsLineOnly) {
    EXPECT_EQ(Load("R ;\r\n"), 0u);
    IoPaneRedraw(true);
    EXPECT_EQ(Row(0), "LVDR850IZA1.IO:1: ':' がありません");
    EXPECT_EQ(Row(1), "");
}

}  // namespace
