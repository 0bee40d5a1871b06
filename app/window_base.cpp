/*
 * Runs a grid of text cells in an MDI child window from the layout record of its kind. Canvas
 * events arrive through eventFilter, which passes keys to KeyDown and the mouse to the selection
 * handlers; moves and resizes of the window reach SavePlacement, where placing_ keeps the code's
 * own moves out of the record. Drawing calls FormatRow before PaintCells, because the row text
 * passes through shared buffers. A selection goes from LeftButtonDown through StepSelection and
 * TrackSelection to FinishSelection, and g_selection holds it for all windows.
 */
#include "app/window_base.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <algorithm>
#include <vector>

#include "app/cell_colours.h"
#include "app/core/face_name.h"
#include "app/core/placement.h"
#include "app/core/project_file.h"
#include "app/shell_globals.h"
#include "engine/messages.h"
#include "engine/request.h"
#include "gui/clipboard.h"
#include "gui/gui_text.h"
#include "gui/key_table.h"
#include "platform/cp932.h"

TVDWindow* g_mouseWindow = nullptr;
SelectionState g_selection;

namespace {

constexpr char kCellFace[] = "IPAGothic";
constexpr int kDefaultFontPixels = 16;
constexpr uint16_t kHintCtrlAlt = 14;
// The merged menu bar's sixth popup is the active window's own; a maximised
// child adds no popup in front of it here.
constexpr qsizetype kOwnPopup = 5;

// Ctrl+Alt and a key: the window it activates, -1 for none.
int KindOfWindowKey(uint16_t key) {
    switch (key) {
        case '0':
        case VK_F1: return kKindCode;
        case '1': return kKindCode1;
        case 'C':
        case VK_F1 + 1: return kKindCommand;
        case 'W':
        case VK_F1 + 2: return kKindWatch;
        case 'M':
        case VK_F1 + 3: return kKindMemory;
        case 'R':
        case VK_F1 + 4: return kKindRegister;
        case 'S':
        case VK_F1 + 5: return kKindStack;
        case 'L':
        case VK_F1 + 6: return kKindLocal;
        case 'T':
        case VK_F1 + 7: return kKindBacktrace;
        case 'B':
        case VK_F1 + 8: return kKindBreak;
        case 'E':
        case VK_F10: return kKindMemo;
        case 'H': return kKindHistory;
        default: return -1;
    }
}

// The start of the character that holds byte `i` of a code page 932 text.
int CharStart(const char* text, int length, int i) {
    // Walks from the first byte because a trail byte cannot be told from a lead byte or ASCII on
    // its own. With a double-byte character at 0 and 1, i = 1 gives 0.
    int start = 0;
    for (int k = 0; k < length && k <= i;) {
        start = k;
        k += Cp932IsLeadByte(static_cast<uint8_t>(text[k])) && k + 1 < length ? 2 : 1;
    }
    return start;
}

int CharEnd(const char* text, int length, int i) {
    // The text must not be empty, as text[start] is read without a check.
    const int start = CharStart(text, length, i);
    return start + (Cp932IsLeadByte(static_cast<uint8_t>(text[start])) && start + 1 < length ? 2 : 1);
}

}  // namespace

WindowState GuiWindowState(const QWidget& w) {
    // A Qt window can be minimised and maximised at once; it then counts as minimised.
    if (w.isMinimized()) return WindowState::kMinimised;
    if (w.isMaximized()) return WindowState::kMaximised;
    return WindowState::kNormal;
}

// Right and bottom are exclusive, unlike QRect::right(): x 10 and width 100 give 110, not 109.
LayoutRect GuiLayoutRect(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

TVDWindow::TVDWindow(uint16_t kind, const QString& title) : kind_(kind), canvas_(new GuiCellCanvas) {
    setWidget(canvas_);
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Input goes to the canvas, so a filter catches it here. Tracking also delivers moves without
    // a button, which lets MouseMove notice a release that it was never told of.
    canvas_->installEventFilter(this);
    canvas_->setMouseTracking(true);
}

TVDWindow::~TVDWindow() {
    if (g_mouseWindow == this) g_mouseWindow = nullptr;
    if (kind_ < kChildKinds && g_windowsByKind[kind_] == this) g_windowsByKind[kind_] = nullptr;
}

WindowLayout& TVDWindow::Layout() const { return g_layout[kind_]; }

void TVDWindow::ApplyLayout(int mode) {
    const WindowLayout& record = Layout();
    // The calls below can raise move, resize and state events; without placing_, SavePlacement
    // would write those intermediate placements into the record being applied.
    placing_ = true;
    if (mode == 0) {
        if (kind_ != kKindInspect) {
            setGeometry(record.rect.left, record.rect.top, record.rect.Width(), record.rect.Height());
            if (record.show == kShowMinimised)
                showMinimized();
            else if (record.show == kShowMaximised)
                showMaximized();
            else
                show();
        } else {
            show();
        }
        laidOut_ = true;
    } else if (mode == 1) {
        // The active child may be another window. Beyond restoring it, mode 1 changes only whether
        // this window is minimised.
        if (QMdiSubWindow* active = mdiArea() ? mdiArea()->activeSubWindow() : nullptr)
            if (active->isMaximized()) active->showNormal();
        if (record.show == kShowMinimised && !isMinimized()) showMinimized();
        if (record.show != kShowMinimised && isMinimized()) showNormal();
    } else if (!isMinimized()) {
        raise();
        if (record.show == kShowMaximised) {
            showMaximized();
        } else if (!g_layout.resizeMode) {
            setGeometry(record.rect.left, record.rect.top, record.rect.Width(), record.rect.Height());
        }
    }
    placing_ = false;
    // Order matters: the grid follows from the font's cell size, and the redraw from the grid.
    BuildFont();
    RecomputeGrid();
    Redraw();
}

void TVDWindow::BuildFont() {
    const WindowLayout& record = Layout();
    const QStringList families = QFontDatabase::families();
    std::vector<std::string> installed;
    for (const QString& f : families) installed.push_back(f.toStdString());
    const std::string face = AppCellFace(LayoutFaceName(record), installed, kCellFace);
    QFont font(QString::fromStdString(face));
    // SetFont stores the height as a negative number, so the sign is dropped: -20 gives 20 pixels,
    // and 0 the default.
    font.setPixelSize(record.fontHeight ? std::abs(record.fontHeight) : kDefaultFontPixels);
    if (record.fontWeight > 0) font.setWeight(static_cast<QFont::Weight>(std::clamp(record.fontWeight, 100, 900)));
    font.setItalic(record.italic != 0);
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
    font.setKerning(false);
    canvas_->SetCellFont(font);
}

void TVDWindow::SetFont(const QFont& font) {
    WindowLayout& record = Layout();
    // pixelSize() is -1 for a font set in points, and its metrics' height serves instead. The
    // record must be complete before BuildFont, which reads the font back from it.
    record.fontHeight = -std::max(1, font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height());
    record.fontWidth = QFontMetrics(font).averageCharWidth();
    record.fontWeight = font.weight();
    record.italic = font.italic() ? 1 : 0;
    LayoutSetFaceName(record, GuiToCp932(font.family()));
    BuildFont();
    RecomputeGrid();
    Redraw();
}

void TVDWindow::RecomputeGrid() {
    if (isMinimized()) return;
    const int width = canvas_->width(), height = canvas_->height();
    // Columns round up, so a cut-off one is still painted; rows round down to whole ones. A canvas
    // of 85 by 50 pixels with cells of 8 by 16 has 11 columns and 3 rows.
    const int columns = std::min(kMaxColumns, (width + canvas_->CellWidth() - 1) / canvas_->CellWidth());
    const int rows = height / canvas_->CellHeight();
    if (columns == columns_ && rows == rows_) return;
    columns_ = columns;
    rows_ = rows;
    Resize();
}

void TVDWindow::SavePlacement() {
    // A hidden window (the history window on this board) keeps its record as read.
    if (!laidOut_ || placing_ || isHidden() || mdiArea() == nullptr) return;
    const std::optional<LayoutRect> move =
        AppRecordPlacement(Layout(), GuiWindowState(*this), GuiLayoutRect(geometry()), g_layout[kKindClient].rect,
                           kind_ == kKindInspect, g_layout.resizeMode);
    if (move) {
        // setGeometry brings moveEvent and resizeEvent back here; placing_ ends that recursion.
        placing_ = true;
        setGeometry(move->left, move->top, move->Width(), move->Height());
        placing_ = false;
        Redraw();
    }
}

void TVDWindow::Redraw() {
    if (isMinimized()) return;
    const GuiCellCanvas::Batch batch(*canvas_);
    canvas_->Clear(GuiColour(Layout().backColour));
    for (int row = 0; row < rows_; ++row) {
        const int length = FormatRow(row);
        // Paint before the next FormatRow, which refills the same buffers. A row without text
        // keeps the cleared background.
        if (length > 0) PaintCells(row, nullptr, nullptr, 0, columns_, false);
    }
}

void TVDWindow::PaintCells(int row, const char* text, const uint8_t* attributes, int first, int end, bool selected) {
    if (text == nullptr) text = g_rowTextBuffer.data();
    if (attributes == nullptr) attributes = g_rowAttrBuffer.data();
    end = std::min<int>(end, kRowBufferBytes);
    const WindowLayout& record = Layout();
    // Neighbouring cells of equal attribute form one run: 7 7 7 2 2 is drawn as cells 0 to 2 and 3
    // to 4. DrawRun gets the run's full width besides the shortened text, so the blanks are
    // covered too.
    for (int start = first; start < end;) {
        int stop = start + 1;
        while (stop < end && attributes[stop] == attributes[start]) ++stop;
        // A run's characters end at the first NUL and lose their trailing blanks.
        int length = 0;
        while (start + length < stop && text[start + length] != '\0') ++length;
        while (length > 0 && text[start + length - 1] == ' ') --length;
        const CellColours colours = CellColoursOf(record, attributes[start], selected);
        canvas_->DrawRun(start, row, stop - start, std::string_view(text + start, static_cast<std::size_t>(length)),
                         attributes[start], GuiColour(colours.text), GuiColour(colours.background));
        start = stop;
    }
    if (!selected && end > kBreakRuleColumn && attributes[kBreakRuleColumn] == kAttributeBreakRow)
        canvas_->DrawRowRule(row, first, end, GuiColour(record.textColour));
}

int TVDWindow::GetLineText(uint16_t, uint32_t, std::string& text) {
    // The error word is the message number plus one, which leaves 0 for no error.
    const uint16_t error = g_engineKeyInput.errorWord;
    text = error ? EngLoadMessage(static_cast<MessageId>(error - 1)) : "";
    return 7;
}

int TVDWindow::FormatRow(int) { return 0; }

bool TVDWindow::ScrollLineUp() {
    // With no lines of its own to move, the base reports false, and that ends a selection's growth
    // at the window's edge.
    if (rows_ > 2) Redraw();
    return false;
}

bool TVDWindow::ScrollLineDown() {
    if (rows_ > 2) Redraw();
    return false;
}

int TVDWindow::CharClass(uint8_t c) const {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') return 1;
    if (c == ' ') return 2;
    return 3;
}

bool TVDWindow::KeyDown(uint16_t virtualKey, uint16_t shift) {
    // A key lifts the guard set by Activated, so a press right after it counts.
    selectionMode_ &= static_cast<uint16_t>(~kSelectActivated);
    shiftState_ = shift;
    // Shift is part of the mask, so Ctrl+Alt+Shift does not match. With Ctrl+Alt the key is
    // consumed even when it names no window.
    if ((shift & (kShiftCtrl | kShiftAlt | kShiftShift)) == (kShiftCtrl | kShiftAlt)) {
        GuiActivateWindow(KindOfWindowKey(virtualKey));
        g_keyHintCode = kHintCtrlAlt | kHintChanged;
        return true;
    }
    if (shift & kShiftCtrl) {
        if (virtualKey == VK_TAB) {
            if (mdiArea()) mdiArea()->activateNextSubWindow();
        } else if (virtualKey >= VK_0 && virtualKey <= VK_0 + 3) {
            GuiReadProject(static_cast<uint16_t>(virtualKey - VK_0 + 0x100));
        } else {
            return false;
        }
        // The subclasses ignore the key's character.
        shiftState_ = kShiftCtrl | kShiftAlt;
        return true;
    }
    return false;
}

void TVDWindow::Activated() {
    // The first paint creates the windows in their z-order already.
    if (kind_ != kKindInspect && g_firstPaintDone) {
        WindowLayout& mine = Layout();
        const uint8_t old = mine.zOrder;
        // Closes the gap this window leaves before it goes on top: if its order was 3, orders 4
        // and 5 become 3 and 4, while lower ones stay.
        for (int k = 0; k < kChildKinds; ++k)
            if (g_layout[k].zOrder > old) --g_layout[k].zOrder;
        mine.zOrder = kTopZOrder;
    }
    g_activeKind = kind_;
    g_keyHintCode = static_cast<uint16_t>((kind_ > kKindIo ? 11 : kind_) | kHintChanged);
    // Starts the guard ticks in which LeftButtonDown ignores a press, so the click that activates
    // a window does not also begin a selection.
    selectionMode_ = kSelectActivated;
    activationTick_ = g_tickCount;
    SavePlacement();
}

bool TVDWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != canvas_) return QMdiSubWindow::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (KeyDown(GuiVirtualKeyOf(*key), GuiShiftBits(*key))) return true;
            break;
        }
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                LeftButtonDown(mouse->position().toPoint().x(), mouse->position().toPoint().y());
                return true;
            }
            if (mouse->button() == Qt::RightButton) {
                RightButtonDown(mouse->position().toPoint().x(), mouse->position().toPoint().y());
                return true;
            }
            break;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            MouseMove(mouse->position().toPoint().x(), mouse->position().toPoint().y(),
                      (mouse->buttons() & Qt::LeftButton) != 0);
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                LeftButtonUp();
                return true;
            }
            break;
        case QEvent::Resize: RecomputeGrid(); break;
        default: break;
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

void TVDWindow::closeEvent(QCloseEvent* event) {
    // The close box only minimises; the windows live as long as the frame.
    if (kind_ == kKindInspect) {
        QMdiSubWindow::closeEvent(event);
        return;
    }
    event->ignore();
    showMinimized();
}

void TVDWindow::moveEvent(QMoveEvent* event) {
    QMdiSubWindow::moveEvent(event);
    SavePlacement();
}

void TVDWindow::resizeEvent(QResizeEvent* event) {
    QMdiSubWindow::resizeEvent(event);
    SavePlacement();
    RecomputeGrid();
}

void TVDWindow::changeEvent(QEvent* event) {
    QMdiSubWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) SavePlacement();
}

// Mouse selection. A press counts once the activation's guard ticks have
// passed; held for its ticks (or moved) it starts selecting.
void TVDWindow::LeftButtonDown(int x, int y) {
    if ((selectionMode_ & kSelectActivated) && g_tickCount - activationTick_ <= kActivationGuardTicks) {
        selectionMode_ = kSelectIdle;
        return;
    }
    const int column = x / canvas_->CellWidth(), row = y / canvas_->CellHeight();
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_) {
        selectionMode_ = kSelectIdle;
        return;
    }
    pressColumn_ = column;
    pressRow_ = row;
    g_mouseWindow = this;
    selectionMode_ = kSelectPressed;
    // The field now holds the time of the press, from which StepSelection measures the hold.
    activationTick_ = g_tickCount;
}

void TVDWindow::RightButtonDown(int x, int y) {
    if (mdiArea() && mdiArea()->activeSubWindow() != this) {
        GuiActivateWindow(kind_);
        return;
    }
    if (g_tickCount - g_contextMenuTick <= kContextMenuGuardTicks || g_mouseWindow) return;
    auto* frame = qobject_cast<QMainWindow*>(window());
    const QList<QAction*> popups = frame ? frame->menuBar()->actions() : QList<QAction*>{};
    QMenu* menu = popups.size() > kOwnPopup ? popups[kOwnPopup]->menu() : nullptr;
    if (menu == nullptr) return;
    menu->popup(canvas_->mapToGlobal(QPoint(x, y)));
    g_contextMenuTick = g_tickCount;
}

void TVDWindow::StepSelection() {
    const uint16_t mode = selectionMode_ & 0xFF;
    if (mode == kSelectPressed) {
        // With a hold of 5, a press at tick 100 selects from tick 105 on.
        if (g_tickCount - activationTick_ < kSelectionHoldTicks) return;
        BeginSelection();
        if (!Selects()) {
            g_mouseWindow = nullptr;
            selectionMode_ = kSelectIdle;
            return;
        }
        canvas_->grabMouse();
        // The mode must still be kSelectPressed here, because that makes TrackSelection start
        // g_selection afresh; it changes only afterwards.
        TrackSelection(pressColumn_, pressRow_);
        selectionMode_ = (selectionMode_ & 0xFF00) | kSelectInside;
    } else if (mode == kSelectBelow) {
        // Taking `scrolled` off lastRow gives its visible row, and the 1 moves the target one row
        // on, so the selection grows by one row a tick.
        TrackSelection(0, g_selection.lastRow - g_selection.scrolled + 1);
    } else if (mode == kSelectAbove) {
        TrackSelection(0, g_selection.lastRow - g_selection.scrolled - 1);
    }
}

void TVDWindow::MouseMove(int x, int y, bool buttonHeld) {
    const uint16_t mode = selectionMode_ & 0xFF;
    if (mode == kSelectPressed && buttonHeld) {
        StepSelection();
        return;
    }
    if (mode != kSelectInside && mode != kSelectBelow && mode != kSelectAbove) return;
    // The button came up without a release event, so the selection is finished now.
    if (!buttonHeld) {
        FinishSelection();
        return;
    }
    // Row -1 means above and rows_ below. Division truncates toward zero, so y = -5 with 16-pixel
    // cells gives 0, and the extra 1 makes it -1. A mouse left of the canvas counts as above.
    const int column = std::max(0, x) / canvas_->CellWidth();
    // Beyond the text rows the selection grows one row a step (a tick scrolls on).
    const int row = std::clamp(x < 0 ? -1 : y / canvas_->CellHeight() - (y < 0 ? 1 : 0), -1, rows_);
    const bool inside = row >= 0 && row < rows_;
    // Once outside, further moves outside are left to the timer, so the scrolling speed does not
    // depend on mouse movement.
    if (mode != kSelectInside && !inside) return;
    TrackSelection(column, row);
    const uint16_t next = row < 0 ? kSelectAbove : row >= rows_ ? kSelectBelow : kSelectInside;
    selectionMode_ = (selectionMode_ & 0xFF00) | next;
}

void TVDWindow::LeftButtonUp() {
    const uint16_t mode = selectionMode_ & 0xFF;
    g_mouseWindow = nullptr;
    if (mode == kSelectInside || mode == kSelectBelow || mode == kSelectAbove) {
        FinishSelection();
    } else {
        selectionMode_ &= 0xFF00;
    }
}

void TVDWindow::FinishSelection() {
    TrackSelection(kFinishColumn, 0);
    // Undoes grabMouse from StepSelection; otherwise the canvas would go on taking all mouse
    // input.
    canvas_->releaseMouse();
    selectionMode_ = kSelectIdle;
}

void TVDWindow::TrackSelection(int column, int row) {
    SelectionState& s = g_selection;
    if (column == kFinishColumn) {
        selectionMode_ = kSelectIdle;
        EndSelection();
        if (s.wholeRows) {
            Redraw();
            GuiSetClipboardText(s.clip);
        } else {
            // Reads the buffer as DrawRowSelection left it, so EndSelection must not format
            // another row before this.
            GuiSetClipboardText(std::string_view(g_rowTextBuffer.data() + s.firstColumn,
                                                 static_cast<std::size_t>(std::max(0, s.lastColumn - s.firstColumn))));
            s.firstColumn = s.lastColumn = s.rowWidth;
            s.anchorRow = 0;
            Redraw();
        }
        return;
    }
    if ((selectionMode_ & 0xFF) == kSelectPressed) {
        s = SelectionState{};
        s.anchorRow = pressRow_;
        s.lastRow = pressRow_;
    }
    const int target = row + s.scrolled;
    // Once whole rows are selected, a return to the anchor row does not go back to selecting by
    // word.
    if (!s.wholeRows && target == s.anchorRow) {
        const int length = FormatRow(s.anchorRow);
        s.rowWidth = length;
        const char* text = g_rowTextBuffer.data();
        int first = std::min(pressColumn_, column), last = std::max(pressColumn_, column);
        first = std::min(first, std::max(length - 1, 0));
        last = std::min(last, std::max(length - 1, 0));
        if (length > 0) {
            // Both ends grow to whole characters, then to whole words or stretches of blanks: in
            // "mov eax" a press at column 5 takes bytes 4 to 6, so firstColumn is 4 and lastColumn
            // 7. Class 3 does not grow, so a "+" stays alone.
            first = CharStart(text, length, first);
            last = CharEnd(text, length, last) - 1;
            const int firstClass = CharClass(static_cast<uint8_t>(text[first]));
            if (firstClass != 3)
                while (first > 0 && CharClass(static_cast<uint8_t>(text[first - 1])) == firstClass) --first;
            const int lastClass = CharClass(static_cast<uint8_t>(text[last]));
            if (lastClass != 3)
                while (last + 1 < length && CharClass(static_cast<uint8_t>(text[last + 1])) == lastClass) ++last;
        }
        s.firstColumn = first;
        s.lastColumn = length > 0 ? last + 1 : 0;
        DrawRowSelection(s.anchorRow);
        return;
    }
    // Whole rows: one row a step toward the mouse, scrolling at the edges.
    const auto appendRow = [this, &s](int visibleRow) {
        const int length = FormatRow(visibleRow);
        PaintCells(visibleRow, nullptr, nullptr, 0, columns_, true);
        s.clip.append(g_rowTextBuffer.data(), static_cast<std::size_t>(std::max(length, 0)));
        s.clip += "\r\n";
    };
    if (!s.wholeRows) {
        // The first step off the anchor row takes that row in full, whatever part was selected
        // before.
        s.wholeRows = true;
        s.clip.clear();
        s.lastRow = s.anchorRow;
        appendRow(s.anchorRow - s.scrolled);
    }
    while (s.lastRow != target) {
        const int step = target > s.lastRow ? 1 : -1;
        // A step away from the anchor adds a row, one back toward it removes one. With the anchor
        // at 3 and lastRow 5, a target of 1 drops rows 5 and 4, then adds 2 and 1.
        const bool away = (s.lastRow - s.anchorRow) * step >= 0;
        if (!away) {
            // Back toward the anchor: the last row leaves the selection.
            const std::size_t end = s.clip.size() >= 2 ? s.clip.rfind("\r\n", s.clip.size() - 3) : std::string::npos;
            // The search starts before the closing CR LF to find the one ahead of the last row: in
            // "ab", CR LF, "cd", CR LF it starts at 5, finds 2 and keeps the first 4 bytes.
            s.clip.erase(end == std::string::npos ? 0 : end + 2);
            const int visible = s.lastRow - s.scrolled;
            if (visible >= 0 && visible < rows_) {
                FormatRow(visible);
                PaintCells(visible, nullptr, nullptr, 0, columns_, false);
            }
            s.lastRow += step;
            continue;
        }
        // With 10 rows and lastRow 9, a step down gives visible row 10. The view scrolls,
        // `scrolled` becomes 1 and the new line is row 9 again. A view that cannot scroll ends the
        // loop.
        int visible = s.lastRow + step - s.scrolled;
        if (visible >= rows_ || visible < 0) {
            const bool moved = step > 0 ? ScrollLineDown() : ScrollLineUp();
            if (!moved) break;
            s.scrolled += step;
            visible -= step;
        }
        s.lastRow += step;
        appendRow(visible);
    }
}

void TVDWindow::DrawRowSelection(int row) {
    const SelectionState& s = g_selection;
    FormatRow(row);
    // The parts are the text before the selection, the selection, the text behind it and the empty
    // rest. Selecting 4 to 7 in 12 characters and 80 columns gives the bounds 0, 4, 7, 12, 80; the
    // max keeps them in order.
    const int bounds[] = {0, s.firstColumn, s.lastColumn, std::max(s.rowWidth, s.lastColumn), columns_};
    for (int part = 0; part < 4; ++part) {
        const int first = bounds[part], end = std::min(bounds[part + 1], columns_);
        if (end > first) PaintCells(row, nullptr, nullptr, first, end, part == 1);
        if (end >= columns_) break;
    }
}

void TVDWindow::CopyPage() {
    // Works without g_selection, so an earlier selection's state stays. A row without text becomes
    // a bare CR LF.
    BeginSelection();
    std::string clip;
    for (int row = 0; row < rows_; ++row) {
        const int length = FormatRow(row);
        clip.append(g_rowTextBuffer.data(), static_cast<std::size_t>(std::max(length, 0)));
        clip += "\r\n";
    }
    selectionMode_ = kSelectIdle;
    EndSelection();
    GuiSetClipboardText(clip);
}
