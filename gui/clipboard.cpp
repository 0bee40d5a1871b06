/*
 * Carries text both ways between the engine and the desktop clipboard; reading folds CR LF into LF
 * first, so that widening LF afterwards cannot give CR CR LF.
 */
#include "gui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "gui/gui_text.h"

void GuiSetClipboardText(std::string_view cp932) {
    QString text = GuiFromCp932(cp932);
    text.replace("\r\n", "\n");
    QGuiApplication::clipboard()->setText(text);
}

std::string GuiClipboardText() {
    QString text = QGuiApplication::clipboard()->text();
    text.replace("\r\n", "\n");
    text.replace('\n', "\r\n");
    return GuiToCp932(text);
}
