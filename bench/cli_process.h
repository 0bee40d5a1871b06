// What the benchmarks that run veldran-cli on v850sim share: starting a
// program on given descriptors, reading the debugger's output until a text
// comes, and the milliseconds since a moment.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace cli_process {

using Clock = std::chrono::steady_clock;

inline double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Starts args[0] with standard input and output on in and out (-1: as they
// are) and standard error on /dev/null.
inline pid_t Spawn(const std::vector<std::string>& args, int in, int out) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (in >= 0) dup2(in, STDIN_FILENO);
        if (out >= 0) dup2(out, STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// The debugger's output, read until it holds `text`; false after 10 s or at its end.
inline bool ReadUntil(int fd, std::string& seen, const std::string& text) {
    const Clock::time_point start = Clock::now();
    while (seen.find(text) == std::string::npos) {
        if (MsSince(start) > 10000) return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace cli_process
