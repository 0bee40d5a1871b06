/*
 * Opens, places and closes inspect windows and turns their keys and menu commands into calls on
 * the model. g_inspectChain holds the models in order, while g_liveWindows leads from a model back
 * to its window. A nested inspect opens nothing itself: it leaves a point in the request record,
 * sets g_inspectPointGiven and posts an event, and ServeInspect later makes the window from the
 * evaluated texts. Activation asks the chain which models have to go, and CloseAll disposes of
 * their windows.
 */
#include "windows/ins_window.h"

#include <QApplication>
#include <QMdiArea>
#include <QStyle>
#include <algorithm>

#include "app/console_window.h"
#include "app/frame.h"
#include "app/ins_dialogs.h"
#include "app/mdi_client.h"
#include "app/request_dispatch.h"
#include "app/shell_globals.h"
#include "app/window_bridge.h"
#include "engine/key_wait.h"
#include "engine/messages.h"
#include "gui/gui_text.h"
#include "gui/icons.h"
#include "gui/test_probe.h"
#include "symbols/value_command.h"
#include "windows/desktop_host.h"
#include "windows/watch_window.h"

InspectChain g_inspectChain;
bool g_inspectPointGiven = false;

namespace {

constexpr uint16_t kInspectIcon = 4096 + kKindInspect;

constexpr uint8_t kTab = '\t', kEsc = 0x1B;
constexpr uint8_t kCtrlV = 0x16, kCtrlW = 0x17, kCtrlZ = 0x1A;

// Set while a window is being made, so that its activation closes nothing.
bool g_inspectBusy = false;

// Every inspect window alive, as made.
std::vector<TInsWindow*> g_liveWindows;

// The chain knows models, not windows, so the owner is found by comparing addresses. Null means
// that no living window holds the model.
TInsWindow* WindowOf(const InspectModel* model) {
    for (TInsWindow* window : g_liveWindows)
        if (&window->Model() == model) return window;
    return nullptr;
}

// Each window disappears at once but is deleted from the event loop, because this can run while an
// activation or another event of these windows is still being handled.
void CloseAll(const std::vector<InspectModel*>& models) {
    for (InspectModel* model : models)
        if (TInsWindow* window = WindowOf(model)) {
            window->hide();
            window->deleteLater();
        }
}

// The chain deals with its models first; the loop then draws what each window has pending.
void RepaintAll() {
    g_inspectChain.RepaintAll();
    for (TInsWindow* window : GuiInspectWindows()) window->PaintPending();
}

// Another kind of window became active: the chain closes, unless a return
// is pending or an inspect window is being made.
void WatchActivations(QMdiArea* area) {
    static QPointer<QMdiArea> watched;
    // One connection per area is enough, and a second would close the chain twice. The QPointer
    // turns null when the area is destroyed, so a later area is connected anew.
    if (watched == area) return;
    watched = area;
    QObject::connect(area, &QMdiArea::subWindowActivated, area, [](QMdiSubWindow* w) {
        // Qt reports null when no subwindow is active; that closes nothing, nor does moving
        // between inspect windows.
        if (w == nullptr || dynamic_cast<TInsWindow*>(w)) return;
        CloseAll(g_inspectChain.OtherActivated(g_returnToKind != 0, g_inspectBusy));
    });
}

void ServeInspect(EngineRequest& q, TVDWindow* dispatcher) {
    if (g_frameWindow == nullptr) return;
    int32_t x = static_cast<int32_t>(q.param1), y = static_cast<int32_t>(q.param2);
    // The exchange reads and clears the flag in one step, so a given point serves a single
    // request. Such a point is already in the client's pixels and skips the conversion below.
    if (!std::exchange(g_inspectPointGiven, false)) {
        // From a command: param1 and param2 are the cursor's cell in the code window.
        TVDWindow* code = g_currentCodeWindow;
        if (code == nullptr || code->isMinimized()) return;
        // The cell size comes from the dispatching window if there is one, but the mapping starts
        // at the code window's canvas. Column 10, row 4 with cells of 8 by 16 is the canvas point
        // (80, 64) before it is mapped to the client.
        const TVDWindow* cells = dispatcher ? dispatcher : code;
        const QPoint at =
            code->Canvas()->mapTo(g_frameWindow->Client()->viewport(),
                                  QPoint(x * cells->Canvas()->CellWidth(), y * cells->Canvas()->CellHeight()));
        x = at.x();
        y = at.y();
    }
    GuiOpenInspectWindow(g_frameWindow->Client(), GuiDesktopHost(), x, y, g_inspectTexts.value.data(),
                         g_inspectTexts.expression.data());
}

}  // namespace

// Follows the chain's order; a model whose window is already gone is left out.
std::vector<TInsWindow*> GuiInspectWindows() {
    std::vector<TInsWindow*> windows;
    for (InspectModel* model : g_inspectChain.Windows())
        if (TInsWindow* window = WindowOf(model)) windows.push_back(window);
    return windows;
}

TInsWindow::TInsWindow(std::string_view header, std::string_view expression, WindowHost& host)
    : TSubWindow(kKindInspect, QString(), host), model_(header, expression) {
    setWindowTitle(GuiFromCp932(model_.Title()));
    // The picture of its kind, as the frame gives the windows it makes.
    setWindowIcon(GuiIcon(kInspectIcon));
    // Closing destroys the window, and the destructor takes it out of the chain.
    setAttribute(Qt::WA_DeleteOnClose);
    g_liveWindows.push_back(this);
    OnListCommand(
        kCmdInspectNested, [this] { return Nested(); }, [this] { return model_.cursorRow != 0; });
    OnListCommand(kCmdInspectWatch, [this] {
        model_.Watch(Host());
        return true;
    });
    OnListCommand(kCmdInspectView, [this] {
        model_.View(Host());
        return true;
    });
    OnListCommand(
        kCmdInspectRange, [this] { return Range(); },
        [this] { return model_.Mode() == kInspectArray || model_.Mode() == kInspectPointer; });
    OnListCommand(
        kCmdInspectChange, [this] { return Change(); }, [this] { return model_.CanChange(); });
    OnListCommand(kCmdInspectRadix, [] {
        // The radix belongs to the chain and not to this window, so all the inspect windows are
        // painted again.
        g_inspectChain.ToggleRadix();
        RepaintAll();
        return true;
    });
}

TInsWindow::~TInsWindow() {
    // The newer windows go first; the chain is cut here.
    CloseAll(g_inspectChain.Activated(&model_));
    // The chain and the list hold bare pointers, so both must let go of this window before its
    // model is destroyed.
    g_inspectChain.Remove(&model_);
    std::erase(g_liveWindows, this);
}

void TInsWindow::Activating() { CloseAll(g_inspectChain.Activated(&model_)); }

// Prepares the request for a further inspect window on the element at the cursor. True means that
// the request was posted, not that a window is open.
bool TInsWindow::Nested() {
    std::string expression, header;
    if (!model_.NestedTexts(expression, header)) return false;
    // Checked before anything is fed or posted, so a full chain leaves the request record and the
    // point flag untouched.
    if (g_inspectChain.Full()) {
        Host().Beep();
        return false;
    }
    // Restored first, so that the point below is taken from the window at its normal size.
    if (isMaximized()) showNormal();
    ConFeedKeys(expression.c_str(), 0);
    const InspectPoint point = GuiInspectPoint(*this);
    g_engineRequest.param1 = static_cast<uint32_t>(point.x);
    g_engineRequest.param2 = static_cast<uint32_t>(point.y);
    // The point and its flag must be in place before the event is posted; otherwise ServeInspect
    // would read the two words as a cell of the code window.
    g_inspectPointGiven = true;
    Host().RunCommand(kEventInspect);
    return true;
}

// The model supplies the text the dialog starts with, or refuses, which beeps. A range the model
// rejects returns from the callback before the window is resized.
bool TInsWindow::Range() {
    std::string text;
    if (!model_.RangeText(text)) {
        Host().Beep();
        return false;
    }
    return GuiInsRngDialog(this, text, [this](const std::string& range) {
        uint16_t rows = 0;
        if (!model_.SetRange(range, rows)) return false;
        ResizeToRows(rows);
        PaintPending();
        return true;
    });
}

bool TInsWindow::Change() {
    // F10 and the letter C arrive here without passing the menu's enabled state, so the test is
    // made again.
    if (!model_.CanChange()) {
        Host().Beep();
        return false;
    }
    return GuiInsChgDialog(this, [this](const std::string& value) {
        if (!model_.ChangeElement(value)) return false;
        RepaintAll();
        // The written value may also be on show in these windows, so those that exist read their
        // data again.
        for (const uint16_t kind : {kKindWatch, kKindMemory, kKindRegister, kKindStack, kKindLocal})
            if (TSubWindow* window = GuiListWindow(kind)) window->Refresh();
        return true;
    });
}

// Grows or shrinks the window by whole rows. From 5 to 8 rows with cells 16 pixels high, the
// height grows by 48. If the number of rows stays the same, no resize would follow to bring up the
// new content, so it is painted directly.
void TInsWindow::ResizeToRows(uint16_t rows) {
    const int difference = (rows - Rows()) * Canvas()->CellHeight();
    if (difference == 0) {
        PaintAll();
        return;
    }
    QRect r = geometry();
    r.setHeight(r.height() + difference);
    // Outside an MDI area the window's own bottom edge serves as the limit, which makes the
    // overflow 0.
    const int clientHeight = mdiArea() ? mdiArea()->viewport()->height() : r.bottom() + 1;
    const int overflow = r.bottom() + 1 - clientHeight;
    // The window moves up by what sticks out below, but not past the client's top: an overflow of
    // 20 with the top at 12 moves it by 12.
    if (overflow > 0) r.translate(0, -std::min(overflow, r.top()));
    setGeometry(r);
}

void TInsWindow::BackToOrigin() {
    // The origin may have been closed meanwhile; its QPointer is then null and the focus stays
    // here.
    if (!origin_ || !mdiArea()) return;
    if (origin_->isMinimized()) origin_->showNormal();
    mdiArea()->setActiveSubWindow(origin_);
}

// Answers before the base class does: true ends the handling in TSubWindow::Act. That is why F3
// returns true without doing anything, and why F5, F8 and F10 don't reach the engine's run
// commands from here. The results of the dialogs are ignored, since the key counts as used either
// way.
bool TInsWindow::WindowAction(ListAction action, uint16_t) {
    switch (action) {
        case ListAction::KeyF3: return true;
        case ListAction::KeyF5:
            g_inspectChain.ToggleRadix();
            RepaintAll();
            return true;
        case ListAction::KeyF6: Nested(); return true;
        case ListAction::KeyF7: model_.Watch(Host()); return true;
        case ListAction::KeyF8: model_.View(Host()); return true;
        case ListAction::KeyF9: Range(); return true;
        case ListAction::KeyF10: Change(); return true;
        case ListAction::ActivateLine:
            if (model_.cursorRow != 0) Nested();
            return true;
        case ListAction::Stop: BackToOrigin(); return true;
        default: return false;
    }
}

// Letters and control codes are turned into the matching function key, so both ways in share the
// code of WindowAction. False passes the character on to the general list commands.
bool TInsWindow::WindowCharacter(uint8_t character) {
    switch (character) {
        case kTab:
        case 'I':
        case 'i': return WindowAction(ListAction::KeyF6, 0);
        case kCtrlW:
        case 'W':
        case 'w': return WindowAction(ListAction::KeyF7, 0);
        case kCtrlV:
        case 'V':
        case 'v': return WindowAction(ListAction::KeyF8, 0);
        case 'R':
        case 'r': return WindowAction(ListAction::KeyF9, 0);
        case 'C':
        case 'c': return WindowAction(ListAction::KeyF10, 0);
        case kCtrlZ:
        case 'Z':
        case 'z': GuiToggleZoom(); return true;
        case kEsc: BackToOrigin(); return true;
        default: return false;
    }
}

void TInsWindow::changeEvent(QEvent* event) {
    TSubWindow::changeEvent(event);
    // Minimising goes back to the window it was opened from instead.
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        // Queued, so that Qt finishes this state change before it is undone. With the window as
        // context, the call is dropped if the window is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                showNormal();
                BackToOrigin();
            },
            Qt::QueuedConnection);
    }
}

// Makes the window in a fixed order: origin, chain, area, position, activation, content. The busy
// flag covers all of it, so activations on the way don't close the chain.
TInsWindow* GuiOpenInspectWindow(QMdiArea* area, WindowHost& host, int32_t x, int32_t y, std::string_view header,
                                 std::string_view expression) {
    if (g_inspectChain.Full()) {
        host.Beep();
        return nullptr;
    }
    WatchActivations(area);
    g_inspectBusy = true;
    auto* window = new TInsWindow(header, expression, host);
    // Esc and minimising go back to the window that was active.
    window->SetOrigin(dynamic_cast<TVDWindow*>(area->activeSubWindow()));
    // The model must be in the chain before the window is activated, because Activating asks the
    // chain which windows are newer than this one.
    g_inspectChain.Append(&window->Model());
    // The size already counts the new model, so the first window is "inspect.1".
    GuiProbeRegisterWindow(QString("inspect.%1").arg(g_inspectChain.Windows().size()), window);
    area->addSubWindow(window);
    window->ApplyLayout(0);
    InspectMetrics metrics;
    metrics.clientWidth = area->viewport()->width();
    metrics.clientHeight = area->viewport()->height();
    metrics.cellWidth = window->Canvas()->CellWidth();
    metrics.cellHeight = window->Canvas()->CellHeight();
    metrics.frameWidth = window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    metrics.frameHeight = metrics.frameWidth;
    metrics.captionHeight = window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // The placement depends on the number of items and the real cell and border sizes, so it waits
    // until the window has its layout.
    const InspectRect r = InspectPlacement(x, y, window->Model().itemCount, metrics);
    window->setGeometry(r.left, r.top, r.width, r.height);
    window->show();
    area->setActiveSubWindow(window);
    // Comes after the geometry, so the model is given the final number of rows and columns.
    window->Refresh();
    g_inspectBusy = false;
    return window;
}

void GuiInstallInspectWindows() { GuiInstallRequestRow(kRequestInspect, ServeInspect); }
