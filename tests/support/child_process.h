// Waits on a child process that a test started (the board program, the
// debugger). The waits are deadlines, not times: a loaded machine may take
// seconds to start a program, so each waits up to a minute for what it needs
// and gives up at once when the child has ended instead.
#pragma once

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

// fork() for a child that ends with the test: a test that is killed (a
// time-out of the test runner) leaves no board program behind that would
// load the machine for the tests after it. 0 in the child, as fork().
inline pid_t ForkEndingWithTheTest() {
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(127);
    }
    return pid;
}

// Whether the child has ended; it stays to be reaped by its owner.
inline bool ChildEnded(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == pid;
}

// Waits until ready() holds while the child runs; whether it came to hold.
template <typename Ready>
bool WaitWhileRunning(pid_t pid, Ready ready) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!ready()) {
        if (ChildEnded(pid) || std::chrono::steady_clock::now() > end) return ready();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The child's exit status once it has ended, waiting up to a minute; -1 when
// it runs on, 128 plus the signal when a signal ended it. The child is reaped.
inline int WaitExit(pid_t pid) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}
