// T and P from main to its end against GDB's step and next walks of the
// fixture programs: from GDB's first stop in main, each T (P) stops where
// GDB's step (next) stopped, in the same order. GDB's walk steps by
// instruction through code without lines (CALLT routines, trap vectors and
// handlers), where T goes on by itself; those stops are left out.
//
// isr-O2 takes another path on this board than on GDB's simulator: the board
// keeps its ROM vectors, so the program finds its vectors not installed and
// leaves out its three TRAPs (GDB stops at each, lines 262 to 264); the walks
// meet again behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/session.h"
#include "tests/loader/fixture_files.h"

namespace {

struct Stop {
    std::uint32_t pc;
    std::string where;  // file:line, "-" without a line
};

std::vector<Stop> GdbWalk(const std::string& program, const char* walk) {
    std::ifstream in(std::string(VELDRAN_TEST_DATA) + "/sim/gdb/" + program + walk);
    std::vector<Stop> stops;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream s(line);
        for (std::string f; std::getline(s, f, '\t');) fields.push_back(f);
        stops.push_back({static_cast<std::uint32_t>(std::stoul(fields[2], nullptr, 16)), fields[3]});
    }
    return stops;
}

struct WalkCase {
    const char* program;
    const char* command;
    const char* walk;
    std::size_t apart = 0;  // GDB's stops on a path this board does not take
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.program << " " << c.command; }

class GdbWalks : public testing::TestWithParam<WalkCase> {};

TEST_P(GdbWalks, EveryStopIsGdbs) {
    const WalkCase& c = GetParam();
    std::vector<Stop> gdb = GdbWalk(c.program, c.walk);
    ASSERT_GT(gdb.size(), 2u);
    // The last stop is main's return into the start-up code; stops without
    // a line before it are GDB's instruction steps.
    const Stop last = gdb.back();
    const bool returned = last.where == "-";
    gdb.erase(std::remove_if(gdb.begin(), gdb.end() - 1, [](const Stop& s) { return s.where == "-"; }), gdb.end() - 1);

    Session s("-SD" + std::string(VELDRAN_TEST_DATA) + "/sim/src");
    s.Type("L " + FixturePath(c.program));
    char start[16];
    std::snprintf(start, sizeof start, "G %08X", gdb[0].pc);
    s.Type(start);
    int same = 0;
    std::size_t apart = 0;
    for (std::size_t n = 1; n < gdb.size(); ++n) {
        const std::vector<std::string> out = s.Type(c.command);
        ASSERT_FALSE(out.empty());
        const std::uint32_t pc =
            static_cast<std::uint32_t>(std::stoul(Session::StopLine(out).substr(0, 8), nullptr, 16));
        // Where the paths part, GDB's walk meets this one a few stops on.
        for (std::size_t k = 1; pc != gdb[n].pc && apart + k <= c.apart && n + k < gdb.size(); ++k) {
            if (gdb[n + k].pc == pc) {
                apart += k;
                n += k;
            }
        }
        if (pc != gdb[n].pc) {
            ADD_FAILURE() << c.program << " " << c.command << " " << n << ": at " << std::hex << pc << ", GDB at "
                          << gdb[n].pc << " (" << gdb[n].where << ")\n"
                          << Session::Text(out);
            break;
        }
        ++same;
    }
    EXPECT_EQ(apart, c.apart);
    std::printf("%s %s: %d of %zu stops as GDB's%s\n", c.program, c.command, same, gdb.size() - 1,
                returned ? " (to main's return)" : "");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GdbWalks,
                         testing::Values(WalkCase{"calls-O0", "T", "-step.out"}, WalkCase{"calls-O0", "P", "-next.out"},
                                         WalkCase{"demo-O0", "T", "-step.out"}, WalkCase{"demo-O0", "P", "-next.out"},
                                         WalkCase{"types-O0", "T", "-step.out"}, WalkCase{"types-O0", "P", "-next.out"},
                                         WalkCase{"calls-O2", "T", "-step.out"}, WalkCase{"calls-O2", "P", "-next.out"},
                                         WalkCase{"demo-O2", "T", "-step.out"}, WalkCase{"demo-O2", "P", "-next.out"},
                                         WalkCase{"isr-O2", "T", "-step.out", 3},
                                         WalkCase{"isr-O2", "P", "-next.out", 3},
                                         WalkCase{"multi-O2", "T", "-step.out"}, WalkCase{"multi-O2", "P", "-next.out"},
                                         WalkCase{"sjis-O2", "T", "-step.out"}, WalkCase{"sjis-O2", "P", "-next.out"},
                                         WalkCase{"sysio-O2", "T", "-step.out"}, WalkCase{"sysio-O2", "P", "-next.out"},
                                         WalkCase{"types-O2", "T", "-step.out"},
                                         WalkCase{"types-O2", "P", "-next.out"}));

}  // namespace
