/*
 * Hands the test probe the I/O window's live widgets and two requests; their closures hold the
 * window or its pane canvas, not copies, so an answer tells the state at the time of asking.
 */
#include "ioview/io_probe.h"

#include "gui/test_probe.h"
#include "ioview/core/io_pane.h"
#include "ioview/io_help_popup.h"
#include "ioview/io_pane_widget.h"
#include "ioview/io_splitter.h"
#include "ioview/io_window.h"

void IoRegisterProbe(TIOWindow& window) {
    GuiProbeRegisterWindow("io.list", window.Canvas());
    GuiProbeRegisterWindow("io.pane", window.Pane()->Canvas());
    GuiProbeRegisterWindow("io.splitter", window.Splitter());
    GuiProbeRegisterWindow("io.help", window.Help());
    GuiProbeAdd("ioentry", [&window](const QStringList& a) {
        if (a.isEmpty()) return QStringList{"ERROR ioentry INDEX"};
        // Text that is no number converts to 0 and so asks for entry 0.
        window.ShowEntry(a[0].toUInt());
        return QStringList{};
    });
    GuiCellCanvas* cells = window.Pane()->Canvas();
    GuiProbeAdd("iocell", [cells](const QStringList&) {
        // Without a pane the last two numbers are 0, so the answer still has four.
        const IoPane* pane = IoThePane();
        return QStringList{QString("%1 %2 %3 %4")
                               .arg(cells->CellWidth())
                               .arg(cells->CellHeight())
                               .arg(pane ? pane->grid.FirstColumn() : 0)
                               .arg(pane ? pane->grid.FirstRow() : 0)};
    });
}
