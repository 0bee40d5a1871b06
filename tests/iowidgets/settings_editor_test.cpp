// The I/O window's words of the project file's "OptWin Status" line, taken
// when the window is built and kept for the exit; the input editor's keys.
#include <gtest/gtest.h>

#include <QTest>

#include "app/core/project_text.h"
#include "iowin_fixture.h"
#include "ioview/io_input_editor.h"
#include "ioview/io_settings.h"

namespace {

const std::string kFile = Lines({
    "A : \"First\" = { size byte; valid 0xFF : N, 0xFF; } , { value (0-7) \"a\" = put:[%d]; };",
    "B : \"Second\" = { size byte; valid 0xFF : N, 0xFF; } , { value (0-7) \"b\" = put:[%d]; };",
    "C : \"Third\" = { size byte; valid 0xFF : N, 0xFF; } , { value (0-7) \"c\" = put:[%d]; };",
});

TEST_F(IoWindowTest, TheProjectFileKeysAreTakenWhenGoodAndKeptForTheExit) {
    struct Case {
        const char* line;
        std::uint32_t cursorLine;  // 1-based, where the window opens
        bool longNames;
        int splitter;
    } cases[] = {
        {"OptWin Status=[0,0,0,0,0,2,300]", 2, false, 300},
        {"OptWin Status=[0,0,0,0,0,32771,160]", 3, true, 160},
        // An entry that no longer exists puts the cursor on line 1; a place
        // of 0, a negative one or one past any screen keeps the default.
        {"OptWin Status=[0,0,0,0,0,9,0]", 1, false, kIoDefaultSplitter},
        {"OptWin Status=[0,0,0,0,0,1,-40]", 1, false, kIoDefaultSplitter},
        {"OptWin Status=[0,0,0,0,0,1,9000]", 1, false, kIoDefaultSplitter},
        // A line without its seven values changes nothing.
        {"OptWin Status=[0,0,0,0,0,3]", 1, false, kIoDefaultSplitter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        LayoutTable table = g_layout;
        ProjectReadLayoutLines(std::string(c.line) + "\r\n", table, {});
        g_layout.optWin = table.optWin;
        TIOWindow& window = Open(kFile);
        EXPECT_EQ(window.List().CursorItem() + 1, c.cursorLine);
        EXPECT_EQ((IoViewSettings() & kIoLongNames) != 0, c.longNames);
        EXPECT_EQ(IoSplitterPosition(), c.splitter);
        EXPECT_EQ(window.SplitterX(), c.splitter);
        // What the exit writes: the entry shown and the splitter in use.
        window.RunCommand(500);
        const std::string body = ProjectLayoutBody(g_layout, true, false);
        const std::string written = "OptWin Status=[0,0,0,0,0," + std::to_string(0x8000 | (c.cursorLine)) + "," +
                                    std::to_string(c.splitter) + "]\r\n";
        EXPECT_NE(body.find(written), std::string::npos) << body;
        delete window_;
        window_ = nullptr;
        g_layout.optWin = {};
    }
}

TEST(IoInputEditorTest, EnterCommitsEscUpAndDownCancelARefusedTextStays) {
    TestApplication();
    QWidget pane;
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int answer;  // of the commit routine
        TIOEdit::Result result;
    } cases[] = {
        {Qt::Key_Return, Qt::NoModifier, 0, TIOEdit::Result::kAccepted},
        {Qt::Key_Enter, Qt::NoModifier, 0, TIOEdit::Result::kAccepted},
        {Qt::Key_Return, Qt::ControlModifier, 0, TIOEdit::Result::kAccepted},
        {Qt::Key_Return, Qt::NoModifier, 1, TIOEdit::Result::kOpen},
        {Qt::Key_Escape, Qt::NoModifier, 0, TIOEdit::Result::kCancelled},
        {Qt::Key_Up, Qt::NoModifier, 0, TIOEdit::Result::kCancelled},
        {Qt::Key_Down, Qt::NoModifier, 0, TIOEdit::Result::kCancelled},
    };
    for (const Case& c : cases) {
        std::vector<std::string> committed;
        TIOEdit editor(&pane, IoEditRequest{11, 2, 5, 5, "1234"}, QFont(), QSize(8, 16), QPoint(0, 0),
                       [&](const std::string& text) {
                           committed.push_back(text);
                           return c.answer;
                       });
        // Over column 11 of row 2, five cells wide, the text selected.
        EXPECT_EQ(editor.geometry(), QRect(88, 32, 40, 16));
        EXPECT_EQ(editor.selectedText(), "1234");
        QTest::keyClicks(&editor, "3F");
        QTest::keyClick(&editor, c.key, c.modifiers);
        EXPECT_EQ(editor.TheResult(), c.result) << c.key;
        const bool commits = c.key == Qt::Key_Return || c.key == Qt::Key_Enter;
        EXPECT_EQ(committed, commits ? std::vector<std::string>{"3F"} : std::vector<std::string>{});
        EXPECT_EQ(editor.text(), "3F");
    }
    // The limit counts characters.
    TIOEdit editor(&pane, IoEditRequest{0, 0, 3, 3, ""}, QFont(), QSize(8, 16), QPoint(0, 0),
                   [](const std::string&) { return 0; });
    QTest::keyClicks(&editor, "12345");
    EXPECT_EQ(editor.text(), "123");
}

}  // namespace
