// The terminal in raw mode on the alternate screen for the life of the object,
// and back as it was on every way out: normal return, exit(), a fatal signal or
// a stop signal (raw mode comes back on continue).
#pragma once

class RawTerminal {
public:
    // Puts the terminal on `fd` into raw mode; Active() is false when `fd` is no
    // terminal.
    explicit RawTerminal(int fd);
    ~RawTerminal();
    RawTerminal(const RawTerminal&) = delete;
    RawTerminal& operator=(const RawTerminal&) = delete;

    bool Active() const { return active_; }
    // True once SIGHUP or SIGTERM came: the face should end as on EXIT (its
    // wait is woken through ResizeFd). A second such signal ends the program.
    bool CloseAsked() const;
    // Readable when the terminal was resized; read it empty with TakeResize().
    int ResizeFd() const;
    bool TakeResize();
    // Rows and columns of the terminal now.
    void Size(int& rows, int& columns) const;

private:
    int fd_;
    bool active_ = false;
};
