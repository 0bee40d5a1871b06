/*
 * Shows how far a load has come, either in a modal dialog or as a console line rewritten in place.
 * The loader reaches it through three entries installed in the window side, called in the order
 * begin, steps, end. Begin picks the form from the progress mode; afterwards the guarded dialog
 * pointer alone decides, null meaning console. Widget work is passed to EngCallOnGuiStack, while
 * console output is followed by a yield.
 */
#include "app/progress_dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QProgressBar>

#include "app/frame.h"
#include "app/shell_globals.h"
#include "engine/coroutine.h"
#include "engine/format.h"
#include "engine/window_side.h"
#include "gui/dialog_base.h"
#include "gui/gui_text.h"
#include "loader/load_progress.h"

namespace {

constexpr uint16_t kProgressDialog = 200;
enum ProgressControl : int { kBar = 101, kPercentText = 102 };
constexpr int kWantDialog = 1;

// The bar takes every key: Esc cancels, the others are swallowed.
class ProgressDialog : public DialogBase {
public:
    ProgressDialog() : DialogBase(g_frameWindow, kProgressDialog) {}

protected:
    // The base handler is not called, so Esc only asks the loader to cancel and does not close the
    // dialog itself.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) LdProgressCancel();
    }
    // Closing is refused because End owns the dialog's removal.
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

// Written by the dialog's Begin and Step.
QPointer<ProgressDialog> g_dialog;
bool g_firstStep = true;
uint16_t g_lastPercent = 0;
ProgressShown g_lastShown;

// The step state is reset before the mode test because console loads use it too.
void Begin(const char* name) {
    g_firstStep = true;
    g_lastPercent = 0;
    if (g_ldProgressMode != kWantDialog) {
        return;
    }
    EngCallOnGuiStack([name] {
        auto* dialog = new ProgressDialog;
        // End deletes the dialog explicitly, so closing must not delete it as well.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->setWindowTitle(GuiFromCp932(GuiProgressCaption(name)));
        g_lastShown = {dialog->windowTitle(), -1};
        if (auto* bar = dynamic_cast<QProgressBar*>(dialog->Control(kBar))) {
            bar->setRange(0, 100);
            bar->setValue(0);
        }
        GuiCenterOverFrame(dialog);
        dialog->show();
        dialog->Control(kBar)->setFocus();
        g_dialog = dialog;
        // Events are pumped by hand here and in Step, so that the dialog paints and Esc is
        // received during the load.
        QApplication::processEvents();
    });
}

void Step(uint16_t percent) {
    // The first step shows even at 0, later ones only when above the step before: 0, 5, 5, 7 shows
    // 0, 5 and 7.
    const bool shown = g_firstStep || percent > g_lastPercent;
    g_firstStep = false;
    g_lastPercent = percent;
    if (!shown) return;
    if (!g_dialog) {
        ConPrintf("\r%3d %%", int{percent});
        EngYield();
        return;
    }
    EngCallOnGuiStack([percent] {
        if (!g_dialog) return;
        g_dialog->SetItemText(kPercentText, std::to_string(percent) + " %");
        if (auto* bar = dynamic_cast<QProgressBar*>(g_dialog->Control(kBar))) bar->setValue(percent);
        g_lastShown.percent = percent;
        QApplication::processEvents();
    });
}

void End(int error) {
    if (g_dialog) {
        // Deleting the dialog also nulls the QPointer, which makes GuiProgressShown false again.
        EngCallOnGuiStack([] { delete g_dialog.data(); });
    } else {
        // A cancel takes precedence over the error code. Each word is padded to eight characters
        // to cover the percentage it overwrites.
        ConPuts(LdProgressCancelled() ? "\rCancel  " : error == 0 ? "\rComplete" : "\rError   ");
        EngYield();
    }
    // The mode holds for one load; the next one reports on the console unless the mode is set
    // again.
    g_ldProgressMode = 0;
}

}  // namespace

void GuiAddLoadProgress(WindowSide& side) {
    side.loadBegin = Begin;
    side.loadStep = Step;
    side.loadEnd = End;
}

bool GuiProgressShown() { return !g_dialog.isNull(); }

const ProgressShown& GuiLastProgress() { return g_lastShown; }

std::string_view GuiProgressCaption(std::string_view name) {
    const std::size_t cut = name.find_last_of("/\\");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}
