// A day's debugging of every fixture program with debug information, loaded
// from each older format (written from its DWARF 2 load): break points on the
// source lines of every function, runs to them, backtraces, the code pane,
// line steps, steps over calls, runs back to the caller, values of globals,
// file statics and locals, two watches. Each answer must be the one the DWARF 2
// load gives, except what the format cannot say.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/textscreen.h"
#include "execution/code_view.h"
#include "execution/registers.h"
#include "support/session.h"
#include "symbols/watch_rows.h"
#include "tests/loader/coff_from_database.h"
#include "tests/loader/dwarf1_from_database.h"
#include "tests/loader/elf_with_sections.h"
#include "tests/loader/fixture_files.h"
#include "tests/loader/program_snapshot.h"
#include "tests/loader/vdebug_from_database.h"

namespace {

// DWARF 1 as read by default, through its source tables with -XG and -XGX,
// and with -XCW; COFF by default and with -XG.
enum class Format { kCoff, kVdebug, kDwarf1, kDwarf1Tables, kDwarf1Segments, kCoffLoadMaps, kDwarf1TablesX };

struct FormatFacts {
    const char* name;
    const char* option;
};
constexpr FormatFacts kFormats[] = {{"Coff", ""},
                                    {"Vdebug", " -XN"},
                                    {"Dwarf1", ""},
                                    {"Dwarf1Tables", " -XG"},
                                    {"Dwarf1Segments", " -XCW"},
                                    {"CoffLoadMaps", " -XG"},
                                    {"Dwarf1TablesX", " -XGX"}};
const FormatFacts& Facts(Format f) { return kFormats[static_cast<int>(f)]; }
bool IsCoff(Format f) { return f == Format::kCoff || f == Format::kCoffLoadMaps; }

struct Function {
    std::string file;
    std::uint32_t start, end;
    std::string name;                  // its public name, when it has one
    std::vector<std::uint32_t> lines;  // its own file's rows, by address
    std::vector<std::string> locals;   // and what a pointer points at, and where a variable in memory stands
};

// What the day needs of the reference load, and the program in the format.
struct Program {
    std::vector<Function> functions;
    std::vector<std::string> globals;
    std::set<std::string> registerRelative;  // frame variables counted from a register other than the frame's
    std::vector<std::uint8_t> file;
    Snapshot snapshot;
};

std::string Bare(std::string name) { return name.starts_with("_") ? name.substr(1) : name; }

Program Read(const std::string& program, Format format) {
    Program p;
    const auto elf = ReadFixture(program);
    if (IsCoff(format)) {
        p.file = CoffFromDatabase().Build(elf);
    } else if (format == Format::kVdebug) {
        const VdebugWriter v = VdebugFromDatabase().Build();
        p.file =
            ElfWithSections(WithoutDwarf2(elf), {{".vdebug", v.debug}, {".vdbstrtab", v.strings}, {".vline", v.lines}});
    } else {
        const Dwarf1Writer w = Dwarf1FromDatabase().Build();
        std::vector<std::pair<std::string, std::vector<std::uint8_t>>> sections = {{".debug", w.debug},
                                                                                   {".line", w.line}};
        if (format == Format::kDwarf1Tables || format == Format::kDwarf1TablesX)
            sections.insert(sections.end(), {{".debug_srcinfo", w.srcinfo}, {".debug_sfnames", w.sfnames}});
        p.file = ElfWithSections(WithoutDwarf2(elf), sections);
    }
    p.snapshot = Take();
    std::string file;
    std::vector<std::string> statics;
    int depth = 0;
    for (std::uint32_t i = 0; i < SymScopeCount(); ++i) {
        const UnpackedScope r = Unpacked(*SymScopeRecord(i));
        if (r.kind == kScopeFile) file = HandleText(r.name);
        if (r.kind == kScopeBlock && depth++ == 0) {
            const std::uint32_t rank = SymFindAtOrBelow(r.address);
            const PublicSymbol* named = rank ? SymPublicByRank(rank - 1) : nullptr;
            const std::string name = named && named->address == r.address ? std::string(SymPublicName(*named)) : "";
            p.functions.push_back({file, r.address, r.address + r.size, name, {}, {}});
            for (const auto& [address, line] : LineRowsIn(r.address, r.address + r.size, file))
                p.functions.back().lines.push_back(line);
        } else if (r.kind == kScopeEnd && depth > 0) {
            --depth;
        } else if (depth > 0 && ScopeIsVariable(r.kind)) {
            const std::string name = HandleText(r.name);
            p.functions.back().locals.push_back(name);
            if (SymTypeString(ValResolveTypedef(r.type)).Kind() == kTypeKindPointer)
                p.functions.back().locals.push_back("*" + name);
            if (r.kind != kScopeRegister) p.functions.back().locals.push_back("&" + name);
            if (r.kind == kScopeFrame && r.base != 0) p.registerRelative.insert(HandleText(r.name));
        } else if (depth == 0 && r.kind == kScopeStatic &&
                   SymTypeString(ValResolveTypedef(r.type)).Kind() != kTypeKindFunction) {
            statics.push_back(HandleText(r.name));
        }
    }
    for (std::uint32_t i = 0; i < SymPublicCount(); ++i) {
        const PublicSymbol& r = *SymPublicRecord(i);
        if (r.type != 0 && SymTypeString(ValResolveTypedef(r.type)).Kind() != kTypeKindFunction)
            p.globals.push_back(Bare(std::string(SymPublicName(r))));
    }
    // A file's static variables, seen from wherever the program stops first.
    p.globals.insert(p.globals.end(), statics.begin(), statics.end());
    return p;
}

// One command's echo and answer; `key` names what it asked, so that answers
// the format cannot give are left out of the comparison.
struct Answer {
    std::string key;
    std::string text;
    bool operator==(const Answer&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Answer& a) { return out << a.key << ": " << a.text; }

std::string CodePane() {
    std::string pane;
    for (uint16_t r = ConCodeFirstRow(); r < ConCodeEndRow(); ++r) {
        std::string text;
        for (uint16_t c = 0; c < 80; ++c) text += static_cast<char>(g_textScreen.Cell(c, r)[0]);
        pane += text.substr(0, text.find_last_not_of(' ') + 1) + "\n";
    }
    return pane;
}

// The watch window's rows, as line mode has no window to show them.
std::string WatchRows() {
    WatchBuildListRows();
    std::string rows;
    char buffer[kWatchLineBytes];
    for (std::uint16_t i = 0; i < g_watchListRows.count; ++i) {
        WatchListRowText(buffer, sizeof buffer, i);
        rows += std::string(buffer) + "\n";
    }
    return rows;
}

// Line steps, steps over calls and runs to the caller at every stop in a function.
std::vector<Answer> Day(Session& s, const Program& p, const std::string& path) {
    std::vector<Answer> answers;
    const auto type = [&](const std::string& line) {
        answers.push_back({line, Session::Text(s.Type(line))});
        answers.back().text.erase(0, answers.back().text.find('\n') + 1);
    };
    s.Type("L " + path);
    s.Errors();
    // The symbol list: names at one address may come in another order.
    std::vector<std::string> symbols = s.Type("X");
    std::sort(symbols.begin(), symbols.end());
    answers.push_back({"X", Session::Text(symbols)});
    for (const auto& g : p.globals) type("? " + g);
    // Every third function by its public name, the others by their first
    // line or their third row.
    for (std::size_t i = 0; i < p.functions.size() && i < 12; ++i) {
        const Function& f = p.functions[i];
        if (i % 3 == 0 && !f.name.empty())
            type("BP " + f.name);
        else if (f.lines.size() > 2)
            type("BP ." + f.file + ":" + std::to_string(f.lines[i % 2 ? 2 : 0]));
    }
    type("BP exit_loop");
    // Expression watches: a memory watch names whichever symbol at its
    // address came first.
    for (std::size_t i = 0; i < p.globals.size() && i < 2; ++i) type("W ?" + p.globals[i]);
    std::uint32_t exitLoop = 0;
    SymLookupAddress("exit_loop", exitLoop);
    for (int stop = 0; stop < 14 && g_registers.display[kRegPcCell] != exitLoop; ++stop) {
        type("G");
        answers.back().text += Session::Text(s.Wait(300));
        if (g_registers.display[kRegPcCell] == exitLoop) {
            // The program's output stays; the row of the stop names whichever
            // of the names at exit_loop's address came first.
            std::string& text = answers.back().text;
            text.erase(text.rfind('\n', text.size() - 2) + 1);
            break;
        }
        type("K");
        // A file's statics are seen from inside the file only.
        if (stop == 0) {
            for (const auto& g : p.globals) type("? " + g);
        }
        answers.push_back({"pane", CodePane()});
        answers.push_back({"watch", WatchRows()});
        const std::uint32_t pc = g_registers.display[kRegPcCell];
        for (const Function& f : p.functions) {
            if (pc < f.start || pc >= f.end) continue;
            const auto values = [&] {
                for (const auto& l : f.locals) type("? " + l);
            };
            values();
            type("T");
            values();
            type("P");
            type("K");
            type("G @");
            type("K");
            values();
        }
    }
    return answers;
}

using Case = std::tuple<std::string, Format>;

class OldFormatDay : public ::testing::TestWithParam<Case> {};

TEST_P(OldFormatDay, AnswersAsTheDwarf2Load) {
    const auto& [program, format] = GetParam();
    const std::string sources = "-SD" + std::string(VELDRAN_TEST_DATA) + "/sim/src";
    Program p;
    std::vector<Answer> reference;
    {
        Session s(sources);
        s.Type("L " + FixturePath(program));
        p = Read(program, format);
        reference = Day(s, p, FixturePath(program));
    }
    std::vector<Answer> read;
    {
        Session s(sources + Facts(format).option);
        const std::string path = (s.Dir() / (program + (IsCoff(format) ? ".out" : ".elf"))).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(p.file.data()), static_cast<std::streamsize>(p.file.size()));
        read = Day(s, p, path);
    }
    // What the format cannot say: 8-byte integers; COFF has no _Bool; COFF
    // and .vdebug frame variables are counted from the frame pointer alone.
    std::set<std::string> unsaid = {"? g_llong", "? g_ullong"};
    if (IsCoff(format)) unsaid.insert("? g_bool");
    // A line that is several rows of one line table (two calls on one line)
    // is one row in the older formats: back in the caller at the start of its
    // second row, the DWARF 2 load stands at a line start, an older format
    // steps on to the next line.
    unsaid.insert("G @");
    // With -XCW a unit's static functions are public symbols too.
    if (format == Format::kDwarf1Segments) unsaid.insert("X");
    if (IsCoff(format) || format == Format::kVdebug) {
        for (const auto& name : p.registerRelative) unsaid.insert({"? " + name, "? &" + name, "? *" + name});
    }
    // K's frames end in their source position; after T and P an older
    // format's line table, which marks no statement rows, may stand on the
    // next line of the same frame.
    const std::regex position(R"( [^ \n]+:[0-9]+$)", std::regex::multiline);
    const auto compared = [&](std::vector<Answer> answers) {
        std::erase_if(answers, [&](const Answer& a) { return unsaid.count(a.key); });
        for (Answer& a : answers) {
            if (a.key == "K") a.text = std::regex_replace(a.text, position, "");
        }
        return answers;
    };
    EXPECT_EQ(compared(read), compared(reference));
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    // Optimised programs are left out: their line tables keep several lines
    // at one address and rows that are no statements, and their variables
    // change place along location lists, none of which the older formats
    // can say, so their days part at the first break point.
    for (const char* program :
         {"calls-O0", "calls-O0-nonstrict", "demo-O0", "isr-O0", "multi-O0", "sjis-O0", "sysio-O0", "types-O0"}) {
        for (const Format f : {Format::kCoff, Format::kVdebug, Format::kDwarf1, Format::kDwarf1Tables,
                               Format::kDwarf1Segments, Format::kCoffLoadMaps, Format::kDwarf1TablesX}) {
            // With -XCW the second static function of one name (multi_b's
            // transform, called at -O0) finds the first one's public symbol
            // and stays without a name.
            if (f == Format::kDwarf1Segments && std::string(program) == "multi-O0") continue;
            cases.emplace_back(program, f);
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Programs, OldFormatDay, ::testing::ValuesIn(Cases()), [](const auto& param) {
    std::string name = std::get<0>(param.param) + Facts(std::get<1>(param.param)).name;
    std::erase(name, '-');
    return name;
});

}  // namespace
