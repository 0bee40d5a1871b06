#include "ioview/io_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cstring>

#include "app/core/window_layout.h"
#include "app/shell_globals.h"
#include "app/window_classes.h"
#include "gui/gui_text.h"
#include "gui/key_table.h"
#include "ioview/core/io_guarded.h"
#include "ioview/core/io_pane.h"
#include "ioview/core/io_viewer.h"
#include "ioview/io_help_popup.h"
#include "ioview/io_pane_widget.h"
#include "ioview/io_settings.h"
#include "ioview/io_splitter.h"
#include "windows/core/list_keys.h"

namespace {

enum IoCommand : std::uint16_t { kCmdShortNames = 499, kCmdLongNames = 500, kCmdShowHelp = 501, kCmdLoadFile = 502 };

// The window's client area, which lays out its parts when it changes size.
class IoBody : public QWidget {
public:
    explicit IoBody(TIOWindow* window) : window_(window) {}

protected:
    void resizeEvent(QResizeEvent*) override { window_->LayoutParts(); }

private:
    TIOWindow* window_;
};

ListKey ListKeyOf(std::uint16_t virtualKey, bool& known) {
    known = true;
    switch (virtualKey) {
        case VK_HOME: return ListKey::Home;
        case VK_PRIOR: return ListKey::PageUp;
        case VK_NEXT: return ListKey::PageDown;
        case VK_LEFT: return ListKey::Left;
        case VK_UP: return ListKey::Up;
        case VK_RIGHT: return ListKey::Right;
        case VK_DOWN: return ListKey::Down;
        case VK_INSERT: return ListKey::Insert;
        case VK_DELETE: return ListKey::Delete;
        default: break;
    }
    if (virtualKey >= VK_F1 && virtualKey <= VK_F10)
        return static_cast<ListKey>(static_cast<int>(ListKey::F1) + virtualKey - VK_F1);
    known = false;
    return ListKey::Home;
}

// The character of a key press as the list's character table reads it.
std::uint8_t CharacterOf(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) return '\r';
    if (event.key() == Qt::Key_Escape) return 0x1B;
    if ((event.modifiers() & Qt::ControlModifier) && event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)
        return static_cast<std::uint8_t>(event.key() - Qt::Key_A + 1);
    return 0;
}

}  // namespace

TIOWindow::TIOWindow(const QString& title)
    : TVDWindow(kKindIo, title), body_(new IoBody(this)), listBar_(new QScrollBar(Qt::Vertical, body_)) {
    QWidget* canvas = Canvas();
    setWidget(body_);
    canvas->setParent(body_);
    canvas->show();
    // The sub-window let go of the canvas's events with it.
    canvas->installEventFilter(this);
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
    listBar_->setRange(0, 1000);
    listBar_->setFocusPolicy(Qt::NoFocus);
    QObject::connect(listBar_, &QAbstractSlider::actionTriggered, this, [this](int action) {
        if (settingBar_) return;
        switch (action) {
            case QAbstractSlider::SliderSingleStepAdd: list_.VScroll(ScrollCode::LineDown, 0); break;
            case QAbstractSlider::SliderSingleStepSub: list_.VScroll(ScrollCode::LineUp, 0); break;
            case QAbstractSlider::SliderPageStepAdd: list_.VScroll(ScrollCode::PageDown, 0); break;
            case QAbstractSlider::SliderPageStepSub: list_.VScroll(ScrollCode::PageUp, 0); break;
            case QAbstractSlider::SliderToMinimum: list_.VScroll(ScrollCode::Top, 0); break;
            case QAbstractSlider::SliderToMaximum: list_.VScroll(ScrollCode::Bottom, 0); break;
            case QAbstractSlider::SliderMove:
                list_.VScroll(ScrollCode::ThumbTrack, static_cast<std::uint16_t>(listBar_->sliderPosition()));
                break;
            default: return;
        }
        ListMoved();
    });
    QObject::connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates, Qt::WindowStates now) {
        list_.SetActive((now & Qt::WindowActive) != 0);
        Redraw();
    });
    InstallCommands();
    std::uint32_t line = 0;
    list_.itemCount = IoLoadAndReveal(line);
    list_.PlaceCursor(line);
    g_ioViewer.helpMayClose = 0;
    g_ioViewer.paneMode = kIoShowsNothing;
}

TIOWindow::~TIOWindow() {
    // The sub-window reports its state once more as it goes.
    QObject::disconnect(this, &QMdiSubWindow::windowStateChanged, this, nullptr);
    g_ioViewer.helpMayClose = 1;
    IoKeepSettings();
    IoCloseDefinitions();
}

void TIOWindow::InstallCommands() {
    OnCommand(
        kCmdShortNames, [this] { ShowNames(false); },
        [] {
            return GuiCommandState{true, (IoViewSettings() & kIoLongNames) == 0};
        });
    OnCommand(
        kCmdLongNames, [this] { ShowNames(true); },
        [] {
            return GuiCommandState{true, (IoViewSettings() & kIoLongNames) != 0};
        });
    OnCommand(
        kCmdShowHelp, [this] { ShowHelp(); },
        [] {
            return GuiCommandState{g_ioViewer.paneMode != kIoShowsNothing && g_ioViewer.shown.helpOffset != 0, false};
        });
    OnCommand(kCmdLoadFile, [this] { LoadDefinitions(); });
}

int TIOWindow::SplitterX() const {
    const IoSplitterBounds bounds =
        IoSplitterLimits(body_->width(), QFontMetrics(QApplication::font()).averageCharWidth(),
                         style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    return IoClampSplitter(IoSplitterPosition(), bounds);
}

void TIOWindow::LayoutParts() {
    if (pane_ == nullptr) return;
    const int width = body_->width(), height = body_->height();
    const int x = SplitterX();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    pane_->SetFont(Canvas()->CellFont());
    pane_->SetColours(Layout().textColour, Layout().backColour);
    pane_->setGeometry(x + kIoSplitterWidth, 0, std::max(0, width - x - kIoSplitterWidth), height);
    splitter_->setGeometry(x, 0, kIoSplitterWidth, height);
    splitter_->update();
    listBar_->setGeometry(x - bar, 0, bar, height);
    ApplyBar();
    Canvas()->setGeometry(0, 0, std::max(0, x - (listBar_->isVisible() ? bar : 0)), height);
}

void TIOWindow::ApplyBar() {
    settingBar_ = true;
    listBar_->setVisible(list_.ScrollBarShown());
    listBar_->setValue(list_.Thumb());
    settingBar_ = false;
}

int TIOWindow::FormatRow(int row) {
    g_rowTextBuffer.fill(' ');
    g_rowAttrBuffer.fill(kLineNormal);
    const RowPaint paint = list_.PaintRow(static_cast<std::uint16_t>(row));
    if (paint.attribute == kLineNothing) return 0;
    const std::size_t n = std::min(paint.text.size(), kRowBufferBytes);
    std::memcpy(g_rowTextBuffer.data(), paint.text.data(), n);
    if (paint.attribute != kLineNormal) g_rowAttrBuffer.fill(static_cast<std::uint8_t>(paint.attribute));
    return std::max(1, static_cast<int>(n));
}

int TIOWindow::GetLineText(uint16_t row, uint32_t line, std::string& text) {
    if (line >= list_.itemCount) return -1;
    return list_.LineText(row, line, text);
}

bool TIOWindow::ScrollLineUp() {
    const bool moved = list_.ScrollLineUp();
    if (moved) ListMoved();
    return moved;
}

bool TIOWindow::ScrollLineDown() {
    const bool moved = list_.ScrollLineDown();
    if (moved) ListMoved();
    return moved;
}

void TIOWindow::FollowCursor() {
    IoShowCursorEntry(static_cast<std::uint32_t>(list_.CursorItem() + 1));
    IoKeepSettings();
    pane_->Redraw(false);
}

void TIOWindow::ListMoved() {
    list_.TakeRedraw();
    Redraw();
    ApplyBar();
    FollowCursor();
}

void TIOWindow::Refresh() {
    list_.Refresh(true);
    LayoutParts();
    ListMoved();
}

void TIOWindow::LoadDefinitions() {
    std::uint32_t line = 0;
    list_.itemCount = IoLoadAndReveal(line);
    list_.PlaceCursor(line);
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
    if (g_ioViewer.paneMode == kIoShowsNothing || g_ioViewer.shown.helpOffset == 0) return;
    const IoRegisterEntry& entry = g_ioViewer.shown;
    std::array<char, kIoTextBuffer + 1> title{};
    IoPoolString((IoViewSettings() & kIoLongNames) ? entry.titleRef : entry.nameRef, title);
    const int w = pane_->Canvas()->CellWidth(), h = pane_->Canvas()->CellHeight();
    ShowHelpPopup(GuiFromCp932(title.data()), entry.helpOffset,
                  QRect(w * entry.helpColumn, h * entry.helpRow, w * (entry.helpWidth + 1), h * (entry.helpLines + 1)));
}

void TIOWindow::ShowHelpPopup(const QString& title, std::uint32_t offset, const QRect& place) {
    const QPoint screen = pane_->Canvas()->mapToGlobal(place.topLeft());
    help_->ShowHelp(title, offset, QRect(screen, place.size()), Canvas()->CellFont());
    Canvas()->setFocus();
}

void TIOWindow::ShowEntry(std::uint32_t entry) {
    std::uint32_t line = 0;
    list_.itemCount = IoRevealEntry(entry, line);
    list_.PlaceCursor(line);
    Refresh();
}

void TIOWindow::ActivateLine(int row) {
    if (list_.itemCount == 0) return;
    const std::uint64_t viewRow = row < 0 ? list_.cursorRow : static_cast<std::uint64_t>(row);
    if (viewRow >= list_.itemCount - list_.topItem) return;
    const std::uint64_t item = list_.topItem + viewRow;
    const IoRegisterEntry* entry = IoEntryByIndex(IoEntryOfLine(item));
    if (entry == nullptr || !(entry->flags & kIoGroup)) return;
    list_.itemCount = IoToggleLine(static_cast<std::uint32_t>(item + 1));
    Refresh();
}

void TIOWindow::ForwardKeyDown(const QKeyEvent& event) {
    const std::uint16_t virtualKey = GuiVirtualKeyOf(event);
    const std::uint16_t shift = GuiShiftBits(event);
    bool known = false;
    const ListKey key = ListKeyOf(virtualKey, known);
    ListAction action = known ? ListKeyAction(key, shift) : ListAction::None;
    if (!known) {
        const std::uint8_t character = CharacterOf(event);
        if (character == 0) return;
        action = ListCharAction(character, list_.ctrlQPending);
        list_.ctrlQPending = false;
    }
    switch (action) {
        case ListAction::ActivateLine: ActivateLine(-1); return;
        case ListAction::CopyPage: CopyPage(); return;
        case ListAction::ContextMenu: RightButtonDown(0, 0); return;
        case ListAction::CtrlQ: list_.ctrlQPending = true; return;
        default: break;
    }
    if (list_.Perform(action)) ListMoved();
}

bool TIOWindow::eventFilter(QObject* watched, QEvent* event) {
    const bool onList = watched == Canvas();
    const bool onPane = pane_ != nullptr && watched == pane_->Canvas();
    if (pane_ == nullptr) return TVDWindow::eventFilter(watched, event);
    if (!onList && !onPane) return TVDWindow::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (KeyDown(GuiVirtualKeyOf(*key), GuiShiftBits(*key))) return true;
            if (!pane_->KeyDown(*key)) ForwardKeyDown(*key);
            return true;
        }
        case QEvent::MouseButtonPress:
            if (onList && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                g_ioViewer.paneActive = 0;
                const int row =
                    static_cast<int>(static_cast<QMouseEvent*>(event)->position().y()) / Canvas()->CellHeight();
                if (list_.itemCount > list_.topItem && row >= 0) {
                    list_.MoveCursorToRow(
                        static_cast<std::uint16_t>(std::min<std::uint64_t>(row, list_.itemCount - list_.topItem - 1)));
                    ListMoved();
                }
            }
            break;
        case QEvent::MouseButtonDblClick:
            if (onList) {
                const int row =
                    static_cast<int>(static_cast<QMouseEvent*>(event)->position().y()) / Canvas()->CellHeight();
                ActivateLine(row);
                return true;
            }
            break;
        case QEvent::Resize:
            if (onList) {
                list_.Resize(static_cast<std::uint16_t>(Canvas()->height() / Canvas()->CellHeight()),
                             static_cast<std::uint16_t>(Canvas()->Columns()));
                list_.Refresh(true);
                ApplyBar();
            }
            break;
        default: break;
    }
    return onList ? TVDWindow::eventFilter(watched, event) : false;
}

void IoInstallWindowClass() {
    GuiInstallWindowClass(kKindIo, [](uint16_t, const QString& title) -> TVDWindow* { return new TIOWindow(title); });
}
