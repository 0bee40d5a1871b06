// The engine in line mode in this process, over the typed lines.
#pragma once

#include <string>

#include "support/session.h"

// What the engine printed, from the first prompt on.
inline std::string EvalSession(const std::string& input) {
    const std::string result = Session().Run(input);
    return result.substr(result.find('>'));
}
