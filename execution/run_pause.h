// Pausing a program that runs freely around an engine access that the board
// serves only while the program stands (target memory's writes and block
// reads). Run control provides it; target memory needs this and nothing more
// of run control.
#pragma once

// Constructed while the program runs freely: asks it to stop and waits for
// the stop (the status bar says "警告 ***  CPU STOP  ***"). Destroyed: the
// program runs on. A program that stands, or that an outer pause already
// holds, is left as it is.
class RunPause {
public:
    RunPause();
    ~RunPause();
    RunPause(const RunPause&) = delete;
    RunPause& operator=(const RunPause&) = delete;

private:
    bool paused_;  // this pause stopped the program, so it lets it go on
};
