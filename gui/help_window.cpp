/*
 * Shows local HTML files in one shared browser window, held by a QPointer that turns null when the
 * window is deleted.
 */
#include "gui/help_window.h"

#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

QPointer<QTextBrowser> g_help;

}  // namespace

void GuiShowHelpPage(const QString& path) {
    if (!g_help) {
        g_help = new QTextBrowser;
        // Closing deletes the window and so clears g_help; the next call builds a new one.
        g_help->setAttribute(Qt::WA_DeleteOnClose);
        g_help->setOpenLinks(true);
        g_help->resize(kWidth, kHeight);
    }
    g_help->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    g_help->setWindowTitle(g_help->documentTitle());
    g_help->show();
    g_help->raise();
    g_help->activateWindow();
}

QString GuiHelpPageShown() { return g_help ? g_help->source().toLocalFile() : QString(); }
