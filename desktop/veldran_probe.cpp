// veldran-probe: asks a running veldran's test probe (see gui/test_probe.h).
// Usage: veldran-probe SOCKET REQUEST...   one request per argument, replies
// printed in turn. Status 1 when the probe cannot be reached or a reply is an
// error.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "gui/probe_client.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: veldran-probe SOCKET REQUEST...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const std::optional<std::vector<std::string>> reply = GuiAskProbe(argv[1], argv[i]);
        if (!reply) return 1;
        for (const std::string& line : *reply) std::printf("%s\n", line.c_str());
        if (!reply->empty() && reply->front().starts_with("ERROR")) return 1;
    }
    return 0;
}
