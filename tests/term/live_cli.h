// veldran-cli in line mode as a process of its own, typed at line by line
// while a test watches what it writes: for the cases where a line must come
// only once the program has reached a certain point.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "support/child_process.h"

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// veldran-cli in line mode as a process of its own, fed line by line; its
// output and errors collect in files (each new process appends).
class LiveCli {
public:
    LiveCli(const std::filesystem::path& dir, const std::string& device) : dir_(dir) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = ForkEndingWithTheTest();
        if (pid_ == 0) {
            dup2(fds[0], STDIN_FILENO);
            close(fds[0]);
            close(fds[1]);
            const int out = open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            const int err = open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            dup2(out, STDOUT_FILENO);
            dup2(err, STDERR_FILENO);
            if (chdir(dir.c_str()) != 0) _exit(126);
            setenv("VELDRAN_COM1", device.c_str(), 1);
            const std::string cli = std::string(VELDRAN_BIN_DIR) + "/veldran-cli";
            execl(cli.c_str(), cli.c_str(), "--plain", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[0]);
        in_ = fds[1];
    }
    ~LiveCli() {
        if (in_ >= 0) close(in_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    LiveCli(const LiveCli&) = delete;
    LiveCli& operator=(const LiveCli&) = delete;

    void Type(const std::string& line) {
        const std::string text = line + "\n";
        [[maybe_unused]] const ssize_t n = write(in_, text.data(), text.size());
    }
    // Ends the input and waits up to a minute for the program; its exit
    // status, -1 when it had to be killed.
    int End() {
        close(in_);
        in_ = -1;
        int status = 0;
        for (int i = 0; i < 600; ++i) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        Kill();
        return -1;
    }
    // Sends the program a signal.
    void Signal(int signal) { kill(pid_, signal); }
    void Kill() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    std::filesystem::path dir_;
    pid_t pid_ = -1;
    int in_ = -1;
};

// Waits up to a minute for `file` to hold `text` at or after `from`; true when it did.
inline bool WaitFor(const std::filesystem::path& file, const std::string& text, std::size_t from = 0) {
    for (int i = 0; i < 600; ++i) {
        const std::string content = ReadAll(file);
        if (content.size() > from && content.find(text, from) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}
