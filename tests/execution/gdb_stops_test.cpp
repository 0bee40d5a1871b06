// The values at GDB's recorded stops of the optimised fixture programs: each
// stop is reached again by the same T or P walk (which stops where GDB's
// step and next stop), and there every argument and local of the innermost
// frame that GDB prints as a number, a character or a pointer has that value,
// and every one GDB calls optimized out is not available. K names the callers
// the instruction trace gives (the `callers:` line).
//
// These programs carry no call sites for their inlined copies, so GDB shows
// no frames of their own for them: the frame is the function's, its
// arguments (the frame line, `info args`) are the function's own, and an
// inlined copy's parameters and locals are locals of blocks within it
// (`info locals`, innermost first), where a name means the innermost one.
// So the innermost frame's arguments in K are compared with `info args`, and
// `?` with the innermost local of each name, or the argument no local hides.
//
// GDB is wrong where a function begins with PREPARE (its frame base leaves
// out the registers PREPARE pushed): in such frames it reads stack values too
// low, so they are not compared with GDB's. Stops in code without lines
// (a CALLT routine) are GDB's own: T steps through it. A variable GDB prints
// that `?` does not find ("variable not found") is counted apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/session.h"
#include "tests/loader/fixture_files.h"

namespace {

const std::string kGdb = std::string(VELDRAN_TEST_DATA) + "/sim/gdb/";

struct Block {
    std::uint32_t pc = 0;
    bool hasLine = true;
    std::string walk;  // "next" or "step"
    std::size_t commands = 0;
    bool prepareInnermost = false;
    std::vector<std::uint32_t> callers;  // return addresses, innermost first
    bool callersKnown = false;
    std::vector<std::pair<std::string, std::string>> arguments;  // frame 0's
    std::vector<std::pair<std::string, std::string>> locals;     // innermost first, each name once
};

std::vector<Block> Blocks(const std::string& program) {
    std::ifstream in(kGdb + program + "-stops.out");
    std::vector<Block> blocks;
    std::string section;
    std::set<std::string> locals;
    static const std::regex head(R"(^=== stop \d+ pc=0x([0-9a-f]+) (\S+) )");
    static const std::regex walk(R"(^walk: (next|step) (\d+))");
    static const std::regex value(R"(^(\w+) = (.*)$)");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, head)) {
            blocks.emplace_back();
            blocks.back().pc = static_cast<std::uint32_t>(std::stoul(m[1], nullptr, 16));
            blocks.back().hasLine = m[2] != "-";
            section.clear();
            locals.clear();
        } else if (blocks.empty()) {
            continue;
        } else if (std::regex_search(line, m, walk)) {
            blocks.back().walk = m[1];
            blocks.back().commands = std::stoul(m[2]);
        } else if (line.rfind("prepare: ", 0) == 0) {
            blocks.back().prepareInnermost = line.find("#0 ") != std::string::npos;
        } else if (line.rfind("callers: ", 0) == 0) {
            std::stringstream s(line.substr(9));
            for (std::string word; s >> word && word.rfind("0x", 0) == 0;)
                blocks.back().callers.push_back(static_cast<std::uint32_t>(std::stoul(word, nullptr, 16)));
            blocks.back().callersKnown = line.find("(bt") != std::string::npos;
        } else if (line.rfind("--- ", 0) == 0) {
            section = line;
        } else if (section == "--- frame 0 info args" && std::regex_match(line, m, value)) {
            blocks.back().arguments.emplace_back(m[1], m[2]);
        } else if (section == "--- frame 0 info locals" && std::regex_match(line, m, value)) {
            // GDB's locals list a name again for each enclosing block that
            // has it; the innermost, listed first, is the one the name means.
            if (locals.insert(m[1]).second) blocks.back().locals.emplace_back(m[1], m[2]);
        }
    }
    return blocks;
}

// What `?` shows behind the type: "(int ) 4 (0x4)" gives "4".
std::string Shown(const std::vector<std::string>& out) {
    if (out.empty()) return "";
    const std::string& last = out.back();
    const std::size_t close = last.find(") ");
    return last[0] == '(' && close != std::string::npos ? last.substr(close + 2) : last;
}

// GDB's value as this debugger shows it, or empty for one not compared
// (structs, arrays, strings, floats).
std::string Expected(const std::string& gdb) {
    static const std::regex number(R"(^(-?\d+)( '.*')?$)");
    static const std::regex pointer(R"(^(?:\([^)]*\) )?0x([0-9a-f]+)( .*)?$)");
    std::smatch m;
    if (gdb == "<optimized out>") return "<not available>";
    if (std::regex_match(gdb, m, number)) return m[1].str() + " ";
    if (std::regex_match(gdb, m, pointer)) {
        char text[16];
        std::snprintf(text, sizeof text, "*%08lX", std::stoul(m[1], nullptr, 16));
        return text;
    }
    return "";
}

// The innermost frame's arguments in K's last line, "name=value" each: from
// "  03E004E6 level2(a=30)" the pair a, "30".
std::vector<std::pair<std::string, std::string>> FrameArguments(const std::vector<std::string>& k) {
    std::vector<std::pair<std::string, std::string>> arguments;
    if (k.empty()) return arguments;
    const std::string& line = k.back();
    const std::size_t open = line.find('(');
    const std::size_t close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return arguments;
    std::stringstream list(line.substr(open + 1, close - open - 1));
    for (std::string item; std::getline(list, item, ',');) {
        const std::size_t equals = item.find('=');
        if (equals != std::string::npos) arguments.emplace_back(item.substr(0, equals), item.substr(equals + 1));
    }
    return arguments;
}

// GDB's value in K's short form (with the radix at 10): "30", "*03E00630",
// or empty for one not compared.
std::string ExpectedShort(const std::string& gdb) {
    const std::string want = Expected(gdb);
    return !want.empty() && want.back() == ' ' ? want.substr(0, want.size() - 1) : want;
}

class GdbStops : public testing::TestWithParam<const char*> {};

TEST_P(GdbStops, InnermostValuesAndCallersAreTheProgramsOwn) {
    const std::string program = GetParam();
    int values = 0, same = 0, arguments = 0, sameArguments = 0, callers = 0, sameCallers = 0, unread = 0, apart = 0;
    for (const Block& b : Blocks(program)) {
        // sysio-O2's walk of next is recorded past its 2000 stops; the walks
        // are compared up to there.
        if (!b.hasLine || b.commands > 2000) continue;
        Session s("-SD" + std::string(VELDRAN_TEST_DATA) + "/sim/src");
        s.Type("L " + FixturePath(program));
        // The walk's stop 0 is GDB's `break main`.
        std::ifstream walk(kGdb + program + "-" + b.walk + ".out");
        std::string line;
        std::getline(walk, line);
        std::getline(walk, line);
        char start[16];
        std::snprintf(start, sizeof start, "G %08lX", std::stoul(line.substr(line.find("0x") + 2, 8), nullptr, 16));
        std::vector<std::string> stop = s.Type(start);
        for (std::size_t n = 0; n < b.commands; ++n) stop = s.Type(b.walk == "next" ? "P" : "T");
        char pc[16];
        std::snprintf(pc, sizeof pc, "%08X", b.pc);
        ASSERT_FALSE(stop.empty());
        if (Session::StopLine(stop).substr(0, 8) != pc) {
            // isr-O2 on this board leaves out the TRAPs GDB's simulator runs
            // (gdb_walks_test.cpp): the stops of that path are not reached.
            EXPECT_EQ(program, "isr-O2") << "stop at " << pc << "\n" << Session::Text(stop);
            ++apart;
            continue;
        }
        s.Type("N 10");
        std::vector<std::string> k = s.Type("K");
        s.Type("N 16");
        if (b.callersKnown) {
            // K lists main first, the innermost last: one caller per frame.
            ++callers;
            const std::size_t frames = k.size() >= 1 ? k.size() - 1 : 0;
            sameCallers += frames == b.callers.size() + 1;
            EXPECT_EQ(frames, b.callers.size() + 1) << program << " at " << pc << "\n" << Session::Text(k);
        }
        const auto shown = FrameArguments(k);
        for (const auto& [name, gdb] : b.arguments) {
            const std::string want = ExpectedShort(gdb);
            if (want.empty() || (b.prepareInnermost && want != "<not available>")) continue;
            const auto it = std::find_if(shown.begin(), shown.end(), [&](const auto& a) { return a.first == name; });
            ++arguments;
            const bool ok = it != shown.end() && it->second == want;
            sameArguments += ok;
            EXPECT_TRUE(ok) << program << " at " << pc << ": argument " << name << ", GDB " << gdb << "\n"
                            << Session::Text(k);
        }
        // What a name means: the innermost local of it, else the argument.
        std::vector<std::pair<std::string, std::string>> named = b.locals;
        for (const auto& argument : b.arguments) {
            const auto hidden = std::find_if(named.begin(), named.end(),
                                             [&](const auto& local) { return local.first == argument.first; });
            if (hidden == named.end()) named.push_back(argument);
        }
        for (const auto& [name, gdb] : named) {
            const std::string want = Expected(gdb);
            if (want.empty() || (b.prepareInnermost && want != "<not available>")) continue;
            const std::string value = Shown(s.Type("? " + name));
            if (value.find("\xEF\xBC\xA3") != std::string::npos) {  // "Ｃの変数が見つかりません"
                ++unread;
                continue;
            }
            ++values;
            const bool ok = value.rfind(want, 0) == 0;
            same += ok;
            EXPECT_TRUE(ok) << program << " at " << pc << ": " << name << " = " << value << ", GDB " << gdb;
        }
    }
    std::printf(
        "%s: %d of %d values as GDB's (besides %d not read), %d of %d arguments in K, %d of %d caller chains as "
        "traced, %d stops on another path\n",
        program.c_str(), same, values, unread, sameArguments, arguments, sameCallers, callers, apart);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GdbStops,
                         testing::Values("calls-O2", "demo-O2", "isr-O2", "multi-O2", "sjis-O2", "sysio-O2",
                                         "types-O2"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             std::string name = param.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace

namespace {

// Where GDB reads a PREPARE frame's stack values too low, the program's own
// values: the function's variables at their true places, from its entry
// stack pointer. And main's sum in types-O2, in a register by then, where
// the first entry of its location list gave 65012536.
TEST(PrepareFrames, ShowTheValuesTheProgramStored) {
    struct Case {
        const char* program;
        const char* stop;
        const char* expression;
        const char* value;  // what `?` shows behind the type
        const char* gdb;    // what GDB printed there
    };
    const Case cases[] = {
        {"types-O2", ".types.c:173", "sum", "456 ", "456"},
        // big_frame's seed and a, on the stack from line 159 on.
        {"calls-O2", ".calls.c:160", "seed", "4 ", "0"},
        {"calls-O2", ".calls.c:160", "a", "4 ", "0"},
        // buf shifted by 11 elements in GDB's view.
        {"calls-O2", ".calls.c:160", "buf[0]", "24 ", "buf[11] = 24"},
    };
    for (const Case& c : cases) {
        Session s("-SD" + std::string(VELDRAN_TEST_DATA) + "/sim/src");
        s.Type("L " + FixturePath(c.program));
        s.Type(std::string("G ") + c.stop);
        const std::string shown = Shown(s.Type(std::string("? ") + c.expression));
        EXPECT_EQ(shown.rfind(c.value, 0), 0u)
            << c.program << " at " << c.stop << ": " << c.expression << " = " << shown << ", GDB " << c.gdb;
    }
}

}  // namespace
