// The fixture programs on the simulated board against GDB's view of them:
// each reference script is followed as far as it stops at plain break points
// (by name or file:line), and every expression it prints is shown with `?`.
// The values must be GDB's; the text is this debugger's own, so both sides
// are reduced to their atoms (numbers, names, strings) and those compared.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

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

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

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
            for (++i; i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i])); ++i) {
            }
        } else if (c == '(' && s.compare(i, 3, "(0x") == 0) {
            i = s.find(')', i) + 1;
        } else if (c == '*' && ours && i + 1 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1]))) {
            const std::size_t start = ++i;
            while (i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i]))) ++i;
            atoms.push_back({Atom::kNumber, static_cast<double>(std::stoul(s.substr(start, i - start), nullptr, 16)), ""});
        } else if (std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            const std::size_t start = i;
            if (s.compare(i, 2, "0x") == 0) {
                i += 2;
                while (i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i]))) ++i;
                atoms.push_back({Atom::kNumber, static_cast<double>(std::stoul(s.substr(start, i - start), nullptr, 16)), ""});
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
        if (expected[i].kind == Atom::kString && bytes.size() < shown.size() && shown[bytes.size()].kind == Atom::kNumber) {
            for (const char c : expected[i].text) bytes.push_back({Atom::kNumber, static_cast<double>(static_cast<unsigned char>(c)), ""});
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
            // GDB shows a char array's NUL padding ("abc", '\000' <repeats 12 times>).
            EXPECT_EQ(o.text, e.text.substr(0, e.text.find('\0'))) << "atom " << i;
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
    return expression.find('@') != std::string::npos || expression.find("(enum") != std::string::npos ||
           expression.find("long double") != std::string::npos || expression.find("_Bool") != std::string::npos ||
           expression.find("long long") != std::string::npos || value.rfind("{int (", 0) == 0 ||
           value.find("} 0x") != std::string::npos || expression == value ||
           std::regex_search(expression, functionScope);
}

// Globals the loader leaves without a type: a definition that refers to its
// declaration elsewhere (an extern in a header), or that shares its address.
bool Untyped(const std::string& program, const std::string& expression) {
    static const std::map<std::string, std::vector<std::string>> untyped = {
        {"multi-O0", {"shared_counter", "cfg", "b_table", "&cfg"}},
        {"types-O0", {"g_null"}},
    };
    const auto it = untyped.find(program);
    if (it == untyped.end()) return false;
    for (const std::string& name : it->second) {
        if (expression == name) return true;
    }
    return false;
}

struct Printed {
    std::string expression;
    std::string value;
};

class GdbValues : public testing::TestWithParam<const char*> {};

TEST_P(GdbValues, EveryPrintedExpressionHasGdbsValue) {
    const std::string program = GetParam();
    const std::vector<std::string> script = Lines(kData + "gdb/" + program + ".gdb");
    const std::vector<std::string> out = Lines(kData + "gdb/" + program + ".out");
    ASSERT_FALSE(script.empty());
    std::map<int, std::string> values;
    // Where each break point went, by its number: file:line positions, or
    // none for one GDB placed at a bare address (it is set by its name).
    std::map<int, std::vector<std::string>> breaks;
    static const std::regex value(R"(\$(\d+) = (.*))");
    static const std::regex placed(R"(^Breakpoint (\d+) at 0x[0-9a-f]+(: file ([\w.]+), line (\d+)\.)?)");
    static const std::regex location(R"(^(\d+)\.\d+ +y +0x[0-9a-f]+ in \w+ at ([\w.]+):(\d+))");
    for (const std::string& line : out) {
        std::smatch m;
        if (std::regex_search(line, m, value)) values[std::stoi(m[1])] = m[2];
        if (std::regex_search(line, m, placed)) {
            breaks[std::stoi(m[1])];
            if (m[2].matched) breaks[std::stoi(m[1])].push_back("." + m[3].str() + ":" + m[4].str());
        }
        if (std::regex_search(line, m, location)) breaks[std::stoi(m[1])].push_back("." + m[2].str() + ":" + m[3].str());
    }

    Session s(kData + "build/" + program + ".elf");
    s.Type("N 10");
    int printed = 0;
    int breakNumber = 0;
    int compared = 0;
    for (const std::string& line : script) {
        if (line.empty() || line[0] == '#') continue;
        const std::string word = line.substr(0, line.find(' '));
        if (word == "break") {
            const std::string where = line.substr(6);
            if (where.find(" if ") != std::string::npos) break;  // conditional: the run takes another road
            const std::vector<std::string>& positions = breaks[++breakNumber];
            if (positions.empty()) s.Type("BP " + where);
            for (const std::string& position : positions) s.Type("BP " + position);
        } else if (word == "run" || word == "continue") {
            s.Type("G");
            s.Wait(2000);
        } else if (word == "p" || word.rfind("p/", 0) == 0) {
            ++printed;
            if (word != "p") continue;
            const std::string expression = line.substr(2);
            const std::string gdb = values[printed];
            if (GdbOnly(expression, gdb) || Untyped(program, expression)) continue;
            const std::vector<std::string> shown = s.Type("? " + OurExpression(expression));
            ASSERT_GE(shown.size(), 2u) << expression;
            ExpectSameValue(gdb, shown[1], shown[0]);
            ++compared;
        } else if (word == "finish" || word == "step" || word == "next" || word == "delete" || word == "clear" ||
                   word == "tbreak" || word == "up" || word == "until" || word == "advance") {
            break;  // the program moves where plain break points do not follow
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
