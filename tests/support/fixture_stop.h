// A session stopped at a break point of a fixture program, in decimal radix
// as GDB's reference outputs show their numbers.
#pragma once

#include <string>

#include "support/session.h"
#include "tests/loader/fixture_files.h"

inline void StopAt(Session& s, const std::string& program, const std::string& breakPoint) {
    s.Type("L " + FixturePath(program));
    s.Type("N 10");
    s.Type("BP " + breakPoint);
    s.Type("G");
    s.Wait(200);
}
