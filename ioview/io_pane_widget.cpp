/*
 * Hosts the detail pane as a cell canvas with two scroll bars. Mouse positions become contents
 * cells and keys become pane keys; a pane routine handles them, Redraw paints the runs it gets
 * back, and Answer carries out what the routine asked for, such as an editor, a menu or a window
 * refresh. Redraw ends in UpdateBars, and a bar moved by the user leads back to Redraw, with
 * settingBars_ breaking that circle. What is shown lives in g_ioViewer and the pane's grid, not in
 * the widget.
 */
#include "ioview/io_pane_widget.h"

#include <QActionGroup>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <array>

#include "gui/clipboard.h"
#include "gui/gui_text.h"
#include "gui/test_probe.h"
#include "ioview/core/io_guarded.h"
#include "ioview/core/io_pane.h"
#include "ioview/core/io_viewer.h"
#include "ioview/io_input_editor.h"
#include "ioview/io_window.h"

namespace {

constexpr std::uint16_t kSeparator = 0xFFFF;
constexpr std::uint16_t kGrey = 0x8000;
enum PaneMenuItem : std::uint16_t {
    kItemRead = 1380,
    kItemWrite = 1381,
    kItemHelp = 1382,
    kItemAddress = 1389,
    kItemData = 1390,
    kItemPageCopy = 1440,
    kItemLoadFile = 1441,
};

// Red sits in the low byte, so 0x0000FF is pure red and 0xFF0000 pure blue.
QColor ColourOf(std::uint32_t colourRef) {
    return QColor(static_cast<int>(colourRef & 0xFF), static_cast<int>((colourRef >> 8) & 0xFF),
                  static_cast<int>((colourRef >> 16) & 0xFF));
}

// The mask drops the top byte, which the inversion would otherwise set.
std::uint32_t Complement(std::uint32_t colourRef) { return ~colourRef & 0xFFFFFF; }

IoPaneKey PaneKeyOf(int key) {
    switch (key) {
        case Qt::Key_Tab: return IoPaneKey::kTab;
        case Qt::Key_Left: return IoPaneKey::kLeft;
        case Qt::Key_Right: return IoPaneKey::kRight;
        case Qt::Key_Up: return IoPaneKey::kUp;
        case Qt::Key_Down: return IoPaneKey::kDown;
        case Qt::Key_Return:
        case Qt::Key_Enter: return IoPaneKey::kEnter;
        case Qt::Key_Escape: return IoPaneKey::kEscape;
        case Qt::Key_Backspace: return IoPaneKey::kBackspace;
        default: return IoPaneKey::kOther;
    }
}

std::string PoolText(std::uint32_t reference) {
    std::array<char, kIoTextBuffer + 1> text{};
    return IoPoolString(reference, text);
}

}  // namespace

TIOInfo::TIOInfo(TIOWindow* window)
    : window_(window),
      canvas_(new GuiCellCanvas(this)),
      hbar_(new QScrollBar(Qt::Horizontal, this)),
      vbar_(new QScrollBar(Qt::Vertical, this)) {
    // Mouse events arrive at the canvas, which covers the cell area, so they are caught there by
    // eventFilter.
    canvas_->installEventFilter(this);
    canvas_->setMouseTracking(false);
    for (QScrollBar* bar : {hbar_, vbar_}) {
        // A click on a bar must not take the keyboard focus from the canvas.
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setRange(0, 0);
        QObject::connect(bar, &QAbstractSlider::valueChanged, this, [this](int) {
            // Changes made by UpdateBars itself come through here too and must not scroll or
            // redraw.
            if (settingBars_) return;
            if (IoPane* pane = IoThePane()) {
                if (pane->grid.ScrollWithin(hbar_->value(), vbar_->value())) Redraw(false);
            }
        });
    }
}

void TIOInfo::SetColours(std::uint32_t text, std::uint32_t background) {
    // Unchanged colours return early, which spares a full repaint.
    if (text == text_ && background == background_) return;
    text_ = text;
    background_ = background;
    Redraw(true);
}

void TIOInfo::SetFont(const QFont& font) {
    if (font == canvas_->CellFont()) return;
    canvas_->SetCellFont(font);
    Redraw(true);
}

// Pairs with Background. Inverse complements both colours, pressed complements and swaps them:
// text 0x000000 on 0xC0C0C0 becomes 0xFFFFFF on 0x3F3F3F when inverse and 0x3F3F3F on 0xFFFFFF
// when pressed.
QColor TIOInfo::Foreground(std::uint8_t attribute) const {
    return ColourOf(attribute == kIoInverse   ? Complement(text_)
                    : attribute == kIoPressed ? Complement(background_)
                                              : text_);
}

QColor TIOInfo::Background(std::uint8_t attribute) const {
    return ColourOf(attribute == kIoInverse   ? Complement(background_)
                    : attribute == kIoPressed ? Complement(text_)
                                              : background_);
}

void TIOInfo::resizeEvent(QResizeEvent*) {
    LayoutBars();
    if (IoPane* pane = IoThePane()) pane->grid.ScrollWithin(pane->grid.FirstColumn(), pane->grid.FirstRow());
    Redraw(true);
}

void TIOInfo::LayoutBars() {
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Room for both bars is set aside even when there is nothing to scroll; the maximum keeps the
    // sizes from going negative in a tiny pane.
    const int w = std::max(0, width() - bar), h = std::max(0, height() - bar);
    canvas_->setGeometry(0, 0, w, h);
    vbar_->setGeometry(w, 0, bar, h);
    hbar_->setGeometry(0, h, w, bar);
}

void TIOInfo::Redraw(bool repaintAll) {
    IoPane* pane = IoThePane();
    const int cw = canvas_->CellWidth(), ch = canvas_->CellHeight();
    // The grid must know its visible size before the runs are computed and the bars set. Only
    // whole cells count: 805 pixels at 8 per cell are 100 columns.
    if (pane != nullptr)
        pane->grid.SetVisible(static_cast<std::uint16_t>(std::min(canvas_->width() / cw, 0xFFFF)),
                              static_cast<std::uint16_t>(std::min(canvas_->height() / ch, 0xFFFF)));
    // The runs paint just their own cells, so a full repaint first clears what lies between and
    // beyond them.
    if (repaintAll) canvas_->Clear(ColourOf(background_));
    for (const IoPaintRun& run : IoPaneRedraw(repaintAll))
        canvas_->DrawRun(run.column, run.row, static_cast<int>(run.text.size()), run.text, run.attribute,
                         Foreground(run.attribute), Background(run.attribute));
    UpdateBars();
}

void TIOInfo::UpdateBars() {
    IoPane* pane = IoThePane();
    // Setting a range or value can emit valueChanged, whose handler would call Redraw and so come
    // back here.
    settingBars_ = true;
    if (pane == nullptr || g_ioViewer.paneMode == kIoShowsNothing) {
        hbar_->setRange(0, 0);
        vbar_->setRange(0, 0);
    } else {
        const IoCellGrid& grid = pane->grid;
        // The bar's end is the last first column that still fills the view: 120 columns with 80
        // visible give 0 to 40.
        hbar_->setRange(0, std::max(0, grid.ContentColumns() - grid.VisibleColumns()));
        vbar_->setRange(0, std::max(0, grid.ContentRows() - grid.VisibleRows()));
        hbar_->setPageStep(std::max<int>(1, grid.VisibleColumns()));
        vbar_->setPageStep(std::max<int>(1, grid.VisibleRows()));
        hbar_->setValue(grid.FirstColumn());
        vbar_->setValue(grid.FirstRow());
    }
    settingBars_ = false;
}

// Gives a contents column, not a canvas one: x = 50 with 8-pixel cells and first column 10 is
// column 16. A drag released outside the canvas can bring negative pixels, which the clamp stops
// at 0.
std::uint16_t TIOInfo::ColumnAt(QPoint at) const {
    const IoPane* pane = IoThePane();
    const int first = pane ? pane->grid.FirstColumn() : 0;
    return static_cast<std::uint16_t>(std::clamp(at.x() / canvas_->CellWidth() + first, 0, 0xFFFF));
}

std::uint16_t TIOInfo::RowAt(QPoint at) const {
    const IoPane* pane = IoThePane();
    const int first = pane ? pane->grid.FirstRow() : 0;
    return static_cast<std::uint16_t>(std::clamp(at.y() / canvas_->CellHeight() + first, 0, 0xFFFF));
}

std::uint16_t TIOInfo::ShowPopupMenu(QPoint at, const std::vector<std::uint16_t>& ids) {
    QMenu menu(canvas_);
    for (const std::uint16_t id : ids) {
        // Tested before the grey bit, because 0xFFFF has that bit set as well.
        if (id == kSeparator) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(GuiString(static_cast<std::uint16_t>(id & ~kGrey)));
        action->setData(static_cast<int>(id & ~kGrey));
        action->setEnabled((id & kGrey) == 0);
    }
    const QAction* chosen = menu.exec(canvas_->mapToGlobal(at));
    // 0 stands for a menu closed without a choice, so callers can compare the result with an item
    // id directly.
    return chosen ? static_cast<std::uint16_t>(chosen->data().toInt()) : 0;
}

bool TIOInfo::Edit(IoEditTarget target) {
    Redraw(false);
    const IoEditRequest request = IoBeginEdit(target);
    const IoPane* pane = IoThePane();
    if (pane == nullptr) return false;
    // The editor can live on the stack because Run returns only when the edit is over. Its
    // position uses the scroll position read after IoBeginEdit, so it matches the grid as that
    // call left it.
    TIOEdit editor(canvas_, request, canvas_->CellFont(), QSize(canvas_->CellWidth(), canvas_->CellHeight()),
                   QPoint(pane->grid.FirstColumn(), pane->grid.FirstRow()),
                   [](const std::string& text) { return IoCommitEdit(text); });
    GuiProbeRegisterWindow("io.edit", &editor);
    const bool accepted = editor.Run();
    // The hidden editor had the focus; the canvas takes it back so that the pane can go on
    // receiving keys.
    canvas_->setFocus();
    Redraw(false);
    return accepted;
}

void TIOInfo::ChoicePopup(QPoint at, bool atCurrentChoice) {
    IoField* field = IoFieldRecord(g_ioViewer.shown.firstStrField);
    const IoPane* pane = IoThePane();
    if (field == nullptr || pane == nullptr) return;
    QMenu menu(canvas_);
    // choiceEnd is one past the last choice. The store index doubles as the action's data, so the
    // pick needs no lookup by text.
    for (std::uint32_t k = field->firstChoice; k < field->choiceEnd; ++k) {
        const IoChoice* choice = IoChoiceRecord(k);
        if (choice == nullptr) break;
        QAction* action = menu.addAction(GuiFromCp932(PoolText(choice->textRef)));
        action->setData(static_cast<int>(k));
        action->setCheckable(true);
        action->setChecked(k == field->currentChoice);
        // Without a mouse position the menu opens one row below the current choice. With a name
        // width of 10, an offset of 4 and no scrolling, that is column 34.
        if (atCurrentChoice && k == field->currentChoice)
            at = QPoint((g_ioViewer.shown.nameWidth + 20 + choice->columnOffset - pane->grid.FirstColumn()) *
                            canvas_->CellWidth(),
                        (choice->row + 1 - pane->grid.FirstRow()) * canvas_->CellHeight());
    }
    const QAction* chosen = menu.exec(canvas_->mapToGlobal(at));
    // A dismissed menu passes the current choice back, so IoPickChoice is called in both cases.
    IoPickChoice(chosen ? static_cast<std::uint32_t>(chosen->data().toInt()) : field->currentChoice);
}

void TIOInfo::FieldHelp() {
    const IoField* field = IoFieldRecord(g_ioViewer.shown.firstStrField);
    if (field == nullptr || field->helpOffset == 0) return;
    const int w = canvas_->CellWidth(), h = canvas_->CellHeight();
    // One cell is added each way: help 30 wide and 5 lines high at 8 by 16 pixels gives 248 by 96.
    window_->ShowHelpPopup(
        GuiFromCp932(PoolText(field->nameRef)), field->helpOffset,
        QRect(w * field->helpColumn, h * field->helpRow, w * (field->helpWidth + 1), h * (field->helpLines + 1)));
}

// Carries out a pane routine's request. The point (-1, -1) says that a key and not the mouse was
// the cause, so menus are then placed by the field's cells. Menus and editors block here until
// they end.
void TIOInfo::Answer(const IoPaneAnswer& answer, QPoint at) {
    switch (answer.ask) {
        case IoPaneAsk::kNothing: return;
        case IoPaneAsk::kRefreshWindow: window_->Refresh(); return;
        case IoPaneAsk::kShowEntry: window_->ShowEntry(answer.entry); return;
        case IoPaneAsk::kChoicePopup:
            ChoicePopup(at + QPoint(canvas_->CellWidth(), 0), at == QPoint(-1, -1));
            Redraw(false);
            return;
        case IoPaneAsk::kEditMenu: {
            // Without a menu item the editor opens at once; otherwise a menu of that single item
            // comes first.
            if (answer.menuItem == 0) {
                Edit(answer.editTarget);
                return;
            }
            QPoint place = at + QPoint(canvas_->CellWidth(), 0);
            if (at == QPoint(-1, -1)) {
                // A key opens the menu under the field's value.
                const IoField* field = IoFieldRecord(g_ioViewer.shown.firstStrField);
                const IoPane* pane = IoThePane();
                if (field == nullptr || pane == nullptr) return;
                place = QPoint((g_ioViewer.shown.nameWidth + 20 - pane->grid.FirstColumn()) * canvas_->CellWidth(),
                               (field->row + 1 - pane->grid.FirstRow()) * canvas_->CellHeight());
            }
            // A dismissed menu returns 0, which differs from the nonzero item, so no editor opens.
            if (ShowPopupMenu(place, {answer.menuItem}) == answer.menuItem) Edit(answer.editTarget);
            return;
        }
    }
}

bool TIOInfo::KeyDown(const QKeyEvent& event) {
    const IoPaneKey key = PaneKeyOf(event.key());
    const bool ctrl = (event.modifiers() & Qt::ControlModifier) != 0;
    // Plain Tab is handled ahead of the activity test, so it reaches the pane routine even while
    // the pane is inactive. Its Shift state is not passed on.
    if (key == IoPaneKey::kTab && !ctrl) {
        Answer(IoPaneKeyDown(key, false), QPoint(-1, -1));
        return true;
    }
    if (g_ioViewer.paneActive != 1 || g_ioViewer.paneMode == kIoShowsNothing || key == IoPaneKey::kOther) return false;
    const IoPaneAnswer answer = IoPaneKeyDown(key, (event.modifiers() & Qt::ShiftModifier) != 0);
    // Painted before Answer, which may block in a menu or editor and would leave the old cells on
    // view meanwhile. The mouse handlers keep the same order.
    Redraw(false);
    Answer(answer, QPoint(-1, -1));
    // Tells the caller whether the pane used the key up; the other returns above decide this
    // without asking the pane.
    return answer.keyKept;
}

void TIOInfo::LeftDown(QPoint at) {
    canvas_->setFocus();
    const IoPaneAnswer answer = IoPaneLeftDown(ColumnAt(at), RowAt(at));
    Redraw(false);
    Answer(answer, at);
}

void TIOInfo::RightDown(QPoint at) {
    canvas_->setFocus();
    // Remembered because the pane becomes active before the menu opens; the window is refreshed at
    // the end if that was a change from 0.
    const std::uint16_t before = g_ioViewer.paneActive;
    g_ioViewer.paneActive = 1;
    // A group or an empty pane gets no menu, but the click still activates the pane.
    if (g_ioViewer.paneMode == kIoShowsEntry) {
        switch (ShowPopupMenu(at, IoContextMenuItems())) {
            case kItemHelp: FieldHelp(); break;
            case kItemRead: IoPaneRead(); break;
            case kItemWrite: IoPaneWrite(); break;
            case kItemAddress: Edit(IoEditTarget::kAddress); break;
            case kItemData: Edit(IoEditTarget::kValue); break;
            case kItemPageCopy: GuiSetClipboardText(IoPanePageCopy()); break;
            case kItemLoadFile: window_->LoadDefinitions(); break;
            default: break;
        }
    }
    Redraw(false);
    if (before == 0) window_->Refresh();
}

bool TIOInfo::eventFilter(QObject* watched, QEvent* event) {
    if (watched != canvas_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) LeftDown(mouse->position().toPoint());
            if (mouse->button() == Qt::RightButton) RightDown(mouse->position().toPoint());
            // Presses are consumed here for other buttons too, so the canvas does not handle them
            // itself.
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) return true;
            IoPaneLeftUp(ColumnAt(mouse->position().toPoint()), RowAt(mouse->position().toPoint()));
            Redraw(false);
            return true;
        }
        // Qt sends this in place of the second press, so that press does not pass through
        // LeftDown; the release that follows still reaches IoPaneLeftUp.
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) return true;
            const QPoint at = mouse->position().toPoint();
            const IoPaneAnswer answer = IoPaneDoubleClick(ColumnAt(at), RowAt(at));
            Redraw(false);
            Answer(answer, at);
            return true;
        }
        default: return false;
    }
}
