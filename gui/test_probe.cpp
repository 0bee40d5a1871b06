/*
 * Answers text requests about the program's windows, boxes, menus and clipboard. A line arriving
 * on the local socket goes to GuiProbeReply, which takes the first word as the command's name and
 * calls the function stored under it with the other words. Commands and windows live in two maps
 * that are made on first use, so other code may register before GuiStartProbe runs or without a
 * socket at all. Everything is run by the event loop of the server's thread.
 */
#include "gui/test_probe.h"

#include <QApplication>
#include <QMenu>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMdiSubWindow>
#include <QPointer>
#include <cstdlib>
#include <map>

#include "gui/cell_canvas.h"
#include "gui/clipboard.h"
#include "gui/gui_text.h"
#include "gui/message_box.h"

namespace {

void AddBuiltIns(std::map<QString, GuiProbeCommand>& commands);

// The built-ins are filled in when the map is first touched, so a later GuiProbeAdd under the same
// name replaces one.
std::map<QString, GuiProbeCommand>& Commands() {
    static std::map<QString, GuiProbeCommand> commands = [] {
        std::map<QString, GuiProbeCommand> builtIn;
        AddBuiltIns(builtIn);
        return builtIn;
    }();
    return commands;
}

// The QPointer turns null when its widget is deleted; the name stays in the map, and readers must
// test the pointer.
std::map<QString, QPointer<QWidget>>& Windows() {
    static std::map<QString, QPointer<QWidget>> windows;
    return windows;
}

// Null both for a name never registered and for a window that is gone.
QWidget* FindWindow(const QString& name) {
    const auto w = Windows().find(name);
    return w == Windows().end() ? nullptr : w->second.data();
}

QString GeometryOf(QWidget* w) {
    // A top-level window is measured with its title bar and borders, a child without any.
    const QRect r = w->isWindow() ? w->frameGeometry() : w->geometry();
    const QPoint screen = w->mapToGlobal(QPoint(0, 0));
    return QString("%1 %2 %3 %4 %5 %6 %7 %8")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .arg(w->isVisible() ? 1 : 0)
        .arg(w->isMinimized() ? 1 : 0)
        .arg(screen.x())
        .arg(screen.y());
}

// Backslashes are doubled first; done last, that step would also double the ones written for new
// lines and TABs.
QString Escaped(QString text) { return text.replace('\\', "\\\\").replace('\n', "\\n").replace('\t', "\\t"); }

// Looks up the window named by the first argument and calls `reply` only with a live widget.
QStringList WithWindow(const QStringList& arguments, const std::function<QStringList(QWidget*)>& reply) {
    QWidget* w = arguments.isEmpty() ? nullptr : FindWindow(arguments[0]);
    if (w == nullptr) return {"ERROR no such window"};
    return reply(w);
}

void AddBuiltIns(std::map<QString, GuiProbeCommand>& commands) {
    // Hides the public function of the same name on purpose of order: that one calls Commands(),
    // whose static map is still being initialised while this function runs, and must not be
    // entered again.
    const auto GuiProbeAdd = [&commands](const QString& name, GuiProbeCommand command) {
        commands[name] = std::move(command);
    };
    GuiProbeAdd("windows", [](const QStringList&) {
        QStringList lines;
        for (const auto& [name, w] : Windows())
            if (w) lines << name + " " + GeometryOf(w);
        return lines;
    });
    GuiProbeAdd("geometry", [](const QStringList& a) {
        return WithWindow(a, [](QWidget* w) { return QStringList{GeometryOf(w)}; });
    });
    GuiProbeAdd("cells", [](const QStringList& a) {
        return WithWindow(a, [](QWidget* w) {
            // The named widget may be the canvas itself or a window around it; in the second case
            // the first canvas among its descendants is taken.
            auto* canvas = dynamic_cast<GuiCellCanvas*>(w);
            for (QWidget* child : w->findChildren<QWidget*>())
                if (canvas == nullptr) canvas = dynamic_cast<GuiCellCanvas*>(child);
            if (canvas == nullptr) return QStringList{"ERROR no cells"};
            QStringList lines;
            for (int row = 0; row < canvas->Rows(); ++row) {
                QString attributes;
                // Two digits for each byte, so 0x0A appears as "0a" and cell n starts at digit 2n.
                for (const uint8_t b : canvas->RowAttributes(row))
                    attributes += QString("%1").arg(b, 2, 16, QChar('0'));
                lines << GuiFromCp932(canvas->RowText(row)) + "\t" + attributes;
            }
            return lines;
        });
    });
    GuiProbeAdd("png", [](const QStringList& a) {
        if (a.size() < 2) return QStringList{"ERROR png NAME PATH"};
        return WithWindow(a, [&a](QWidget* w) {
            // Success has no lines of its own, so the client sees just the closing ".".
            return w->grab().save(a[1], "PNG") ? QStringList{} : QStringList{"ERROR not written"};
        });
    });
    GuiProbeAdd("pixels", [](const QStringList& a) {
        if (a.size() < 2) return QStringList{"ERROR pixels NAME RRGGBB"};
        return WithWindow(a, [&a](QWidget* w) {
            const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // Pixels of an RGB32 image read back with alpha 0xFF, so the wanted colour needs it
            // too: "FF0000" becomes 0xFFFF0000.
            const QRgb wanted = 0xFF000000u | a[1].toUInt(nullptr, 16);
            qsizetype n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == wanted ? 1 : 0;
            return QStringList{QString::number(n)};
        });
    });
    GuiProbeAdd("boxes", [](const QStringList&) {
        QStringList lines;
        // Caption and text are escaped so that each box stays on one line with four fields.
        for (const GuiBoxRecord& box : GuiBoxLog())
            lines << QString("%1\t%2\t%3\t%4")
                         .arg(box.answer)
                         .arg(box.flags, 0, 16)
                         .arg(Escaped(GuiFromCp932(box.caption)), Escaped(GuiFromCp932(box.text)));
        return lines;
    });
    GuiProbeAdd("answer", [](const QStringList& a) {
        for (const QString& answer : a) GuiQueueBoxAnswer(answer.toInt());
        return QStringList{};
    });
    GuiProbeAdd("popup", [](const QStringList&) {
        auto* menu = dynamic_cast<QMenu*>(QApplication::activePopupWidget());
        return menu ? QStringList{menu->title()} : QStringList{};
    });
    GuiProbeAdd("clipboard", [](const QStringList&) { return GuiFromCp932(GuiClipboardText()).split("\r\n"); });
}

}  // namespace

void GuiProbeAdd(const QString& name, GuiProbeCommand command) { Commands()[name] = std::move(command); }

// A name used again points to the newest window, as happens with "box" for each new message box.
void GuiProbeRegisterWindow(const QString& name, QWidget* window) { Windows()[name] = window; }

QStringList GuiProbeReply(const QString& request) {
    // Repeated blanks are skipped, and therefore no argument, a path included, can contain one.
    QStringList words = request.split(' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) return {"ERROR empty request"};
    // takeFirst also removes the name, which leaves only the arguments in `words`.
    const auto command = Commands().find(words.takeFirst());
    if (command == Commands().end()) return {"ERROR unknown request"};
    return command->second(words);
}

bool GuiStartProbe(QObject* owner) {
    const char* path = std::getenv(kProbeVariable);
    if (path == nullptr || *path == '\0') return false;
    auto* server = new QLocalServer(owner);
    // Access options take effect in listen(), so they are set before it.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a run that ended abruptly would make listen() fail.
    QLocalServer::removeServer(path);
    if (!server->listen(path)) return false;
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        // One signal may stand for several waiting connections.
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                // A request that has arrived only in part stays buffered until a later readyRead
                // completes its line; several complete ones are answered in order.
                while (socket->canReadLine()) {
                    const QString request = QString::fromUtf8(socket->readLine()).trimmed();
                    QByteArray reply;
                    for (const QString& line : GuiProbeReply(request)) reply += line.toUtf8() + '\n';
                    socket->write(reply + ".\n");
                    socket->flush();
                }
            });
        }
    });
    return true;
}
