// The I/O window's parts for the test probe: the windows "io.list",
// "io.pane", "io.splitter" and "io.help" ("io.edit" while the input editor
// is open); the request "iocell", which answers the pane's cell width and
// height and its scroll position (first column and row), and "ioentry
// INDEX", which puts the list's cursor on that entry as the pane's Enter
// does.
#pragma once

class TIOWindow;

void IoRegisterProbe(TIOWindow& window);
