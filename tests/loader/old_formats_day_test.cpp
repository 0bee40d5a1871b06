// A day's debugging of every fixture program with debug information, loaded
// from each older format (written from its DWARF 2 load): break points on the
// source lines of every function, runs to them, backtraces, the code pane,
// line steps, steps over calls, runs back to the caller, values of globals and
// locals, a watch. Each answer must be the one the DWARF 2 load gives, except
// what the format cannot say.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/textscreen.h"
#include "execution/code_view.h"
#include "execution/registers.h"
#include "support/session.h"
#include "tests/loader/coff_from_database.h"
#include "tests/loader/dwarf1_from_database.h"
#include "tests/loader/elf_with_sections.h"
#include "tests/loader/fixture_files.h"
#include "tests/loader/program_snapshot.h"
#include "tests/loader/vdebug_from_database.h"

namespace {

enum class Format { kCoff, kVdebug, kDwarf1 };

const char* FormatName(Format f) { return f == Format::kCoff ? "Coff" : f == Format::kVdebug ? "Vdebug" : "Dwarf1"; }

struct Function {
    std::string file;
    std::uint32_t start, end;
    std::vector<std::uint32_t> lines;  // its own file's rows, by address
    std::vector<std::string> locals;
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
    if (format == Format::kCoff) {
        p.file = CoffFromDatabase().Build(elf);
    } else if (format == Format::kVdebug) {
        const VdebugWriter v = VdebugFromDatabase().Build();
        p.file =
            ElfWithSections(WithoutDwarf2(elf), {{".vdebug", v.debug}, {".vdbstrtab", v.strings}, {".vline", v.lines}});
    } else {
        const Dwarf1Writer w = Dwarf1FromDatabase().Build();
        p.file = ElfWithSections(WithoutDwarf2(elf), {{".debug", w.debug}, {".line", w.line}});
    }
    p.snapshot = Take();
    std::string file;
    int depth = 0;
    for (std::uint32_t i = 0; i < SymScopeCount(); ++i) {
        const UnpackedScope r = Unpacked(*SymScopeRecord(i));
        if (r.kind == kScopeFile) file = HandleText(r.name);
        if (r.kind == kScopeBlock && depth++ == 0) {
            p.functions.push_back({file, r.address, r.address + r.size, {}, {}});
            for (const auto& [address, line] : LineRowsIn(r.address, r.address + r.size, file))
                p.functions.back().lines.push_back(line);
        } else if (r.kind == kScopeEnd && depth > 0) {
            --depth;
        } else if (depth > 0 && ScopeIsVariable(r.kind)) {
            p.functions.back().locals.push_back(HandleText(r.name));
            if (r.kind == kScopeFrame && r.base != 0) p.registerRelative.insert(HandleText(r.name));
        }
    }
    for (std::uint32_t i = 0; i < SymPublicCount(); ++i) {
        const PublicSymbol& r = *SymPublicRecord(i);
        if (r.type != 0 && SymTypeString(ValResolveTypedef(r.type)).Kind() != kTypeKindFunction)
            p.globals.push_back(Bare(std::string(SymPublicName(r))));
    }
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

// `steps`: line steps, steps over calls and runs to the caller too.
std::vector<Answer> Day(Session& s, const Program& p, const std::string& path, bool steps) {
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
    // The first line of every other function, the third row of the rest.
    for (std::size_t i = 0; i < p.functions.size() && i < 12; ++i) {
        const Function& f = p.functions[i];
        if (f.lines.size() > 2) type("BP ." + f.file + ":" + std::to_string(f.lines[i % 2 ? 2 : 0]));
    }
    type("BP exit_loop");
    if (!p.globals.empty()) type("W " + p.globals.front());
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
        answers.push_back({"pane", CodePane()});
        const std::uint32_t pc = g_registers.display[kRegPcCell];
        for (const Function& f : p.functions) {
            if (pc < f.start || pc >= f.end) continue;
            const auto values = [&] {
                for (const auto& l : f.locals) type("? " + l);
            };
            values();
            if (!steps) continue;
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
    const bool optimised = program.find("-O2") != std::string::npos;
    Program p;
    bool steps = true;
    std::vector<Answer> reference;
    {
        Session s(sources);
        s.Type("L " + FixturePath(program));
        p = Read(program, format);
        // Optimised code that runs the lines of a header it includes steps
        // through them; the older formats give a unit's lines one file, so
        // their line steps go on to the next line of the program's own file.
        const bool headerLines = p.snapshot.lines != p.snapshot.fileLines;
        steps = !(optimised && headerLines);
        reference = Day(s, p, FixturePath(program), steps);
    }
    std::vector<Answer> read;
    {
        Session s(sources + (format == Format::kVdebug ? " -XN" : ""));
        const std::string path = (s.Dir() / (program + (format == Format::kCoff ? ".out" : ".elf"))).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(p.file.data()), static_cast<std::streamsize>(p.file.size()));
        read = Day(s, p, path, steps);
    }
    // What the format cannot say: 8-byte integers; COFF has no _Bool; COFF
    // and .vdebug frame variables are counted from the frame pointer alone.
    std::set<std::string> unsaid = {"? g_llong", "? g_ullong"};
    if (format == Format::kCoff) unsaid.insert("? g_bool");
    if (format != Format::kDwarf1) {
        for (const auto& name : p.registerRelative) unsaid.insert("? " + name);
    }
    // Optimised code revisits lines and runs code of the header it includes;
    // the older formats give a unit's lines one file, and a line revisited
    // at the next address is one row: the pane of such code differs.
    const auto compared = [&](std::vector<Answer> answers) {
        std::erase_if(answers, [&](const Answer& a) { return unsaid.count(a.key) || (optimised && a.key == "pane"); });
        return answers;
    };
    EXPECT_EQ(compared(read), compared(reference));
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const char* program : {"calls-O0", "calls-O2", "calls-O0-nonstrict", "calls-O2-nonstrict", "demo-O0",
                                "demo-O2", "demo-O2-split", "multi-O0", "multi-O2", "types-O0", "types-O2"}) {
        for (const Format f : {Format::kCoff, Format::kVdebug, Format::kDwarf1}) {
            // COFF counts a function's lines from its first one: optimised
            // code that runs lines from above it (inlined callees) loses them,
            // and the steps go elsewhere.
            if (f == Format::kCoff && std::string(program).find("-O2") != std::string::npos) continue;
            cases.emplace_back(program, f);
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Programs, OldFormatDay, ::testing::ValuesIn(Cases()), [](const auto& param) {
    std::string name = std::get<0>(param.param) + FormatName(std::get<1>(param.param));
    std::erase(name, '-');
    return name;
});

}  // namespace
