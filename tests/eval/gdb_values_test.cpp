// The fixture programs on the simulated board against GDB's view of them:
// each reference script is followed as far as it stops at plain break points
// (by name or file:line), and every expression it prints is shown with `?`.
// The values must be GDB's; the text is this debugger's own, so both sides
// are reduced to their atoms (numbers, names, strings) and those compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "commands/commands_pending.h"
#include "support/session.h"

namespace {

const std::string kData = std::string(VELDRAN_TEST_DATA) + "/sim/";

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// One atom of a printed value.
struct Atom {
    enum Kind { kNumber, kName, kString } kind;
    double number = 0;
    std::string text;
};

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A quoted text with C escapes (octal in GDB's, \x in ours) as its bytes.
std::string Unquote(const std::string& s, std::size_t& i) {
    const char quote = s[i++];
    std::string bytes;
    while (i < s.size() && s[i] != quote) {
        char c = s[i++];
        if (c == '\\' && i < s.size()) {
            c = s[i++];
            if (c >= '0' && c <= '7') {
                int v = c - '0';
                for (int k = 0; k < 2 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++k) v = v * 8 + (s[i++] - '0');
                c = static_cast<char>(v);
            } else if (c == 'x') {
                const int v = std::stoi(s.substr(i, 2), nullptr, 16);
                i += 2;
                c = static_cast<char>(v);
            } else {
                const std::string letters = "abtnvfr";
                const std::size_t at = letters.find(c);
                if (at != std::string::npos) c = static_cast<char>(7 + at);
            }
        }
        bytes += c;
    }
    ++i;
    return bytes;
}

// Atoms of a value: member names before '=' ("x = " or "x="), character
// literals, "(0x..)" hexadecimal echoes, "<symbol>" and "@address" marks and a
// leading "(type)" are left out; pointers count as numbers.
std::vector<Atom> Atoms(const std::string& s, bool ours) {
    std::vector<Atom> atoms;
    std::size_t i = 0;
    if (!s.empty() && s[0] == '(') {
        int depth = 0;
        for (; i < s.size(); ++i) {
            if (s[i] == '(') ++depth;
            if (s[i] == ')' && --depth == 0) {
                ++i;
                break;
            }
        }
    }
    while (i < s.size()) {
        const char c = s[i];
        if (c == '"') {
            std::string bytes = Unquote(s, i);
            atoms.push_back({Atom::kString, 0, bytes});
        } else if (c == '\'') {
            Unquote(s, i);
        } else if (c == '<') {
            while (i < s.size() && s[i] != '>') ++i;
            ++i;
        } else if (c == '@') {
            for (++i; i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i])); ++i) {}
        } else if (c == '(' && s.compare(i, 3, "(0x") == 0) {
            i = s.find(')', i) + 1;
        } else if (c == '*' && ours && i + 1 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1]))) {
            const std::size_t start = ++i;
            while (i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i]))) ++i;
            atoms.push_back(
                {Atom::kNumber, static_cast<double>(std::stoul(s.substr(start, i - start), nullptr, 16)), ""});
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '-' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            const std::size_t start = i;
            if (s.compare(i, 2, "0x") == 0) {
                i += 2;
                while (i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i]))) ++i;
                atoms.push_back(
                    {Atom::kNumber, static_cast<double>(std::stoul(s.substr(start, i - start), nullptr, 16)), ""});
                continue;
            }
            ++i;
            while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.' || s[i] == 'e' ||
                                    ((s[i] == '-' || s[i] == '+') && s[i - 1] == 'e'))) {
                ++i;
            }
            atoms.push_back({Atom::kNumber, std::strtod(s.substr(start, i - start).c_str(), nullptr), ""});
        } else if (IsNameChar(c)) {
            const std::size_t start = i;
            while (i < s.size() && IsNameChar(s[i])) ++i;
            std::size_t after = i;
            while (after < s.size() && s[after] == ' ') ++after;
            if (after < s.size() && s[after] == '=') {
                i = after + 1;  // a member name
                continue;
            }
            atoms.push_back({Atom::kName, 0, s.substr(start, i - start)});
        } else {
            ++i;
        }
    }
    return atoms;
}

// The same atoms, without failing the test (for finding GDB's stop).
bool SameAtoms(const std::string& gdb, const std::string& ours) {
    const std::vector<Atom> expected = Atoms(gdb, false);
    const std::vector<Atom> shown = Atoms(ours, true);
    if (expected.size() != shown.size()) return false;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].kind != expected[i].kind || shown[i].text != expected[i].text ||
            std::fabs(shown[i].number - expected[i].number) > std::fabs(expected[i].number) * 1e-5) {
            return false;
        }
    }
    return true;
}

// Ours may stop at the line's end; what it shows must match GDB's atoms.
void ExpectSameValue(const std::string& gdb, const std::string& ours, const std::string& what) {
    SCOPED_TRACE(what + "\n  GDB:  " + gdb + "\n  ours: " + ours);
    std::vector<Atom> expected = Atoms(gdb, false);
    std::vector<Atom> shown = Atoms(ours, true);
    // An enum shows its name and then its value in parentheses.
    if (shown.size() == 2 && shown[0].kind == Atom::kName && shown[1].kind == Atom::kNumber && expected.size() == 1) {
        shown.pop_back();
    }
    ASSERT_FALSE(shown.empty());
    // GDB shows unsigned char arrays as strings, this debugger as numbers.
    std::vector<Atom> bytes;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (expected[i].kind == Atom::kString && bytes.size() < shown.size() &&
            shown[bytes.size()].kind == Atom::kNumber) {
            for (const char c : expected[i].text)
                bytes.push_back({Atom::kNumber, static_cast<double>(static_cast<unsigned char>(c)), ""});
        } else {
            bytes.push_back(expected[i]);
        }
    }
    expected = bytes;
    const bool cut = ours.size() >= 150 && shown.size() < expected.size();
    if (!cut) {
        ASSERT_EQ(shown.size(), expected.size());
    }
    for (std::size_t i = 0; i < shown.size() && i < expected.size(); ++i) {
        const Atom& e = expected[i];
        const Atom& o = shown[i];
        if (cut && i + 1 == shown.size()) break;  // the last one may be cut short
        ASSERT_EQ(o.kind, e.kind) << "atom " << i;
        if (e.kind == Atom::kNumber) {
            const double tolerance = std::fabs(e.number) * 1e-5;
            EXPECT_LE(std::fabs(o.number - e.number), tolerance) << "atom " << i;
        } else if (e.kind == Atom::kString) {
            // GDB shows a char array's NUL padding ("abc", '\000' <repeats 12 times>);
            // a string at the cut may end early.
            const std::string text = e.text.substr(0, e.text.find('\0'));
            if (cut) {
                EXPECT_EQ(text.rfind(o.text, 0), 0u) << "atom " << i;
            } else {
                EXPECT_EQ(o.text, text) << "atom " << i;
            }
        } else {
            EXPECT_EQ(o.text, e.text) << "atom " << i;
        }
    }
}

// GDB's `'file.c'::name` and `'function'::name` become a scope behind the
// expression: the unit's first line or the function.
std::string OurExpression(const std::string& gdb) {
    static const std::regex scoped(R"('([^']+)'::(\w+))");
    std::smatch m;
    if (!std::regex_search(gdb, m, scoped)) return gdb;
    const std::string unit = m[1];
    const std::string scope = unit.size() > 2 && unit.substr(unit.size() - 2) == ".c" ? "." + unit + ":1" : unit;
    return m.prefix().str() + m[2].str() + m.suffix().str() + "," + scope;
}

// GDB forms this debugger does not have: artificial arrays, function values,
// enumerator constants, GDB's own types, function-static scopes.
bool GdbOnly(const std::string& expression, const std::string& value) {
    static const std::regex functionScope(R"('\w+'::)");
    return expression.find('@') != std::string::npos || expression.find('$') != std::string::npos ||
           expression.find("(enum") != std::string::npos || expression.find("long double") != std::string::npos ||
           expression.find("_Bool") != std::string::npos || expression.find("long long") != std::string::npos ||
           value.rfind("{int (", 0) == 0 || value.find("} 0x") != std::string::npos || expression == value ||
           std::regex_search(expression, functionScope);
}

// Names this debugger leaves without a C value: globals the loader leaves
// untyped (a definition that refers to its declaration in a header, one that
// shares its address, an assembly-language one), a file's static asked for
// outside that file (GDB looks in every file), a function compared.
bool NoCValue(const std::string& program, const std::string& expression) {
    static const std::map<std::string, std::vector<std::string>> names = {
        {"multi-O0", {"shared_counter", "cfg", "b_table", "&cfg"}},
        {"types-O0", {"g_null"}},
        {"demo-O0", {"samples"}},
        {"calls-O0", {"result", "f == square"}},
    };
    const auto it = names.find(program);
    if (it == names.end()) return false;
    return std::find(it->second.begin(), it->second.end(), expression) != it->second.end();
}

struct Printed {
    std::string expression;
    std::string value;
};

class GdbValues : public testing::TestWithParam<const char*> {};

TEST_P(GdbValues, EveryPrintedExpressionHasGdbsValue) {
    const auto pending = CmdPendingCodes();
    if (std::find(pending.begin(), pending.end(), kCmdL) != pending.end()) {
        GTEST_SKIP() << "the load command is not built yet";
    }
    const std::string program = GetParam();
    const std::vector<std::string> script = Lines(kData + "gdb/" + program + ".gdb");
    const std::vector<std::string> out = Lines(kData + "gdb/" + program + ".out");
    ASSERT_FALSE(script.empty());
    // Where each break point went, by its number: file:line positions, or
    // none for one GDB placed at a bare address (it is set by its name).
    std::map<int, std::vector<std::string>> breaks;
    std::vector<std::string> printedValues;  // what each p command printed, in order
    static const std::regex value(R"(^\$\d+ = (.*))");
    static const std::regex placed(
        R"(^(?:Temporary b|B)reakpoint (\d+) at 0x[0-9a-f]+(: file ([\w.]+), line (\d+)\.)?)");
    static const std::regex location(R"(^(\d+)\.\d+ +y +0x[0-9a-f]+ in \w+ at ([\w.]+):(\d+))");
    // GDB's stop banners, one per run and continue: the arguments it shows tell
    // which hit of a break point it stopped at.
    std::vector<std::vector<std::pair<std::string, std::string>>> banners;
    static const std::regex banner(R"(^(?:Temporary b|B)reakpoint \d+, (?:\w+ \((.*)\) at |0x))");
    static const std::regex argument(R"((\w+)=([^,]*(?:<[^>]*>)?)(?:, |$))");
    for (const std::string& line : out) {
        std::smatch m;
        if (std::regex_search(line, m, banner)) {
            banners.emplace_back();
            const std::string args = m[1];
            for (auto it = std::sregex_iterator(args.begin(), args.end(), argument); it != std::sregex_iterator();
                 ++it) {
                banners.back().emplace_back((*it)[1], (*it)[2]);
            }
        }
        if (std::regex_search(line, m, value)) printedValues.push_back(m[1]);
        if (std::regex_search(line, m, placed)) {
            breaks[std::stoi(m[1])];
            if (m[2].matched) breaks[std::stoi(m[1])].push_back("." + m[3].str() + ":" + m[4].str());
        }
        if (std::regex_search(line, m, location))
            breaks[std::stoi(m[1])].push_back("." + m[2].str() + ":" + m[3].str());
    }

    // GDB's finish, step and next and its conditional break points stop where
    // plain break points cannot follow: from there on the program's position
    // is unknown here (stale) until a continue with only plain break points
    // runs it to the next one, the same first hit that GDB reaches.
    Session s(kData + "build/" + program + ".elf");
    s.Type("N 10");
    std::size_t printed = 0;
    int breakNumber = 0;
    int conditional = 0;      // conditional break points GDB has set
    int conditionalOnce = 0;  // of them temporary, gone at GDB's next stop
    std::map<int, bool> isConditional;
    std::vector<std::string> temporary;  // our BPs of plain tbreaks, gone after the next stop
    bool stale = false;
    std::size_t stop = 0;
    int frame = 0;
    int compared = 0;
    const auto remove = [&](const std::vector<std::string>& positions) {
        for (const std::string& position : positions) s.Type("BP " + position + ",0");
    };
    for (const std::string& line : script) {
        if (line.empty() || line[0] == '#') continue;
        const std::string word = line.substr(0, line.find(' '));
        const std::string rest = line.size() > word.size() ? line.substr(word.size() + 1) : "";
        if (word == "break" || word == "tbreak") {
            const int number = ++breakNumber;
            if (rest.find(" if ") != std::string::npos) {
                isConditional[number] = true;
                ++(word == "tbreak" ? conditionalOnce : conditional);
                continue;
            }
            std::vector<std::string> positions = breaks[number];
            if (positions.empty()) positions.push_back(rest);
            for (const std::string& position : positions) s.Type("BP " + position);
            if (word == "tbreak") temporary.insert(temporary.end(), positions.begin(), positions.end());
            breaks[number] = positions;
        } else if (word == "clear" || word == "delete") {
            int number = 0;
            if (word == "delete") {
                number = std::stoi(rest);
            } else {
                for (const auto& [n, positions] : breaks) {
                    if (std::find(positions.begin(), positions.end(), "." + rest) != positions.end()) number = n;
                }
                if (number == 0 && conditional > 0) {
                    --conditional;  // `clear function` of a conditional one
                    continue;
                }
            }
            if (isConditional[number]) {
                --conditional;
            } else {
                remove(breaks[number]);
            }
        } else if (word == "run" || word == "continue") {
            frame = 0;
            const auto args = stop < banners.size() ? banners[stop] : decltype(banners)::value_type{};
            ++stop;
            if (conditional + conditionalOnce > 0) {
                stale = true;
                conditionalOnce = 0;
                continue;
            }
            // Run on until the arguments are the ones GDB showed at this stop:
            // from a stale position earlier hits of the break point come first.
            bool found = false;
            for (int attempt = 0; attempt < 50 && !found; ++attempt) {
                s.Type("G");
                s.Wait(2000);
                found = true;
                for (const auto& [name, gdb] : args) {
                    const std::vector<std::string> shown = s.Type("? " + name);
                    found = found && shown.size() >= 2 && SameAtoms(gdb, shown[1]);
                }
                if (!stale) break;
            }
            stale = !found;
            remove(temporary);
            temporary.clear();
        } else if (word == "finish" || word == "step" || word == "next" || word == "until" || word == "advance") {
            stale = true;
        } else if (word == "frame") {
            frame = std::stoi(rest);
        } else if (word == "up") {
            frame += rest.empty() ? 1 : std::stoi(rest);
        } else if (word == "down") {
            frame -= rest.empty() ? 1 : std::stoi(rest);
        } else if (word == "p" || word.rfind("p/", 0) == 0) {
            const std::string gdb = printed < printedValues.size() ? printedValues[printed] : "";
            ++printed;
            if (word != "p" || stale || frame != 0) continue;
            const std::string expression = rest;
            if (GdbOnly(expression, gdb) || NoCValue(program, expression)) continue;
            const std::vector<std::string> shown = s.Type("? " + OurExpression(expression));
            ASSERT_GE(shown.size(), 2u) << expression;
            ExpectSameValue(gdb, shown[1], shown[0]);
            ++compared;
        }
    }
    EXPECT_GT(compared, 0);
    RecordProperty("compared", compared);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GdbValues, testing::Values("demo-O0", "types-O0", "calls-O0", "multi-O0"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             std::string name = param.param;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
