/*
 * Runs a list model inside an MDI window. Keys become actions that are offered to the subclass,
 * then to the model, and last to the host or the shell. The model records what has to be redrawn,
 * and PaintPending takes that record and draws it, so calls that change the model are followed by
 * it. SyncGrid keeps the model's rows and columns equal to the window's. Text and attributes of a
 * row pass through global row buffers, which hold one row at a time. The scroll bar only reports
 * and shows positions; the model does the scrolling.
 */
#include "windows/sub_window.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <cstring>
#include <optional>

#include "app/cell_colours.h"
#include "app/shell_globals.h"
#include "app/window_bridge.h"
#include "engine/messages.h"
#include "engine/run_state.h"
#include "gui/key_table.h"

namespace {

bool Stopped() { return g_targetRunState == kRunStopped; }

// The low byte is red, then green, then blue: 0xFF8040 gives red 64, green 128, blue 255.
QColor ColourOf(uint32_t colourRef) {
    return QColor(static_cast<int>(colourRef & 0xFF), static_cast<int>((colourRef >> 8) & 0xFF),
                  static_cast<int>((colourRef >> 16) & 0xFF));
}

// The cell attribute of a line attribute: the cursor line inverted, a
// highlighted line in the mark colour.
uint8_t CellAttributeOf(uint16_t attribute) {
    if (attribute == kLineCursor) return kAttributeCursorLine;
    if (attribute == kLineNormal) return kLineNormal;
    return kAttributeMark;
}

// Keys without an entry give no value and are then tried as characters.
std::optional<ListKey> ListKeyOf(int key) {
    switch (key) {
        case Qt::Key_Home: return ListKey::Home;
        case Qt::Key_Clear: return ListKey::Clear;
        case Qt::Key_PageUp: return ListKey::PageUp;
        case Qt::Key_PageDown: return ListKey::PageDown;
        case Qt::Key_Left: return ListKey::Left;
        case Qt::Key_Up: return ListKey::Up;
        case Qt::Key_Right: return ListKey::Right;
        case Qt::Key_Down: return ListKey::Down;
        case Qt::Key_Insert: return ListKey::Insert;
        case Qt::Key_Delete: return ListKey::Delete;
        default: break;
    }
    // Counts on F1 to F10 being consecutive in both enumerations: F3 is two past F1 in each.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F10)
        return static_cast<ListKey>(static_cast<int>(ListKey::F1) + key - Qt::Key_F1);
    return std::nullopt;
}

// The character a key event types, as the window system gives it: control
// letters as their codes, Enter, Esc and Tab as theirs; 0 for none.
uint8_t CharacterOf(const QKeyEvent& event) {
    const int key = event.key();
    const Qt::KeyboardModifiers mods = event.modifiers();
    // Ctrl+Q gives 81 - 65 + 1 = 17. Ctrl with Alt is left out, as some keyboards type ordinary
    // characters that way.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<uint8_t>(key - Qt::Key_A + 1);
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return '\r';
        case Qt::Key_Escape: return 0x1B;
        case Qt::Key_Tab: return '\t';
        default: break;
    }
    const QString text = event.text();
    // Only a single printable ASCII character counts; longer input or other scripts give 0.
    if (text.size() == 1 && text[0].unicode() >= 0x20 && text[0].unicode() < 0x7F)
        return static_cast<uint8_t>(text[0].unicode());
    return 0;
}

}  // namespace

// Builds the widgets and connects them. View() belongs to the subclass, which doesn't exist yet,
// so it may be called from the handlers but not from the constructor itself.
TSubWindow::TSubWindow(uint16_t kind, const QString& title, WindowHost& host)
    : TVDWindow(kind, title), host_(host), scrollBar_(new QScrollBar(Qt::Vertical)) {
    // The cells and the bar side by side; taking the cells into the holder
    // drops the base's watch on them, which is set again.
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    setWidget(holder);
    row->addWidget(Canvas(), 1);
    row->addWidget(scrollBar_);
    Canvas()->installEventFilter(this);
    Canvas()->setFocusPolicy(Qt::StrongFocus);
    holder->setFocusProxy(Canvas());
    // The thumb moves on a fixed scale of 0 to 1000, however long the list is. With both steps at
    // 0, Qt doesn't shift the thumb on a click; SyncScrollBar places it after the model has
    // scrolled.
    scrollBar_->setRange(0, 1000);
    scrollBar_->setPageStep(0);
    scrollBar_->setSingleStep(0);
    scrollBar_->setTracking(false);
    scrollBar_->setFocusPolicy(Qt::NoFocus);
    scrollBar_->hide();
    QObject::connect(scrollBar_, &QAbstractSlider::actionTriggered, this, [this](int action) {
        ScrollCode code;
        switch (action) {
            case QAbstractSlider::SliderSingleStepSub: code = ScrollCode::LineUp; break;
            case QAbstractSlider::SliderSingleStepAdd: code = ScrollCode::LineDown; break;
            case QAbstractSlider::SliderPageStepSub: code = ScrollCode::PageUp; break;
            case QAbstractSlider::SliderPageStepAdd: code = ScrollCode::PageDown; break;
            case QAbstractSlider::SliderToMinimum: code = ScrollCode::Top; break;
            case QAbstractSlider::SliderToMaximum: code = ScrollCode::Bottom; break;
            default: return;  // the thumb dragged: nothing moves until it is let go
        }
        View().VScroll(code, 0);
        PaintPending();
    });
    // Without tracking, the bar's value lags behind during a drag, so the slider's own position is
    // read on release.
    QObject::connect(scrollBar_, &QAbstractSlider::sliderReleased, this, [this] {
        View().VScroll(ScrollCode::ThumbPosition, static_cast<uint16_t>(scrollBar_->sliderPosition()));
        PaintPending();
    });
    QObject::connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates, Qt::WindowStates now) {
        ListView& view = View();
        // Set before the early return below, because a window can be minimised or restored without
        // its activity changing.
        view.iconic = (now & Qt::WindowMinimized) != 0;
        const bool active = (now & Qt::WindowActive) != 0;
        if (active == view.active) return;
        // The subclass gets its turn before the model becomes active; an inspect window closes the
        // newer ones here.
        if (active) Activating();
        view.SetActive(active);
        PaintPending();
    });
    AddCommonCommands();
}

TSubWindow::~TSubWindow() {
    // The model went with the subclass: nothing may reach it from here on.
    QObject::disconnect(this, nullptr, this, nullptr);
    // The bar is a child widget and outlives this body, so its handlers, which call View(), must
    // be cut off now.
    QObject::disconnect(scrollBar_, nullptr, this, nullptr);
}

// The grid comes first, so that the model reads as many lines as the window can show.
void TSubWindow::Refresh() {
    SyncGrid();
    View().Refresh(true);
    PaintPending();
}

void TSubWindow::SyncGrid() {
    ListView& view = View();
    if (view.rows == Rows() && view.columns == Columns()) return;
    view.Resize(static_cast<uint16_t>(Rows()), static_cast<uint16_t>(Columns()));
}

// Draws what the model has recorded since the last call: either the whole window, or a scroll and
// single rows. With nothing recorded, just the scroll bar is brought up to date.
void TSubWindow::PaintPending() {
    SyncGrid();
    ListView& view = View();
    const ListRedraw redraw = view.TakeRedraw();
    if (redraw.all) {
        PaintAll();
    } else {
        // The scroll has to come before the rows; the other way round it would move rows that were
        // just drawn. Header rows stay in place.
        if (redraw.scroll != 0) Canvas()->ScrollRows(view.headerRows, view.rows, -redraw.scroll);
        for (const uint16_t row : redraw.rows) PaintRowCells(row);
    }
    SyncScrollBar();
}

void TSubWindow::PaintAll() {
    if (isMinimized()) return;
    SyncGrid();
    View().cursorLineRow = 0;
    Canvas()->Clear(ColourOf(Layout().backColour));
    for (int row = 0; row < Rows(); ++row) PaintRowCells(row);
    // Everything is on screen now, so the redraw still pending is taken and thrown away; otherwise
    // the next PaintPending would draw it again.
    View().TakeRedraw();
    SyncScrollBar();
}

// Setting the slider can't come back as a scroll, since plain slider moves are ignored by the
// action handler.
void TSubWindow::SyncScrollBar() {
    const ListView& view = View();
    scrollBar_->setVisible(view.ScrollBarShown());
    scrollBar_->setSliderPosition(view.Thumb());
}

// Lays one row out in the global buffers and returns the length of its text. The next row
// overwrites them, so they must be used before that. A row with nothing to show leaves blanks and
// returns 0.
int TSubWindow::FillRowBuffers(const RowPaint& paint) {
    g_rowTextBuffer.fill(' ');
    g_rowAttrBuffer.fill(kLineNormal);
    if (paint.attribute == kLineNothing) return 0;
    // Text that is too long is cut one short of the buffer, whose last byte stays a blank.
    const std::size_t length = std::min(paint.text.size(), kRowBufferBytes - 1);
    std::memcpy(g_rowTextBuffer.data(), paint.text.data(), length);
    const auto columns = static_cast<std::size_t>(std::clamp(Columns(), 0, static_cast<int>(kRowBufferBytes)));
    // The attribute reaches the window's edge even if the text doesn't: 20 characters in 80
    // columns colour 80 cells, so the cursor line is a full bar.
    std::fill_n(g_rowAttrBuffer.begin(), std::max(columns, length), CellAttributeOf(paint.attribute));
    // The memory window inverts its cursor cell instead of the line.
    if (paint.cellWidth > 0 && paint.cellColumn < kRowBufferBytes)
        std::fill_n(g_rowAttrBuffer.begin() + paint.cellColumn,
                    std::min<std::size_t>(paint.cellWidth, kRowBufferBytes - paint.cellColumn), kAttributeCursorLine);
    return static_cast<int>(length);
}

int TSubWindow::FormatRow(int row) {
    if (row < 0 || row >= Rows()) return 0;
    // A pass over the rows begins at row 0, so one check there brings the model to the current
    // size before it is asked for text.
    if (row == 0) SyncGrid();
    return FillRowBuffers(View().PaintRow(static_cast<uint16_t>(row)));
}

void TSubWindow::PaintRowCells(int row) {
    // While a drag selection is under way, rows are neither fetched nor drawn.
    if (isMinimized() || row < 0 || row >= Rows() || Dragging()) return;
    const RowPaint paint = View().PaintRow(static_cast<uint16_t>(row));
    FillRowBuffers(paint);
    PaintCells(row, nullptr, nullptr, 0, Columns(), false);
    if (paint.markText.empty()) return;
    // The found text again, in the complements of the colours swapped.
    const WindowLayout& record = Layout();
    // The mark is cut at the right edge: 10 characters from column 75 of 80 draw 5. A mark that
    // starts beyond the edge gives a width of 0 or less and isn't drawn.
    const int width = std::min(static_cast<int>(paint.markText.size()), Columns() - paint.markColumn);
    if (width > 0)
        Canvas()->DrawRun(paint.markColumn, row, width, paint.markText, kAttributeInverse,
                          ColourOf(~record.backColour & 0xFFFFFFu), ColourOf(~record.textColour & 0xFFFFFFu));
}

// Turns the model's attribute into the return value, with -1 for a line that has nothing to show.
int TSubWindow::GetLineText(uint16_t row, uint32_t line, std::string& text) {
    const uint16_t attribute = View().LineText(row, line, text);
    return attribute == kLineNothing ? -1 : attribute;
}

bool TSubWindow::ScrollLineUp() {
    const bool moved = View().ScrollLineUp();
    PaintPending();
    return moved;
}

bool TSubWindow::ScrollLineDown() {
    const bool moved = View().ScrollLineDown();
    PaintPending();
    return moved;
}

void TSubWindow::EndSelection() {
    View().EndSelection();
    PaintPending();
}

int TSubWindow::MinClientHeight() const { return View().MinClientRows() * Canvas()->CellHeight(); }

// The mode is in the low byte of the word. A button that is merely pressed doesn't count as
// dragging.
bool TSubWindow::Dragging() const {
    const uint16_t mode = SelectionModeWord() & 0xFF;
    return mode == kSelectInside || mode == kSelectBelow || mode == kSelectAbove;
}

// Tries the subclass, then the model, then the common actions below, and stops at the first that
// takes the action. So an inspect window's F5 switches its radix, while a window that doesn't
// claim F5 runs command 3. False means that nobody wanted the action.
bool TSubWindow::Act(ListAction action, uint16_t shift) {
    if (action == ListAction::None) return false;
    if (WindowAction(action, shift)) return true;
    ListView& view = View();
    if (view.Perform(action)) {
        PaintPending();
        return true;
    }
    switch (action) {
        case ListAction::ActivateCodeWindow: host_.ActivateCodeWindow(); return true;
        case ListAction::CopyPage: CopyPage(); return true;
        case ListAction::KeyF1: GuiToggleZoom(); return true;
        case ListAction::KeyF2: GuiCycleWindow((shift & kListCtrl) != 0); return true;
        case ListAction::NextKind: GuiCycleWindow(false); return true;
        case ListAction::PreviousKind: GuiCycleWindow(true); return true;
        case ListAction::KeyF4: FindText((shift & kListCtrl) != 0); return true;
        case ListAction::Find: FindText(false); return true;
        case ListAction::FindNext: FindText(true); return true;
        case ListAction::KeyF5: host_.RunCommand(3); return true;
        case ListAction::KeyF8: host_.RunCommand(2); return true;
        case ListAction::KeyF10: host_.RunCommand(1); return true;
        case ListAction::Stop: host_.RunCommand(4); return true;
        case ListAction::ContextMenu:
            // The keyboard has no pointer position, so one is made up near the cursor row. With 60
            // columns, cells of 8 by 16 and cursor row 2, it is (168, 48).
            RightButtonDown((Columns() / 3 + 1) * Canvas()->CellWidth(), (view.cursorRow + 1) * Canvas()->CellHeight());
            return true;
        // 0xFFFF marks a call from the keyboard, for which the row isn't worked out from y and the
        // cursor stays.
        case ListAction::ActivateLine: ActivateLine(0xFFFF, 0); return true;
        default: return false;
    }
}

// Activates the cursor's line, first moving the cursor if the pointer is on a row other than the
// one last pressed. After a normal double click that row is the same, because the first release
// has already moved the cursor.
void TSubWindow::ActivateLine(uint16_t keys, int y) {
    const int row = y / Canvas()->CellHeight();
    if (keys != 0xFFFF && row != pressedRow_) {
        // A press and a release at the point move the cursor there.
        pressedRow_ = row;
        // A point on the header or below the last row doesn't move the cursor; the line it stands
        // on is activated.
        if (row >= View().headerRows && row < Rows()) {
            View().MoveCursorToRow(static_cast<uint16_t>(row));
            PaintPending();
        }
    }
    pressedRow_ = -1;
    WindowAction(ListAction::ActivateLine, 0);
}

void TSubWindow::FindText(bool next) {
    ListView& view = View();
    // Searching on asks for no text: the model goes on with the last one.
    if (next) {
        view.Find({}, true);
    } else {
        if (!EngCheckNotRunning()) return;
        // The hook that asks for the text may be unset. That, a cancelled question and an empty
        // text all end the search without a change.
        const std::optional<std::string> text = g_askSearchText ? g_askSearchText(*this) : std::nullopt;
        if (!text || text->empty()) return;
        view.Find(*text, false);
    }
    PaintPending();
}

void TSubWindow::AddCommonCommands() {
    constexpr uint16_t kCmdFind = 482, kCmdFindNext = 483;
    OnCommand(
        kCmdFind, [this] { FindText(false); },
        [] {
            return GuiCommandState{Stopped(), false};
        });
    // The last text is kept by the ListView class, not by one window, so it needs no window to
    // test it.
    OnCommand(
        kCmdFindNext, [this] { FindText(true); },
        [] {
            return GuiCommandState{Stopped() && !ListView::LastSearchText().empty(), false};
        });
}

// Wraps a list command for the base class. What run returns is dropped, and pending rows are
// painted after it in any case. A missing enabled function means enabled, a missing checked
// function means unchecked.
void TSubWindow::OnListCommand(uint16_t id, std::function<bool()> run, std::function<bool()> enabled,
                               std::function<bool()> checked) {
    OnCommand(
        id,
        [this, run = std::move(run)] {
            run();
            PaintPending();
        },
        [enabled = std::move(enabled), checked = std::move(checked)] {
            return GuiCommandState{enabled ? enabled() : true, checked ? checked() : false};
        });
}

void TSubWindow::KeyPressed(const QKeyEvent& event) {
    if (Dragging()) return;
    const uint16_t shift = GuiShiftBits(event);
    // Ctrl with Alt is neither a list key nor a character here.
    if (shift == (kListCtrl | kListAlt)) return;
    if (const std::optional<ListKey> key = ListKeyOf(event.key())) {
        Act(ListKeyAction(*key, shift), shift);
        return;
    }
    const uint8_t character = CharacterOf(event);
    if (character == 0) return;
    ListView& view = View();
    // The Ctrl+Q state is copied and cleared before the character is handled, so it holds for one
    // character, and a new prefix set while handling it isn't wiped out.
    const bool afterCtrlQ = view.ctrlQPending;
    view.ctrlQPending = false;
    // The subclass may claim a character before it gets its general meaning, as the memory and
    // inspect windows do with their letters.
    if (WindowCharacter(character)) return;
    Act(ListCharAction(character, afterCtrlQ), shift);
}

bool TSubWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != Canvas()) return TVDWindow::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // The base class sees the key first, and what it doesn't take becomes a list key. The
            // event ends here either way, so the canvas does nothing of its own with it.
            if (!KeyDown(GuiVirtualKeyOf(*key), GuiShiftBits(*key))) KeyPressed(*key);
            return true;
        }
        case QEvent::MouseButtonPress: {
            // The base class goes first, because the selection mode tested below is the one in
            // force after it has handled the press.
            const bool taken = TVDWindow::eventFilter(watched, event);
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && (SelectionModeWord() & 0xFF) == kSelectPressed)
                pressedRow_ = static_cast<int>(mouse->position().y()) / Canvas()->CellHeight();
            return taken;
        }
        case QEvent::MouseButtonRelease: {
            // The mode is tested before the base class gets the release, which may change it.
            // After a drag the mode is a different one, and the cursor stays where it was.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // A press without a drag moves the cursor to its row.
            if (mouse->button() == Qt::LeftButton && (SelectionModeWord() & 0xFF) == kSelectPressed &&
                pressedRow_ >= View().headerRows && pressedRow_ < Rows()) {
                View().MoveCursorToRow(static_cast<uint16_t>(pressedRow_));
                PaintPending();
            }
            return TVDWindow::eventFilter(watched, event);
        }
        case QEvent::MouseButtonDblClick: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                // Any value other than 0xFFFF tells ActivateLine that y is a real pointer
                // position.
                ActivateLine(0, static_cast<int>(mouse->position().y()));
                return true;
            }
            break;
        }
        case QEvent::Resize: {
            const bool taken = TVDWindow::eventFilter(watched, event);
            SyncGrid();
            PaintPending();
            return taken;
        }
        default: break;
    }
    return TVDWindow::eventFilter(watched, event);
}

TSubWindow* GuiListWindow(uint16_t kind) {
    // The bound protects the array. An empty slot or a window that isn't a list window, such as
    // the code window, gives null.
    return kind < kChildKinds ? dynamic_cast<TSubWindow*>(g_windowsByKind[kind]) : nullptr;
}

void GuiRefreshSubWindows() {
    // The frame makes its windows at the first paint, so before that there is nothing to refresh.
    if (!g_firstPaintDone) return;
    // The history window (8) and the inspect windows (9) are not in this list. Minimised windows
    // are passed over.
    for (const uint16_t kind : {0, 1, 2, 3, 4, 5, 6, 10}) {
        TSubWindow* window = GuiListWindow(kind);
        if (window && !window->isMinimized()) window->Refresh();
    }
}
