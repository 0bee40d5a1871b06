/*
 * Edits one text file inside a window otherwise built for character cells. TEditMemo reads the
 * file while it is constructed, keeps the encoding and line ends for writing back, and takes its
 * font, colours and search direction from the owning TMemoWindow. Keys pass through event, which
 * holds them back from shortcuts, then through keyPressEvent, which tries the window, the function
 * keys and the control letters before the plain editor. Save runs on F3 and, for a modified text,
 * when the window is destroyed; it refuses a file judged not to be text.
 */
#include "app/memo_window.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QScrollBar>
#include <filesystem>
#include <vector>

#include "app/cell_colours.h"
#include "app/code_window.h"
#include "app/shell_globals.h"
#include "app/window_bridge.h"
#include "engine/history_file.h"
#include "engine/messages.h"
#include "engine/request.h"
#include "engine/status_word.h"
#include "gui/gui_text.h"
#include "gui/key_table.h"
#include "platform/host.h"

namespace {

constexpr uint16_t kCommandPaste = 409;
// GuiRunCommand's types.
constexpr uint16_t kRunStep = 1;
constexpr uint16_t kRunTrace = 2;
constexpr uint16_t kRunGo = 3;
constexpr uint16_t kRunBreak = 4;
constexpr uint16_t kCommandFind = 482;
constexpr uint16_t kCommandFindNext = 483;
// The editor's own commands on the memo's Edit menu.
constexpr uint16_t kCommandUndo = 24321;
constexpr uint16_t kCommandCut = 24322;
constexpr uint16_t kCommandCopy = 24323;
constexpr uint16_t kCommandEditPaste = 24324;
constexpr uint16_t kCommandDelete = 24325;
constexpr uint16_t kCommandClearAll = 24326;
constexpr uint16_t kStringNotFound = 722;
constexpr uint16_t kStringReadOnly = 760;
constexpr uint16_t kStringSavedUtf8 = 761;
constexpr std::size_t kReadChunk = 65536;

// The whole file, or nothing when it cannot be read to its end (a part
// would be saved over the rest).
std::optional<std::string> ReadWhole(const std::string& path) {
    const int handle = HostOpenRegularFile(path.c_str());
    if (handle < 0) return std::nullopt;
    std::string bytes;
    std::vector<char> chunk(kReadChunk);
    int32_t n = 0;
    while ((n = HostReadFile(handle, chunk.data(), chunk.size())) > 0)
        bytes.append(chunk.data(), static_cast<std::size_t>(n));
    // Closed before the error test, so a read that fails halfway does not leave the handle open.
    HostCloseFile(handle);
    if (n < 0) return std::nullopt;
    return bytes;
}

bool ClipboardHasText() {
    const QClipboard* clipboard = QApplication::clipboard();
    return clipboard && !clipboard->text().isEmpty();
}

}  // namespace

// Runs while TMemoWindow is still being constructed, so the window pointer is only stored here;
// the commands that reach through it run later.
TEditMemo::TEditMemo(TMemoWindow* window, std::string path) : window_(window), path_(std::move(path)) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFrameShape(QFrame::NoFrame);
    Load();
    OnCommand(
        kCommandPaste, [this] { paste(); },
        [] {
            return GuiCommandState{ClipboardHasText(), false};
        });
    OnCommand(kCommandFind, [this] { Find(); });
    OnCommand(
        kCommandFindNext, [this] { FindNext(); },
        [] {
            const std::vector<std::string>& history = g_inputHistories[kHistorySearch];
            return GuiCommandState{!history.empty() && !history.front().empty(), false};
        });
    const auto whenWritable = [this] { return GuiCommandState{!isReadOnly(), false}; };
    const auto withSelection = [this] { return GuiCommandState{textCursor().hasSelection(), false}; };
    OnCommand(
        kCommandUndo, [this] { undo(); },
        [this] {
            return GuiCommandState{!isReadOnly() && document()->isUndoAvailable(), false};
        });
    OnCommand(
        kCommandCut, [this] { cut(); },
        [this] {
            return GuiCommandState{!isReadOnly() && textCursor().hasSelection(), false};
        });
    OnCommand(
        kCommandCopy, [this] { copy(); }, withSelection);
    OnCommand(
        kCommandEditPaste, [this] { paste(); },
        [this] {
            return GuiCommandState{!isReadOnly() && ClipboardHasText(), false};
        });
    // removeSelectedText works on the document itself and does not heed the editor's read-only
    // flag, so the state has to test for it.
    OnCommand(
        kCommandDelete, [this] { textCursor().removeSelectedText(); },
        [this] {
            return GuiCommandState{!isReadOnly() && textCursor().hasSelection(), false};
        });
    OnCommand(
        kCommandClearAll, [this] { clear(); }, whenWritable);
}

void TEditMemo::Load() {
    if (!HasFile()) return;
    const std::optional<std::string> bytes = ReadWhole(path_);
    // A file gone since the start is made again by the first save; one that
    // cannot be read (a pipe, a device) is left alone, as a file that is not text.
    std::error_code error;
    // Returning here keeps the field defaults, so a new memo is editable and is first saved as
    // code page 932 with crlf_ set.
    if (!bytes && !std::filesystem::exists(path_, error)) return;
    const MemoText memo = bytes ? AppDecodeMemo(*bytes) : MemoText{{}, MemoEncoding::kNotText, true};
    // Stored even when it is kNotText, because Save refuses on that value; the read-only flag
    // alone would not stop a write.
    encoding_ = memo.encoding;
    crlf_ = memo.crlf;
    if (encoding_ == MemoEncoding::kNotText) {
        // Not a text: shown as nothing, kept as it is.
        setReadOnly(true);
        EngPostMessage(NoticeId(kStringReadOnly), kPostNotice);
        return;
    }
    setPlainText(QString::fromStdString(memo.utf8));
    // Loading must not count as an edit, or CanClose would rewrite a file the user never touched.
    document()->setModified(false);
}

// The text goes back in the encoding and line ends it was read with, unless AppEncodeMemo reports
// that it used another encoding.
bool TEditMemo::Save() {
    if (!HasFile() || encoding_ == MemoEncoding::kNotText) return false;
    const MemoBytes out = AppEncodeMemo(toPlainText().toStdString(), encoding_, crlf_);
    // A failed replacement leaves encoding_ and the modified flag as they were, so the text still
    // counts as unsaved and CanClose tries again.
    if (HostReplaceFile(path_.c_str(), out.bytes.data(), out.bytes.size()) != 0) return false;
    // Once UTF-8, the file stays UTF-8, as a UTF-8 file read does.
    if (out.encoding != encoding_) {
        encoding_ = out.encoding;
        EngPostMessage(NoticeId(kStringSavedUtf8), kPostNotice);
    }
    document()->setModified(false);
    return true;
}

void TEditMemo::CanClose() {
    if (document()->isModified()) Save();
}

void TEditMemo::Find() {
    const std::optional<std::string> text = g_askSearchText ? g_askSearchText(*window_) : std::nullopt;
    if (text && !text->empty()) Search(*text);
}

void TEditMemo::FindNext() {
    const std::vector<std::string>& history = g_inputHistories[kHistorySearch];
    // The command's state makes the same test, but Ctrl+F4 and Ctrl+L can call this directly, so
    // it is repeated here.
    if (!history.empty() && !history.front().empty()) Search(history.front());
}

// Bit 0 of searchForward gives the direction. The search starts from the caret or, after a hit,
// beyond the selected text, so repeating it moves on to the next match. It does not wrap round: at
// the end of the text the notice is posted and the caret stays.
void TEditMemo::Search(const std::string& cp932) {
    QTextDocument::FindFlags flags = QTextDocument::FindCaseSensitively;
    if (!(window_->searchForward & 1)) flags |= QTextDocument::FindBackward;
    if (!find(GuiFromCp932(cp932), flags)) EngPostMessage(NoticeId(kStringNotFound), kPostNotice);
}

// Up or down by `lines` lines, the caret keeping its column where the line is
// long enough; a page also scrolls the view as far.
void TEditMemo::MoveLines(int lines, bool page) {
    QTextCursor cursor = textCursor();
    // The scroll position is read first because setTextCursor may scroll the view by itself to
    // show the caret.
    const int before = cursor.blockNumber(), top = verticalScrollBar()->value();
    cursor.movePosition(lines > 0 ? QTextCursor::Down : QTextCursor::Up, QTextCursor::MoveAnchor, std::abs(lines));
    const int moved = cursor.blockNumber() - before;
    setTextCursor(cursor);
    if (page) verticalScrollBar()->setValue(top + moved);
}

bool TEditMemo::ControlKey(int key) {
    // One line less than fits, so a page keeps a line of overlap: 400 pixels at 16 a line give 25,
    // hence 24. The inner limit avoids a division by zero, the outer one keeps a tiny window
    // moving by a line.
    const int page = std::max(1, viewport()->height() / std::max(1, fontMetrics().lineSpacing()) - 1);
    switch (key) {
        case Qt::Key_C: MoveLines(page, true); return true;
        case Qt::Key_R: MoveLines(-page, true); return true;
        case Qt::Key_E: MoveLines(-1, false); return true;
        case Qt::Key_X: MoveLines(1, false); return true;
        case Qt::Key_D: moveCursor(QTextCursor::NextCharacter); return true;
        case Qt::Key_S: moveCursor(QTextCursor::PreviousCharacter); return true;
        case Qt::Key_F: Find(); return true;
        case Qt::Key_L: FindNext(); return true;
        case Qt::Key_B: GuiCycleWindow(true); return true;
        case Qt::Key_O: GuiCycleWindow(false); return true;
        case Qt::Key_Q: return true;  // a prefix key
        default: return false;
    }
}

bool TEditMemo::event(QEvent* event) {
    // The memo's keys come to it before any shortcut of the window around it
    // (Ctrl+F4 would close it, Ctrl+Tab switch it away).
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = (key->modifiers() & Qt::ControlModifier) != 0;
        if ((key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F12) || key->key() == Qt::Key_Escape ||
            (ctrl && (key->key() != Qt::Key_Control))) {
            // An accepted ShortcutOverride makes Qt deliver the key as an ordinary press, which
            // brings it to keyPressEvent.
            event->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void TEditMemo::keyPressEvent(QKeyEvent* event) {
    const uint16_t key = GuiVirtualKeyOf(*event), shift = GuiShiftBits(*event);
    const bool ctrl = (shift & kShiftCtrl) != 0, alt = (shift & kShiftAlt) != 0;
    // The window has first refusal of every Ctrl key and of Alt+F10 and Alt+F6; what is handled
    // below for those keys applies only when KeyDown declines.
    if ((ctrl || (alt && (key == VK_F10 || key == VK_F1 + 5))) && window_->KeyDown(key, shift)) return;
    if (ctrl && key == VK_DELETE) {
        if (!isReadOnly()) clear();
        return;
    }
    // Must come before the switch, where F10 would run a step whatever the Alt state.
    if (alt && key == VK_F10) {
        window_->ContextMenuAt(viewport()->rect().center());
        return;
    }
    if (key == VK_HOME || event->key() == Qt::Key_Clear) {
        GuiActivateWindow(g_currentCodeWindow ? g_currentCodeWindow->Kind() : static_cast<uint16_t>(kKindCode));
        return;
    }
    // Function key codes are consecutive, so VK_F1 + n is F(n+1): VK_F1 + 7 is F8, which traces.
    switch (key) {
        case VK_F1: GuiToggleZoom(); return;
        case VK_F1 + 1: GuiCycleWindow(ctrl); return;
        case VK_F1 + 2: Save(); return;
        case VK_F1 + 3: ctrl ? FindNext() : Find(); return;
        case VK_F1 + 4: GuiRunCommand(kRunGo); return;
        case VK_F1 + 7: GuiRunCommand(kRunTrace); return;
        case VK_F10: GuiRunCommand(kRunStep); return;
        // Unlike its neighbours this leaves the switch without returning, so the editor's base
        // handler sees Escape as well.
        case VK_ESCAPE: GuiRunCommand(kRunBreak); break;
        default: break;
    }
    // The memo's control keys stand in for the editor's own (copy, cut, paste,
    // undo and select all stay on the Edit menu and Ctrl+Ins, Shift+Del, Shift+Ins).
    if (ctrl && !alt && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z) {
        // The result is ignored on purpose of the rule above: a letter outside the table, such as
        // V, is dropped instead of reaching the editor's own shortcut.
        ControlKey(event->key());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// The memo's font and colours come from its layout record.
void TEditMemo::TakeLook() {
    const QFont& font = window_->Canvas()->CellFont();
    // Font and palette are set only when they differ. Setting either asks for a repaint, and since
    // paintEvent calls this method, setting them each time would keep the editor repainting.
    if (this->font() != font) setFont(font);
    const WindowLayout& record = window_->Layout();
    const QColor back = GuiColour(record.backColour), text = GuiColour(record.textColour);
    QPalette colours = palette();
    if (colours.color(QPalette::Base) != back || colours.color(QPalette::Text) != text) {
        colours.setColor(QPalette::Base, back);
        colours.setColor(QPalette::Text, text);
        setPalette(colours);
    }
}

void TEditMemo::focusInEvent(QFocusEvent* event) {
    TakeLook();
    QPlainTextEdit::focusInEvent(event);
}

// Checking at each paint lets a changed layout record show at the next repaint without a separate
// notice to the editor.
void TEditMemo::paintEvent(QPaintEvent* event) {
    TakeLook();
    QPlainTextEdit::paintEvent(event);
}

void TEditMemo::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        window_->ContextMenuAt(event->position().toPoint());
        return;
    }
    QPlainTextEdit::mousePressEvent(event);
}

// The right button press has already opened the window's menu; swallowing this event keeps the
// editor's built-in menu from opening too.
void TEditMemo::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

// With an empty path the editor neither loads nor saves, and the window keeps the title it was
// given.
TMemoWindow::TMemoWindow(uint16_t kind, const QString& title)
    : TVDWindow(kind, title), edit_(new TEditMemo(this, g_memoUnavailable ? std::string() : kMemoFileName)) {
    // The editor takes the cells' place; the cells stay hidden behind it.
    GuiCellCanvas* cells = Canvas();
    setWidget(edit_);
    // setWidget gives up the previous inner widget, so the cells are taken back here to stay owned
    // by this window: TakeLook still reads their font and ContextMenuAt maps through them.
    cells->setParent(this);
    cells->hide();
    cells->setFocusProxy(edit_);
    if (edit_->HasFile()) setWindowTitle(kMemoFileName);
}

// The body runs before the base classes delete the child widgets, so the editor and its text still
// exist for this last save.
TMemoWindow::~TMemoWindow() { edit_->CanClose(); }

void TMemoWindow::ContextMenuAt(QPoint at) {
    // RightButtonDown is given a point in the coordinates of the hidden cells, so the editor's
    // point goes there by way of the screen.
    const QPoint inCells = Canvas()->mapFromGlobal(edit_->viewport()->mapToGlobal(at));
    RightButtonDown(inCells.x(), inCells.y());
}
