// The memo window: its control keys, the run and find keys, and its file:
// code page 932 kept byte for byte, UTF-8 kept UTF-8, a file that is not
// text never rewritten, a save only of a modified text, and nothing written
// without a memo file.
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/memo_window.h"
#include "engine/history_file.h"
#include "engine/messages.h"
#include "engine/request.h"
#include "platform/cp932.h"
#include "shell/shell_fixture.h"
#include "support/configured_directory.h"

namespace {

// Types into the memo window and checks the caret, the text and above all the bytes of Memo.VD.
// The file tests write the file, call Open, edit, and then save by F3 or by Close, reading the
// file back afterwards. Closing deletes the window, and that is what saves a modified text, so a
// test without F3 must call Close before it reads. The encoding found on opening decides how the
// text is saved; an unreadable or non-text file opens read-only and keeps its contents.
constexpr uint16_t kEscape = 27;

// Read in binary so that CR LF and LF can be told apart. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole file. The stream is a temporary and closes at the end of the statement, so
// the bytes are written out before the next line runs.
void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct MemoTest : ShellFixture {
    MemoTest() { g_memoUnavailable = 0; }
    // The window is deleted in the body, before `dir` and the base class's area are destroyed:
    // closing may save the text, and the area would otherwise delete its child itself.
    ~MemoTest() override {
        delete memo;
        g_memoUnavailable = 0;
        g_askSearchText = {};
        g_inputHistories[kHistorySearch].clear();
    }
    // A memo window on the file as it is now.
    TEditMemo* Open() {
        g_layout[kKindMemo].rect = {0, 0, 400, 200};
        g_layout[kKindMemo].fontHeight = 16;
        memo = new TMemoWindow(kKindMemo, "memo");
        area.addSubWindow(memo);
        memo->ApplyLayout(0);
        // Waits until the window is on the screen, so that the viewport has its real height when
        // the page size is worked out from it.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(memo));
        return memo->Edit();
    }
    // Any TEditMemo pointer from Open is dead after this. Clearing `memo` keeps the destructor
    // from deleting the window a second time.
    void Close() {
        delete memo;
        memo = nullptr;
    }
    // A line break counts as one step to the right, so a column past the end of the line would
    // land in the next one.
    static void Place(TEditMemo* edit, int line, int column) {
        QTextCursor c(edit->document()->findBlockByNumber(line));
        c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
        edit->setTextCursor(c);
    }
    static std::pair<int, int> Caret(const TEditMemo* edit) {
        const QTextCursor c = edit->textCursor();
        return {c.blockNumber(), c.positionInBlock()};
    }
    ConfiguredDirectory dir;
    TMemoWindow* memo = nullptr;
};

TEST_F(MemoTest, TheControlKeysMoveTheCaretAsTheirTableSays) {
    TEditMemo* edit = Open();
    edit->setPlainText("abc\ndefgh\nij");
    // D steps right, S left, E up and X down. Up and down keep the column where they can: from
    // column 4 of "defgh", E ends at column 3 of "abc" and X at column 2 of "ij".
    const struct {
        int line, column;
        Qt::Key key;
        int toLine, toColumn;
    } cases[] = {
        {0, 3, Qt::Key_D, 1, 0},  // over the line break as a whole
        {1, 0, Qt::Key_S, 0, 3}, {0, 2, Qt::Key_X, 1, 2},
        {1, 4, Qt::Key_E, 0, 3}, {1, 4, Qt::Key_X, 2, 2},  // the line's end where it is shorter
        {0, 1, Qt::Key_Q, 0, 1},                           // a prefix key, swallowed
    };
    for (const auto& c : cases) {
        Place(edit, c.line, c.column);
        QTest::keyClick(edit, c.key, Qt::ControlModifier);
        EXPECT_EQ(Caret(edit), std::make_pair(c.toLine, c.toColumn))
            << "Ctrl+" << QKeySequence(c.key).toString().toStdString();
    }
    EXPECT_EQ(edit->toPlainText(), "abc\ndefgh\nij");
}

TEST_F(MemoTest, CtrlCPagesDownWithoutCopyingAndTheEditorsOwnControlKeysGiveWay) {
    TEditMemo* edit = Open();
    QStringList lines;
    for (int i = 0; i < 200; ++i) lines << QString("line %1").arg(i);
    edit->setPlainText(lines.join('\n'));
    QApplication::clipboard()->setText("kept");
    Place(edit, 0, 0);
    // A page is one line less than fits, and at least one: a viewport of 200 pixels with lines of
    // 20 gives 10 - 1 = 9.
    const int page = std::max(1, edit->viewport()->height() / edit->fontMetrics().lineSpacing() - 1);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Caret(edit).first, page);
    // The scroll bar counts in lines, so it can be compared with the page directly.
    EXPECT_EQ(edit->verticalScrollBar()->value(), page) << "the view scrolls as far";
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    // Ctrl+R goes one page back, so after two pages down the caret is on the first page's line
    // again.
    QTest::keyClick(edit, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(Caret(edit).first, page);
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
    // In a plain Qt editor these keys would paste "kept", undo and select all; the unchanged text
    // and the missing selection show that none of it happens.
    for (const Qt::Key key : {Qt::Key_V, Qt::Key_Z, Qt::Key_A}) QTest::keyClick(edit, key, Qt::ControlModifier);
    EXPECT_EQ(edit->toPlainText(), lines.join('\n'));
    EXPECT_FALSE(edit->textCursor().hasSelection());
    QTest::keyClick(edit, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(edit->toPlainText().isEmpty()) << "Ctrl+Del clears";
}

TEST_F(MemoTest, TheMouseSelectsInTheEditorAndNeverStartsTheWindowsSelection) {
    TEditMemo* edit = Open();
    edit->setPlainText("alpha beta");
    // The middle of the caret at column 0, moved two pixels right, lies on the first letter, so
    // the double click selects the word "alpha".
    const QPoint word = edit->cursorRect(QTextCursor(edit->document()->findBlockByNumber(0))).center() + QPoint(2, 0);
    QTest::mouseDClick(edit->viewport(), Qt::LeftButton, {}, word);
    EXPECT_EQ(edit->textCursor().selectedText(), "alpha");
    EXPECT_EQ(g_mouseWindow, nullptr);
    // The window's own selection steps on from the mouse state; it must still be idle after a
    // step, though the editor has just selected a word.
    memo->StepSelection();
    EXPECT_EQ(memo->SelectionModeWord() & 0xFF, kSelectIdle);
}

TEST_F(MemoTest, TheRunKeysAndEscGoToTheEngineAsTheRunCommands) {
    TEditMemo* edit = Open();
    // Function keys are numbered on from kKeyF1, so F5 is kKeyF1 + 4 and F8 is kKeyF1 + 7. Esc has
    // no key code and travels in `ascii` as 27.
    const struct {
        Qt::Key key;
        uint16_t keyCode;
        uint16_t ascii;
    } cases[] = {{Qt::Key_F5, kKeyF1 + 4, 0},
                 {Qt::Key_F8, kKeyF1 + 7, 0},
                 {Qt::Key_F10, kKeyF10, 0},
                 {Qt::Key_Escape, 0, kEscape}};
    for (const auto& c : cases) {
        // Both words are cleared for each case, or a value left by the key before could pass for
        // this one's.
        g_engineKeyInput.keyCode = 0;
        g_engineKeyInput.ascii = 0;
        QTest::keyClick(edit, c.key);
        EXPECT_EQ(g_engineKeyInput.keyCode, c.keyCode) << c.key;
        EXPECT_EQ(g_engineKeyInput.ascii, c.ascii) << c.key;
    }
    g_engineKeyInput.ascii = 0;
    EXPECT_TRUE(edit->toPlainText().isEmpty());
}

TEST_F(MemoTest, F4FindsThroughTheFindDialogAndCtrlF4FindsTheNextWithTheSharedHistory) {
    TEditMemo* edit = Open();
    edit->setPlainText("alpha beta\ngamma beta\nbeta");
    int asked = 0;
    // Takes the dialog's place, and so puts the text into the history itself; find next takes its
    // text from there without asking.
    g_askSearchText = [&asked](TVDWindow&) -> std::optional<std::string> {
        ++asked;
        g_inputHistories[kHistorySearch].insert(g_inputHistories[kHistorySearch].begin(), "beta");
        return "beta";
    };
    Place(edit, 0, 0);
    QTest::keyClick(edit, Qt::Key_F4);
    // The caret stops behind the match: "beta" starts at column 6 of "alpha beta" and ends at 10.
    // The next search goes on from there.
    EXPECT_EQ(Caret(edit), std::make_pair(0, 10));
    EXPECT_EQ(edit->textCursor().selectedText(), "beta");
    QTest::keyClick(edit, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(Caret(edit), std::make_pair(1, 10));
    // Ctrl+L finds the next match just as Ctrl+F4 does.
    QTest::keyClick(edit, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(Caret(edit), std::make_pair(2, 4));
    EXPECT_EQ(asked, 1) << "find next asks nothing";
}

TEST_F(MemoTest, F3SavesInCodePage932AndAFileOfKanaAndKanjiComesBackByteForByte) {
    const std::string bytes = Utf8ToCp932("メモ ｶﾅ 漢字\r\n二行目\r\n");
    WriteFile("Memo.VD", bytes);
    TEditMemo* edit = Open();
    EXPECT_EQ(edit->toPlainText(), QString::fromUtf8("メモ ｶﾅ 漢字\n二行目\n"));
    EXPECT_EQ(memo->windowTitle(), "Memo.VD");
    QTest::keyClick(edit, Qt::Key_F3);
    // The editor shows plain line breaks, but the file still has its CR LF ends and its
    // single-byte kana after F3.
    EXPECT_EQ(ReadFile("Memo.VD"), bytes);
    edit->moveCursor(QTextCursor::End);
    edit->insertPlainText(QString::fromUtf8("追記"));
    QTest::keyClick(edit, Qt::Key_F3);
    // The text did not end in the middle of a line, so the added characters follow the last CR LF
    // with no line end of their own.
    EXPECT_EQ(ReadFile("Memo.VD"), bytes + Utf8ToCp932("追記"));
}

TEST_F(MemoTest, AUtf8FileStaysUtf8AndATextCodePage932CannotHoldIsSavedAsUtf8) {
    WriteFile("Memo.VD", "メモ\n");
    TEditMemo* edit = Open();
    edit->moveCursor(QTextCursor::End);
    edit->insertPlainText(QString::fromUtf8("漢字"));
    Close();
    EXPECT_EQ(ReadFile("Memo.VD"), "メモ\n漢字") << "UTF-8 with its LF line ends";

    // With the file gone, the next memo starts without an encoding to keep, so the switch to UTF-8
    // comes from the text alone: code page 932 has no code for the emoji.
    std::filesystem::remove("Memo.VD");
    edit = Open();
    edit->insertPlainText(QString::fromUtf8("温度 ℃ 😀"));
    g_statusMessageCode = 0;
    QTest::keyClick(edit, Qt::Key_F3);
    EXPECT_EQ(ReadFile("Memo.VD"), "温度 ℃ 😀");
    EXPECT_NE(g_statusMessageCode, 0u) << "the status bar says so";
    edit->clear();
    // Code page 932 could hold this text, so the UTF-8 bytes below show that the encoding does not
    // switch back.
    edit->insertPlainText(QString::fromUtf8("温度"));
    QTest::keyClick(edit, Qt::Key_F3);
    EXPECT_EQ(ReadFile("Memo.VD"), "温度") << "and the file stays UTF-8";
}

TEST_F(MemoTest, AFileThatIsNotTextOpensReadOnlyAndKeepsItsBytes) {
    // The length is given because the bytes contain a zero, at which a plain C string would end.
    // The literal is in two parts because the E after \x7F would otherwise be read as one more hex
    // digit.
    const std::string binary(
        "\x7F"
        "ELF\0\x01\xFF\xFE",
        8);
    WriteFile("Memo.VD", binary);
    TEditMemo* edit = Open();
    EXPECT_TRUE(edit->isReadOnly());
    QTest::keyClicks(edit, "typed");
    QTest::keyClick(edit, Qt::Key_F3);
    Close();
    EXPECT_EQ(ReadFile("Memo.VD"), binary);
}

TEST_F(MemoTest, AMemoFileThatCannotBeReadIsNeverReplaced) {
    // A pipe exists under the memo's name but has no contents to load, and an ordinary open for
    // reading would wait for a writer.
    ASSERT_EQ(mkfifo("Memo.VD", 0600), 0);
    TEditMemo* edit = Open();
    EXPECT_TRUE(edit->isReadOnly());
    // Read-only stops the user's typing but not this call, so the text really is modified when F3
    // and the close come.
    edit->insertPlainText("typed");
    QTest::keyClick(edit, Qt::Key_F3);
    Close();
    EXPECT_TRUE(std::filesystem::is_fifo("Memo.VD"));
}

TEST_F(MemoTest, ClosingSavesOnlyAModifiedText) {
    WriteFile("Memo.VD", "memo\r\n");
    Open();
    // The file changes behind the open window. A save on closing would bring back "memo", so the
    // new contents prove that nothing was written.
    WriteFile("Memo.VD", "changed elsewhere");
    Close();
    EXPECT_EQ(ReadFile("Memo.VD"), "changed elsewhere");
    TEditMemo* edit = Open();
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, "more");
    Close();
    EXPECT_EQ(ReadFile("Memo.VD"), "changed elsewheremore");
}

TEST_F(MemoTest, WithoutAMemoFileTheWindowEditsAndWritesNothing) {
    g_memoUnavailable = 1;
    TEditMemo* edit = Open();
    EXPECT_FALSE(edit->HasFile());
    QTest::keyClicks(edit, "note");
    EXPECT_EQ(edit->toPlainText(), "note");
    QTest::keyClick(edit, Qt::Key_F3);
    Close();
    // The configuration file belongs to the test directory; any other name would be a file the
    // memo had created.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename(), "DEZA850ZIV1E.CFG") << "nothing else is written";
}

}  // namespace
