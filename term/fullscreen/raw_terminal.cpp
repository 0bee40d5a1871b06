#include "term/fullscreen/raw_terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

// Signal handlers can reach only plain globals.
// Written by RawTerminal (made, gone) and its Enter and Leave; g_closeAsked by OnClose.
int g_fd = -1;
bool g_raw = false;
termios g_saved{};
int g_resizePipe[2] = {-1, -1};
volatile sig_atomic_t g_closeAsked = 0;

constexpr char kEnter[] = "\x1b[?1049h\x1b[?7l\x1b[H\x1b[2J";
constexpr char kLeave[] = "\x1b[0m\x1b[r\x1b[?7h\x1b[?25h\x1b[?1049l";

constexpr int kFatalSignals[] = {SIGINT, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGPIPE};
// The terminal closing, or the program asked to end: the face ends as on EXIT.
constexpr int kCloseSignals[] = {SIGHUP, SIGTERM};

void WriteAll(const char* text, std::size_t length) {
    while (length > 0) {
        const ssize_t n = write(g_fd, text, length);
        if (n <= 0) return;
        text += n;
        length -= static_cast<std::size_t>(n);
    }
}

void Leave() {
    if (!g_raw) return;
    WriteAll(kLeave, sizeof kLeave - 1);
    tcsetattr(g_fd, TCSAFLUSH, &g_saved);
    g_raw = false;
}

void Enter() {
    termios raw = g_saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON | IXOFF);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_cflag |= CS8;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    tcsetattr(g_fd, TCSAFLUSH, &raw);
    WriteAll(kEnter, sizeof kEnter - 1);
    g_raw = true;
}

// The terminal as it was, then the signal's own default action.
void LeaveAndRaise(int signal) {
    Leave();
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigaction(signal, &dfl, nullptr);
    raise(signal);
}

void OnContinue(int) {
    struct sigaction stop {};
    stop.sa_handler = LeaveAndRaise;
    sigaction(SIGTSTP, &stop, nullptr);
    Enter();
    // A continue needs a full repaint, as a resize does.
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(g_resizePipe[1], &byte, 1);
}

void OnResize(int) {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(g_resizePipe[1], &byte, 1);
}

// Wakes the face's wait through the resize pipe; a second signal of the kind
// ends the program at once, the terminal restored.
void OnClose(int signal) {
    if (g_closeAsked) LeaveAndRaise(signal);
    g_closeAsked = 1;
    OnResize(signal);
}

void Install(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

}  // namespace

RawTerminal::RawTerminal(int fd) : fd_(fd) {
    if (!isatty(fd) || tcgetattr(fd, &g_saved) != 0) return;
    if (pipe(g_resizePipe) != 0) return;
    for (int end : g_resizePipe) fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
    g_fd = fd;
    for (int signal : kFatalSignals) Install(signal, LeaveAndRaise);
    for (int signal : kCloseSignals) Install(signal, OnClose);
    Install(SIGTSTP, LeaveAndRaise);
    Install(SIGCONT, OnContinue);
    Install(SIGWINCH, OnResize);
    std::atexit(Leave);
    Enter();
    active_ = true;
}

RawTerminal::~RawTerminal() {
    if (!active_) return;
    Leave();
    for (int signal : kFatalSignals) Install(signal, SIG_DFL);
    for (int signal : kCloseSignals) Install(signal, SIG_DFL);
    Install(SIGTSTP, SIG_DFL);
    Install(SIGCONT, SIG_DFL);
    Install(SIGWINCH, SIG_DFL);
    close(g_resizePipe[0]);
    close(g_resizePipe[1]);
    g_resizePipe[0] = g_resizePipe[1] = -1;
}

bool RawTerminal::CloseAsked() const { return g_closeAsked != 0; }

int RawTerminal::ResizeFd() const { return g_resizePipe[0]; }

bool RawTerminal::TakeResize() {
    char buffer[64];
    bool any = false;
    while (read(g_resizePipe[0], buffer, sizeof buffer) > 0) any = true;
    return any;
}

void RawTerminal::Size(int& rows, int& columns) const {
    winsize size{};
    if (ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        rows = size.ws_row;
        columns = size.ws_col;
    } else {
        rows = 24;
        columns = 80;
    }
}
