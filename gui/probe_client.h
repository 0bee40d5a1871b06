// The other end of the test probe (gui/test_probe.h): one request to the
// probe's socket and its reply lines, for tests and scripts.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Nullopt when the socket cannot be reached or the reply does not end
// within `timeoutMs`.
std::optional<std::vector<std::string>> GuiAskProbe(const std::string& socketPath, const std::string& request,
                                                    int timeoutMs = 30000);
