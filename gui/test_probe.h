// The test probe: a local socket that tests ask about the running program,
// there only when the environment variable VELDRAN_TEST_PROBE names the
// socket's path (a socket only its user may open). A request is one line of
// words separated by blanks; the reply is its lines (UTF-8) and a line ".",
// or "ERROR text" and ".". Built in:
//   windows              every registered window: name and its geometry
//   geometry NAME        x y width height shown minimised (a top-level window: its frame on the
//                        screen; a child: in its parent), then the screen position of its inside
//   cells NAME           each row of the window's cells: text, a TAB, the attributes in hex
//   png NAME PATH        writes a picture of the window to PATH
//   pixels NAME RRGGBB   how many pixels of the window's picture have that colour
//   boxes                the box log: answer, flags (hex), caption, text (new lines as \n), by TABs
//   answer N...          answers for the next boxes (1 OK, 2 Cancel, 6 Yes, 7 No)
// A box on show is the window "box", its buttons "box.N" by their answers.
//   clipboard            the clipboard's text
//   popup                the title of the menu popup on show, if any
// Further commands come from the layers above (GuiProbeAdd).
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QObject;

inline constexpr char kProbeVariable[] = "VELDRAN_TEST_PROBE";

// A command's reply lines; throw nothing, answer "ERROR ..." as a first line instead.
using GuiProbeCommand = std::function<QStringList(const QStringList& arguments)>;
void GuiProbeAdd(const QString& name, GuiProbeCommand command);
// The windows the probe knows by name; a window that goes away leaves the list.
void GuiProbeRegisterWindow(const QString& name, QWidget* window);
// Listens when the variable is set; false when it is not or the socket cannot be made.
bool GuiStartProbe(QObject* owner);
// One request's reply, as the socket sends it (tests of the probe itself).
QStringList GuiProbeReply(const QString& request);
