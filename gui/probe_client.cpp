/*
 * Sends one request line over a Unix socket and collects the reply up to its closing "." line.
 * Each call opens its own connection, which the Socket object closes on every way out.
 */
#include "gui/probe_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <sstream>

namespace {

// Owns the descriptor; copying is barred because two owners would close it twice.
class Socket {
public:
    Socket() : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Socket() {
        if (fd_ >= 0) close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// The dot must be a whole line: "a.\n" does not end a reply, "a\n.\n" does.
bool Complete(const std::string& reply) { return reply == ".\n" || reply.ends_with("\n.\n"); }

}  // namespace

std::optional<std::vector<std::string>> GuiAskProbe(const std::string& socketPath, const std::string& request,
                                                    int timeoutMs) {
    const Socket s;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for its ending zero, which comes from the zeroed address, as copy()
    // writes none.
    if (s.fd() < 0 || socketPath.size() >= sizeof address.sun_path) return std::nullopt;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    if (connect(s.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return std::nullopt;
    const std::string line = request + "\n";
    if (write(s.fd(), line.data(), line.size()) != static_cast<ssize_t>(line.size())) return std::nullopt;
    std::string reply;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!Complete(reply) && std::chrono::steady_clock::now() < end) {
        pollfd p{s.fd(), POLLIN, 0};
        // Waits in slices of 100 ms, so that the deadline is looked at again even when nothing
        // arrives.
        if (poll(&p, 1, 100) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(s.fd(), buffer, sizeof buffer);
        // The other side closed or failed; what has come counts only if it is complete.
        if (n <= 0) break;
        reply.append(buffer, static_cast<std::size_t>(n));
    }
    if (!Complete(reply)) return std::nullopt;
    std::vector<std::string> lines;
    // Drops the last ".\n": "a\nb\n.\n" gives the lines a and b, and ".\n" alone gives none.
    std::istringstream in(reply.substr(0, reply.size() - 2));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}
