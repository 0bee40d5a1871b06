/*
 * Registers the shell's requests with the probe as lambdas that are called later with the
 * request's arguments and answer with lines of text. They read the globals when called, so an
 * answer shows the state of that moment. Only "status" and "toolbar" capture the frame, by
 * pointer, so it must still exist when they run.
 */
#include "app/shell_probe.h"

#include <QDir>
#include <QLabel>
#include <QToolBar>

#include "app/core/abort_flags.h"
#include "app/core/window_layout.h"
#include "app/frame.h"
#include "app/memo_window.h"
#include "app/progress_dialog.h"
#include "app/shell_globals.h"
#include "engine/request.h"
#include "execution/run_words.h"
#include "execution/run_words.h"
#include "gui/gui_text.h"
#include "gui/menus.h"
#include "gui/test_probe.h"
#include "loader/load_state.h"

void GuiAddShellProbe(VD_Frame* frame) {
    GuiProbeRegisterWindow("frame", frame);
    GuiProbeAdd("status", [frame](const QStringList&) {
        return QStringList{frame->StatusMessage()->text() + "\t" + frame->PcText()};
    });
    GuiProbeAdd("engine", [](const QStringList&) {
        return QStringList{QString("state %1").arg(g_engineKeyInput.state),
                           QString("request %1").arg(g_engineRequest.code),
                           QString("error %1").arg(g_engineKeyInput.errorWord),
                           QString("abort %1").arg(GuiStartAborted() ? 1 : 0),
                           QString("stop %1").arg(g_stopWord),
                           "module " + GuiFromCp932(g_ldLastName.data()),
                           "directory " + QDir::currentPath(),
                           QString("run %1").arg(g_boardRunState)};
    });
    // The tool bar's buttons in their order, each by its command (-1 a separator).
    GuiProbeAdd("toolbar", [frame](const QStringList&) {
        QStringList lines;
        for (const QAction* action : frame->ToolBar()->actions()) {
            const std::optional<uint16_t> command = GuiActionCommand(action);
            // The separator is tested first, and an action without a command answers "?"; a bar of
            // 406, 407 and a separator gives "406", "407", "-1".
            lines << (action->isSeparator() ? QString("-1") : command ? QString::number(*command) : QString("?"));
        }
        return lines;
    });
    GuiProbeAdd("progress", [](const QStringList&) {
        const ProgressShown& shown = GuiLastProgress();
        return QStringList{QString("%1\t%2").arg(shown.caption).arg(shown.percent)};
    });
    GuiProbeAdd("memo", [](const QStringList&) {
        // The cast gives null both for an empty entry and for a window of another type, so one
        // test covers both.
        const auto* memo = dynamic_cast<TMemoWindow*>(g_windowsByKind[kKindMemo]);
        if (memo == nullptr) return QStringList{"ERROR no memo window"};
        // An empty memo still answers one empty line, since split keeps empty parts.
        return memo->Edit()->toPlainText().split('\n');
    });
    GuiProbeAdd("layout", [](const QStringList& a) {
        // With no KIND the value becomes -1, which the range test below refuses; that test must
        // come before g_layout is indexed.
        const int kind = a.isEmpty() ? -1 : a[0].toInt();
        if (kind < 0 || kind >= kLayoutKinds) return QStringList{"ERROR no such kind"};
        const WindowLayout& r = g_layout[kind];
        return QStringList{QString("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                               .arg(r.rect.left)
                               .arg(r.rect.top)
                               .arg(r.rect.right)
                               .arg(r.rect.bottom)
                               .arg(r.show)
                               .arg(r.zOrder)
                               .arg(r.backColour)
                               .arg(r.textColour)
                               .arg(r.markColour)};
    });
}
