/*
 * Joins the register list, splitter, detail pane and help popup into one window over the shared
 * viewer state in g_ioViewer. When the list draws its cursor line, a callback shows that entry in
 * the viewer and redraws the pane. Loading, revealing, searching and toggling can change how many
 * lines the list has, so each of them sets the item count again before the list is refreshed. Keys
 * from both canvases pass through one event filter, which offers them to the window, then the
 * pane, then the list.
 */
#include "ioview/io_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <optional>

#include "app/core/window_layout.h"
#include "app/shell_globals.h"
#include "app/window_classes.h"
#include "gui/gui_text.h"
#include "gui/key_table.h"
#include "engine/messages.h"
#include "engine/run_state.h"
#include "engine/status_word.h"
#include "ioview/core/io_guarded.h"
#include "ioview/core/io_pane.h"
#include "ioview/core/io_viewer.h"
#include "ioview/io_help_popup.h"
#include "ioview/io_pane_widget.h"
#include "ioview/io_probe.h"
#include "ioview/io_settings.h"
#include "ioview/io_splitter.h"
#include "windows/desktop_host.h"

namespace {

enum IoCommand : std::uint16_t {
    kCmdFind = 482,
    kCmdFindNext = 483,
    kCmdShortNames = 499,
    kCmdLongNames = 500,
    kCmdShowHelp = 501,
    kCmdLoadFile = 502,
};

// The window's client area, which lays out its parts when it changes size.
class IoBody : public QWidget {
public:
    explicit IoBody(TIOWindow* window) : window_(window) {}

protected:
    void resizeEvent(QResizeEvent*) override { window_->LayoutParts(); }

private:
    TIOWindow* window_;
};

// Whether a key types a character rather than being one of the list's keys.
bool TypesCharacter(const QKeyEvent& event) {
    const int key = event.key();
    // Home to PageDown also spans End and the four arrows in Qt's key numbering. Keys such as
    // Enter, whose text is a control character, pass this test and count as typing.
    if ((key >= Qt::Key_Home && key <= Qt::Key_PageDown) || key == Qt::Key_Insert || key == Qt::Key_Delete ||
        key == Qt::Key_Clear || (key >= Qt::Key_F1 && key <= Qt::Key_F10))
        return false;
    if ((event.modifiers() & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z) return true;
    return !event.text().isEmpty();
}

}  // namespace

TIOWindow::TIOWindow(const QString& title) : TSubWindow(kKindIo, title, GuiDesktopHost()), body_(new IoBody(this)) {
    // The list's cells and bar move from the list window's holder into the
    // body beside the splitter and the pane.
    QWidget* holder = widget();
    setWidget(body_);
    // Canvas and bar must leave the old holder before it is deleted, because a Qt widget deletes
    // its children with it.
    Canvas()->setParent(body_);
    ScrollBar()->setParent(body_);
    delete holder;
    Canvas()->show();
    Canvas()->installEventFilter(this);
    body_->setFocusProxy(Canvas());
    // The saved words must reach the viewer before the callbacks below exist, since those write
    // the viewer's words back over the layout table.
    IoTakeSavedSettings();
    splitter_ = new TIOSeparater(body_, [this](int x) {
        IoSetSplitterPosition(x);
        IoKeepSettings();
        LayoutParts();
    });
    pane_ = new TIOInfo(this);
    pane_->setParent(body_);
    pane_->Canvas()->installEventFilter(this);
    help_ = new TIOHelp(this);
    // Set only once the pane exists, because the callback draws into it.
    list_.cursorLineDrawn = [this](std::uint32_t line) {
        IoShowCursorEntry(line);
        IoKeepSettings();
        pane_->Redraw(false);
    };
    InstallCommands();
    IoRegisterProbe(*this);
    std::uint32_t line = 0;
    list_.itemCount = IoLoadAndReveal(line);
    list_.PlaceCursor(line);
    g_ioViewer.helpMayClose = 0;
    g_ioViewer.paneMode = kIoShowsNothing;
}

TIOWindow::~TIOWindow() {
    // The list outlives this destructor's body; without its callback, a late cursor draw can no
    // longer reach the viewer or the pane.
    list_.cursorLineDrawn = {};
    g_ioViewer.helpMayClose = 1;
    IoKeepSettings();
    IoCloseDefinitions();
}

void TIOWindow::InstallCommands() {
    // The comma expression runs the void method and then answers true.
    OnListCommand(
        kCmdShortNames, [this] { return ShowNames(false), true; }, {},
        [] { return (IoViewSettings() & kIoLongNames) == 0; });
    OnListCommand(
        kCmdLongNames, [this] { return ShowNames(true), true; }, {},
        [] { return (IoViewSettings() & kIoLongNames) != 0; });
    OnListCommand(
        kCmdShowHelp, [this] { return ShowHelp(), true; },
        [] { return g_ioViewer.paneMode != kIoShowsNothing && g_ioViewer.shown.helpOffset != 0; });
    OnListCommand(kCmdLoadFile, [this] { return LoadDefinitions(), true; });
    // FindEntry tests the run state again, because WindowAction calls it without passing through
    // this condition.
    OnListCommand(
        kCmdFind, [this] { return FindEntry(false), true; }, [] { return g_targetRunState == kRunStopped; });
    OnListCommand(
        kCmdFindNext, [this] { return FindEntry(true), true; },
        [this] { return g_targetRunState == kRunStopped && !lastSearch_.empty(); });
}

int TIOWindow::SplitterX() const {
    const IoSplitterBounds bounds =
        IoSplitterLimits(body_->width(), QFontMetrics(QApplication::font()).averageCharWidth(),
                         style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // The clamped place is not stored, so a narrow window does not lose the user's choice. With
    // characters of 8 and a bar of 16, a saved 200 becomes 94 at width 150 and is 200 again once
    // there is room.
    return IoClampSplitter(IoSplitterPosition(), bounds);
}

void TIOWindow::LayoutParts() {
    // The body can be resized while the constructor is still running. The pane is made after the
    // splitter, so this one test covers both.
    if (pane_ == nullptr) return;
    const int width = body_->width(), height = body_->height();
    const int x = SplitterX();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    pane_->SetFont(Canvas()->CellFont());
    pane_->SetColours(Layout().textColour, Layout().backColour);
    // For width 800, x 200 and a bar of 16, the list takes 0 to 184, its bar 184 to 200, the
    // splitter 200 to 204 and the pane the remaining 596 pixels.
    pane_->setGeometry(x + kIoSplitterWidth, 0, std::max(0, width - x - kIoSplitterWidth), height);
    splitter_->setGeometry(x, 0, kIoSplitterWidth, height);
    splitter_->update();
    ScrollBar()->setGeometry(x - bar, 0, bar, height);
    Canvas()->setGeometry(0, 0, std::max(0, x - bar), height);
}

void TIOWindow::Refresh() {
    LayoutParts();
    TSubWindow::Refresh();
    pane_->Redraw(false);
}

void TIOWindow::LoadDefinitions() {
    std::uint32_t line = 0;
    list_.itemCount = IoLoadAndReveal(line);
    list_.PlaceCursor(line);
    // Every cell is repainted after a load; the redraw inside Refresh asks only for changes.
    pane_->Redraw(true);
    Refresh();
}

void TIOWindow::ShowNames(bool longNames) {
    if (IoShowLongNames(longNames)) {
        IoKeepSettings();
        Refresh();
    }
}

void TIOWindow::ShowHelp() {
    // The method is public and can be called without the command's own condition, so the test is
    // repeated here.
    if (g_ioViewer.paneMode == kIoShowsNothing || g_ioViewer.shown.helpOffset == 0) return;
    const IoRegisterEntry& entry = g_ioViewer.shown;
    std::array<char, kIoTextBuffer + 1> title{};
    IoPoolString((IoViewSettings() & kIoLongNames) ? entry.titleRef : entry.nameRef, title);
    const int w = pane_->Canvas()->CellWidth(), h = pane_->Canvas()->CellHeight();
    // Cells become pixels, with one cell added each way. For cells of 8 by 16, column 2, row 3,
    // width 30 and 5 lines, the rectangle starts at 16, 48 and measures 248 by 96.
    ShowHelpPopup(GuiFromCp932(title.data()), entry.helpOffset,
                  QRect(w * entry.helpColumn, h * entry.helpRow, w * (entry.helpWidth + 1), h * (entry.helpLines + 1)));
}

void TIOWindow::ShowHelpPopup(const QString& title, std::uint32_t offset, const QRect& place) {
    const QPoint screen = pane_->Canvas()->mapToGlobal(place.topLeft());
    help_->ShowHelp(title, offset, QRect(screen, place.size()), Canvas()->CellFont());
    // The keyboard goes back to the list's canvas, where the event filter sees the keys.
    Canvas()->setFocus();
}

void TIOWindow::ShowEntry(std::uint32_t entry) {
    std::uint32_t line = 0;
    // The new count is stored before the cursor is placed, since the revealed line belongs to the
    // list as it is after revealing.
    list_.itemCount = IoRevealEntry(entry, line);
    list_.PlaceCursor(line);
    Refresh();
}

void TIOWindow::FindEntry(bool next) {
    if (!EngCheckNotRunning()) return;
    if (!next) {
        const std::optional<std::string> text = g_askSearchText ? g_askSearchText(*this) : std::nullopt;
        // A cancelled or empty question leaves the former search text in place for the next Find
        // Next.
        if (!text || text->empty()) return;
        lastSearch_ = *text;
    }
    if (lastSearch_.empty()) return;
    std::uint32_t line = 0;
    const std::uint32_t found = IoSearchEntries(
        list_.CursorEntry(), list_.searchForward,
        [this](const std::string& text) { return text.find(lastSearch_) != std::string::npos; }, line);
    if (found == 0) {
        EngPostMessage(NoticeId(kStringSearchNotFound), kPostNotice);
        return;
    }
    list_.itemCount = IoLineCount();
    list_.PlaceCursor(line);
    Refresh();
}

bool TIOWindow::WindowAction(ListAction action, uint16_t) {
    if (action == ListAction::Find || action == ListAction::FindNext || action == ListAction::KeyF4) {
        // F4 asks for a text just as Find does; only FindNext reuses the last one.
        FindEntry(action == ListAction::FindNext);
        return true;
    }
    if (action != ListAction::ActivateLine || list_.itemCount == 0) return false;
    const IoRegisterEntry* entry = IoEntryByIndex(list_.CursorEntry());
    // A line that is no group counts as handled though nothing changes, whereas an empty list
    // leaves the action to the caller.
    if (entry == nullptr || !(entry->flags & kIoGroup)) return true;
    // The cursor's item is passed plus one, so item 0 goes in as 1.
    list_.itemCount = IoToggleLine(static_cast<std::uint32_t>(list_.CursorItem() + 1));
    Refresh();
    return true;
}

bool TIOWindow::eventFilter(QObject* watched, QEvent* event) {
    const bool onList = watched == Canvas();
    const bool onPane = pane_ != nullptr && watched == pane_->Canvas();
    // The list's canvas gets this filter before the pane is made, so events can arrive while the
    // pane is still null.
    if (pane_ == nullptr || (!onList && !onPane)) return TSubWindow::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (KeyDown(GuiVirtualKeyOf(*key), GuiShiftBits(*key))) return true;
        if (pane_->KeyDown(*key)) return true;
        // While the pane has the keyboard the list takes no characters.
        if (g_ioViewer.paneActive == 1 && TypesCharacter(*key)) return true;
        // The keys the pane does not keep work in the list.
        return TSubWindow::eventFilter(Canvas(), event);
    }
    // The pane canvas's other events are let through here, so the list's handling does not see
    // them.
    if (onPane) return false;
    // A press in the list gives it the keyboard.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        g_ioViewer.paneActive = 0;
    return TSubWindow::eventFilter(watched, event);
}

void IoInstallWindowClass() {
    // Each call makes a new window; the number passed in is ignored.
    GuiInstallWindowClass(kKindIo, [](uint16_t, const QString& title) -> TVDWindow* { return new TIOWindow(title); });
}
