// Sessions of the macro language, command files, logs and the history, each
// in a directory of its own (the engine's files are found in the current
// directory), through line mode as veldran-cli runs it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/configured_directory.h"
#include "support/session.h"

// Under AddressSanitizer an allocation the host refuses gives null, as it
// does without it.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

struct CliRun {
    std::string out;
    int status = -1;  // the program's exit status
};

// The process's address space bounded to what it uses now plus `more` bytes,
// so that a large allocation fails on every machine; the old bound comes back.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(std::size_t more) {
        getrlimit(RLIMIT_AS, &saved_);
        std::size_t pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        rlimit bound = saved_;
        bound.rlim_cur = pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + more;
        setrlimit(RLIMIT_AS, &bound);
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &saved_); }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

private:
    rlimit saved_{};
};

// Runs the debugger in dir with input as its typed lines.
CliRun RunCli(const ConfiguredDirectory& dir, const std::string& input, const std::string& options = "") {
    Session session(dir, options);
    CliRun run;
    run.out = session.Run(input);
    run.status = session.ExitStatus();
    return run;
}

// The output from the line that runs `command` to the prompt of the typed line `next`
// (a macro's echoed lines also begin with the prompt).
std::string OutputOf(const std::string& out, const std::string& command, const std::string& next) {
    const auto start = out.find(">" + command + "\n");
    if (start == std::string::npos) return "<" + command + " not run>";
    const auto end = out.find("\n>" + next, start + command.size() + 1);
    return out.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Parameters, a REPEAT{ with an IF{ }ELSE{ inside, a WHILE{ left by BREAK, a DO{ }WHILE.
const char* const kDefinition =
    "{SHOW\n"
    "PF 'start &d\\n',%0\n"
    "REPEAT{ %1,%2,%3\n"
    "IF{ %%0 == %0\n"
    "PF 'match &d\\n',%%0\n"
    "}ELSE{\n"
    "PF 'other &d\\n',%%0\n"
    "}\n"
    "}\n"
    "WHILE{ 1\n"
    "PF 'loop\\n'\n"
    "BREAK\n"
    "}\n"
    "DO{\n"
    "PF 'once %1\\n'\n"
    "}WHILE 0\n"
    "}\n";

TEST(MacroSession, DefinedMacroRunsAgainFromItsMacroFile) {
    const ConfiguredDirectory configured;
    const std::filesystem::path& dir = configured.Path();
    const CliRun first = RunCli(configured, std::string(kDefinition) + "SHOW 2,1,2,3\nMLIST >show.mcr\nEXIT\n");
    ASSERT_EQ(first.status, 0);
    const std::string shown = OutputOf(first.out, "SHOW 2,1,2,3", "MLIST");
    for (const char* expected : {"start 2", "other 1", "match 2", "other 3", "loop", "once 1"}) {
        EXPECT_NE(shown.find(expected), std::string::npos) << expected << "\n" << first.out;
    }
    EXPECT_LT(shown.find("other 1"), shown.find("match 2"));
    EXPECT_LT(shown.find("match 2"), shown.find("other 3"));

    const std::string file = ReadFile(dir / "show.mcr");
    // Q ("EXIT %0") has a text body and is listed with the user's macros, in ascending order.
    EXPECT_EQ(file.rfind("* loading show.mcr\r\nnlist\r\n{Q\r\nEXIT %0\r\n}\r\n{SHOW\r\nPF 'start &d\\n',%0\r\n", 0),
              0u)
        << file;
    EXPECT_NE(file.find("}WHILE 0\r\n}\r\nlist\r\n* load end\r\n"), std::string::npos) << file;

    std::filesystem::remove(dir / "DEZA850ZIV1E.DAT");
    const CliRun second = RunCli(configured, "<show.mcr\nSHOW 2,1,2,3\nEXIT\n");
    ASSERT_EQ(second.status, 0);
    EXPECT_EQ(OutputOf(second.out, "SHOW 2,1,2,3", "EXIT"), shown);
}

TEST(MacroSession, LogAndAppendedLogHoldBothPartsWithOneCtrlZ) {
    const ConfiguredDirectory configured;
    const std::filesystem::path& dir = configured.Path();
    const CliRun run =
        RunCli(configured, ">session.log\nPF 'first part'\n>\n>>session.log\nPF 'second part'\n>\nEXIT\n");
    ASSERT_EQ(run.status, 0);
    const std::string log = ReadFile(dir / "session.log");
    const auto first = log.find("first part");
    const auto second = log.find("second part");
    ASSERT_NE(first, std::string::npos) << log;
    ASSERT_NE(second, std::string::npos) << log;
    EXPECT_LT(first, second);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), '\x1A');
    EXPECT_EQ(log.find('\x1A'), log.size() - 1) << "one Ctrl-Z, at the end";
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (log[i] == '\n') {
            EXPECT_TRUE(i > 0 && log[i - 1] == '\r') << "bare LF at " << i;
        }
        if (log[i] == '\r') {
            EXPECT_TRUE(i + 1 < log.size() && log[i + 1] == '\n') << "bare CR at " << i;
        }
    }
}

TEST(MacroSession, AppendingToALogWithoutCtrlZKeepsItsLastByte) {
    const ConfiguredDirectory configured;
    const std::filesystem::path& dir = configured.Path();
    WriteFile(dir / "plain.log", "old text!");
    ASSERT_EQ(RunCli(configured, ">>plain.log\nPF 'new'\n>\nEXIT\n").status, 0);
    const std::string log = ReadFile(dir / "plain.log");
    EXPECT_EQ(log.rfind("old text!", 0), 0u) << log;
    EXPECT_NE(log.find("new"), std::string::npos) << log;
}

TEST(MacroSession, LogThatCannotBeWrittenIsClosedWithMessage40) {
    const ConfiguredDirectory configured;
    const CliRun run = RunCli(configured, ">/dev/full\nPF '<after>'\n>missing-dir/x.log\nEXIT\n");
    ASSERT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("ディスクがいっぱいです"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n<after>"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("ファイルがクリエートできません"), std::string::npos) << run.out;
}

TEST(MacroSession, ErrorInANestedMacroAbandonsEverything) {
    const ConfiguredDirectory configured;
    const std::filesystem::path& dir = configured.Path();
    WriteFile(dir / "run.cmd", "OUTER\r\nPF 'file goes on'\r\n");
    const CliRun run = RunCli(configured,
                              "{INNER\nPF 'inner'\nWHILE{\nPF 'never'\n}\nPF 'inner after'\n}\n"
                              "{OUTER\nPF 'outer'\nINNER\nPF 'outer after'\n}\n"
                              ">err.log\n<run.cmd\nPF 'prompt is back'\nEXIT\n");
    ASSERT_EQ(run.status, 0);
    const std::string ran = run.out.substr(std::min(run.out.find("><run.cmd"), run.out.size()));
    EXPECT_NE(ran.find("\nouter"), std::string::npos) << run.out;
    EXPECT_NE(ran.find("\ninner"), std::string::npos) << run.out;
    EXPECT_NE(ran.find("コマンド エラー"), std::string::npos) << run.out;
    for (const char* never : {"never", "inner after", "outer after", "file goes on"}) {
        EXPECT_EQ(ran.find(never), std::string::npos) << never << "\n" << run.out;
    }
    // The prompt comes back, and the next typed line runs.
    EXPECT_NE(ran.find("\n>PF 'prompt is back'\nprompt is back"), std::string::npos) << run.out;
    const std::string log = ReadFile(dir / "err.log");
    EXPECT_NE(log.find("outer"), std::string::npos) << log;
    EXPECT_EQ(log.find("prompt is back"), std::string::npos) << "the log was closed by the error";
}

TEST(MacroSession, HistoryIsRecalledInTheNextRun) {
    const ConfiguredDirectory configured;
    const std::filesystem::path& dir = configured.Path();
    ASSERT_EQ(RunCli(configured, "PF 'alpha'\nPF 'beta'\nN 10\n").status, 0);
    ASSERT_TRUE(std::filesystem::exists(dir / "DEZA850ZIV1E.DAT"));
    // "!text" and "!!" put the recalled line into the editor; Enter runs it.
    const CliRun second = RunCli(configured, "!PF 'a\n\n!!\n\nEXIT\n");
    ASSERT_EQ(second.status, 0);
    const auto alpha = second.out.find(">PF 'alpha'\nalpha");
    ASSERT_NE(alpha, std::string::npos) << second.out;
    EXPECT_NE(second.out.find(">PF 'alpha'\nalpha", alpha + 1), std::string::npos) << second.out;
    EXPECT_EQ(second.out.find("beta"), std::string::npos) << second.out;
}

TEST(MacroSession, DamagedHistoryFileIsSurvived) {
    const ConfiguredDirectory configured;
    const std::filesystem::path& dir = configured.Path();
    std::string damaged(1406, '\xFF');  // positions far outside the ring, no line ends
    damaged += "F1 text without its end";
    WriteFile(dir / "DEZA850ZIV1E.DAT", damaged);
    const CliRun run = RunCli(configured, "!!\n\nPF 'still here'\nEXIT\n");
    ASSERT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("still here"), std::string::npos) << run.out;
    WriteFile(dir / "DEZA850ZIV1E.DAT", std::string(1399, 'x'));
    ASSERT_EQ(RunCli(configured, "EXIT\n").status, 0);
    EXPECT_NE(ReadFile(dir / "DEZA850ZIV1E.DAT").size(), 1399u);
}

TEST(MacroSession, StatementsAndTheirRefusals) {
    struct Case {
        const char* what;
        std::string input;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"PRINTF converts escapes and takes ten values",
         "PF 'v\\101\\\\&d&d&d&d&d&d&d&d&d&d&d',1,2,3,4,5,6,7,8,9,10,11\n",
         {"\nvA\\123456789100"},
         {}},  // values are C expressions: 10 is ten
        {"a macro calling itself stops at 16 levels",
         "{ZREC\nZREC\n}\nZREC\n",
         {"マクロが１６レベル以上入れ子になっています"},
         {}},
        {"no definition inside a macro", "{ZMAC\n{ZX\n}\n}\nZMAC\n", {"マクロ内でのマクロ定義はできません"}, {}},
        {"no KILL inside a macro", "{ZKIL\nKILL ZKIL\n}\nZKIL\n", {"マクロ内でのマクロ削除はできません"}, {}},
        {"a built-in name is refused", "{d\nPF 'x'\n}\n", {"マクロ名が内部コマンドと重複しています"}, {}},
        {"KILL of an unknown name", "KILL nope\n", {"\nnope は登録されていません"}, {}},
        {"KILL * leaves the built-ins, quietly",
         "{ZZZ\nPF 'a'\n}\nKILL *\nMLIST\nZZZ\n",
         {">MLIST\nQ\n>ZZZ\n コマンド エラー"},
         {"?\xE2\x82", "{WHILE{"}},
        {"MLIST name lists the body", "{BB\nPF 'one'\nPF 'two'\n}\nMLIST bb\n", {">MLIST bb\nPF 'one'\nPF 'two'"}, {}},
        {"BREAK leaves only the innermost loop",
         "REPEAT{ 1,2\nWHILE{ 1\nPF '<w&d>',%0\nBREAK\n}\nPF '<r&d>',%0\n}\n",
         {"<w1>", "<r1>", "<w2>", "<r2>"},
         {}},
        {"FOR runs init once, then body and step while cond holds",
         "FOR{ [PF '<i>'],1,[PF '<s>']\nPF '<b>'\nBREAK\n}\nFOR{ [PF '<j>'],0,[PF '<t>']\nPF '<c>'\n}\n",
         {"\n<i>", "\n<b>", "\n<j>"},
         {"\n<s>", "\n<c>", "\n<t>"}},
        {"SALL stops the echo of macro lines",
         "{ZE\nPF '<e&d>',1+1\n}\nSALL\nZE\nLALL\nZE\n",
         {"<e2>", ">PF '<e&d>',1+1"},
         {}},
        {"a stray }ELSE{ is an error", "}ELSE{\n}\n", {"コマンド エラー"}, {}},
        {"loops without their arguments are errors",
         "REPEAT{\nWHILE{\nFOR{ [PF '<i>']\nDO{ 1\n",
         {">REPEAT{\n コマンド エラー\n>WHILE{\n コマンド エラー\n>FOR{ [PF '<i>']\n コマンド エラー\n>DO{ 1\n "
          "コマンド エラー"},
         {"\n<i>"}},
        {"typed IF{ }ELSE{ runs the chosen branch",
         "IF{ 0\nPF '<no>'\n}ELSE{\nPF '<yes>'\n}\nPF '<end>'\n",
         {"\n<yes>", "\n<end>"},
         {"\n<no>"}},
        {"typed }ELSEIF{ after a taken branch skips to the end",
         "IF{ 2==2\nPF '<one>'\n}ELSEIF{ 1\nPF '<two>'\n}ELSE{\nPF '<three>'\n}\nPF '<end>'\n",
         {"\n<one>", "\n<end>"},
         {"\n<two>", "\n<three>"}},
        {"}ELSEIF{ chooses the first true condition",
         "IF{ 0\nPF '<one>'\n}ELSEIF{ 0\nPF '<two>'\n}ELSEIF{ 1\nPF '<three>'\n}ELSE{\nPF '<four>'\n}\n",
         {"\n<three>"},
         {"\n<one>", "\n<two>", "\n<four>"}},
        {"KEYIN runs a typed line inside a macro",
         "{ZK\nKEYIN\nPF '<after>'\n}\nZK\nPF '<typed&d>',7\n",
         {"\n<typed7>", "\n<after>"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ConfiguredDirectory configured;
        const CliRun run = RunCli(configured, c.input + "EXIT\n");
        EXPECT_EQ(run.status, 0);
        for (const std::string& text : c.present)
            EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
        for (const std::string& text : c.absent)
            EXPECT_EQ(run.out.find(text), std::string::npos) << text << "\n" << run.out;
    }
}

TEST(MacroSession, FullMacroStoreRefusesTheDefinitionAndStaysUsable) {
    const ConfiguredDirectory configured;
    std::string input;
    for (int i = 10; i < 60; ++i) {
        input +=
            "{ZM" + std::to_string(i) + "\nPF '<m" + std::to_string(i) + ">'\nPF '" + std::string(40, 'x') + "'\n}\n";
    }
    // -B,1: the smallest macro area, 3 KB.
    const CliRun run = RunCli(configured, input + "ZM10\nKILL ZM11\n{ZNEW\nPF '<new>'\n}\nZNEW\nEXIT\n", "-B,1");
    ASSERT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("マクロ バッファがいっぱいです"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n<m10>"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n<new>"), std::string::npos) << "KILL made room again\n" << run.out;
}

TEST(MacroSession, CommandFilesWithLfOnlyLinesAreRead) {
    const ConfiguredDirectory configured;
    const std::filesystem::path& dir = configured.Path();
    WriteFile(dir / "lf.cmd", "PF '<one&d>',1\nPF '<two&d>',2\n\x1APF '<after end>'\n");
    const CliRun run = RunCli(configured, "<lf.cmd\nPF '<typed>'\nEXIT\n");
    ASSERT_EQ(run.status, 0);
    for (const char* text : {"<one1>", "<two2>", "<typed>"})
        EXPECT_NE(run.out.find(text), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("after end"), std::string::npos) << run.out;
    EXPECT_NE(RunCli(configured, "<missing.cmd\nEXIT\n").out.find("指定ファイルがありません"), std::string::npos);
}

TEST(MacroSession, ACommandFileIsTheOnlyInputUntilItEnds) {
    const ConfiguredDirectory configured;
    const std::filesystem::path& dir = configured.Path();
    // NUL bytes (as in a UTF-16 file) are skipped, never a gap where the
    // keyboard's next line would be typed into the file's.
    WriteFile(dir / "nul.cmd", std::string("PF '<o\0ne&d>',1\0\nPF '<two>'\n", 26));
    const CliRun run = RunCli(configured, "<nul.cmd\nPF '<typed>'\nEXIT\n");
    ASSERT_EQ(run.status, 0);
    const std::size_t one = run.out.find("<one1>"), two = run.out.find("<two>"), typed = run.out.find("<typed>");
    ASSERT_NE(one, std::string::npos) << run.out;
    ASSERT_NE(two, std::string::npos) << run.out;
    ASSERT_NE(typed, std::string::npos) << run.out;
    EXPECT_LT(one, two);
    EXPECT_LT(two, typed);
}

// Each file's lines run as lines of their own: the last one even without its
// line end, and a line longer than the editor takes only as far as it takes,
// never its rest as a further command. The typed line behind the file runs
// on its own too.
TEST(MacroSession, ACommandFileRunsEachOfItsLinesAndNothingElse) {
    const std::string full = "* " + std::string(253, 'y');  // the editor's 255 characters
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> printed;  // in this order
        const char* never;                 // nullptr: nothing
    };
    const Case cases[] = {
        {"last line without LF", "PF '<one>'\nPF '<last>'", {"<one>", "<last>", "<typed>"}, nullptr},
        {"last line without CR LF", "PF '<one>'\r\nPF '<last>'", {"<one>", "<last>", "<typed>"}, nullptr},
        {"CR line ends", "PF '<one>'\rPF '<last>'", {"<one>", "<last>", "<typed>"}, nullptr},
        {"Ctrl-Z behind the last line", "PF '<last>'\x1A", {"<last>", "<typed>"}, nullptr},
        {"rest of an over-long line", full + "PF '<rest>'\nPF '<next>'\n", {"<next>", "<typed>"}, "<rest>"},
        {"double-byte character over the limit",
         full.substr(0, 254) + "\x95\x5CPF '<rest>'\nPF '<next>'\n",
         {"<next>", "<typed>"},
         "<rest>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ConfiguredDirectory configured;
        WriteFile(configured.Path() / "c.cmd", c.file);
        const CliRun run = RunCli(configured, "<c.cmd\nPF '<typed>'\nEXIT\n");
        ASSERT_EQ(run.status, 0);
        std::size_t at = 0;
        for (const std::string& text : c.printed) {
            // The text as PF prints it: at the start of a line of its own.
            at = run.out.find("\n" + text + "\n", at);
            ASSERT_NE(at, std::string::npos) << text << "\n" << run.out;
        }
        if (c.never != nullptr) {
            EXPECT_EQ(run.out.find(c.never), std::string::npos) << run.out;
        }
    }
}

// A macro area larger than the host can give: its box, then the default
// area, so that the commands and macros still work.
TEST(MacroSession, AMacroAreaTheHostCannotGiveFallsBackToTheDefault) {
    // However much memory the machine has, this process gets 1 GB more address space.
    const AddressSpaceLimit limit(std::size_t{1} << 30);
    Session s("-B1,4294967295");
    EXPECT_EQ(s.Errors(), std::vector<std::string>{"[VELDRAN ERROR] WINDOWS ERROR Memory full"});
    s.Type("{ZA");
    s.Type("PF '<za %0>'");
    s.Type("}");
    EXPECT_EQ(s.Type("ZA 1"), (std::vector<std::string>{">ZA 1", ">PF '<za 1>'", "<za 1>"}));
    EXPECT_EQ(s.Type("N 10"), std::vector<std::string>{">N 10"});
}

TEST(MacroSession, AnAbandonedCommandLeavesItsErrorInErr) {
    const ConfiguredDirectory configured;
    // The unknown command is abandoned with its error; H shows __ERR__, which
    // H itself then clears.
    const CliRun run = RunCli(configured, "ZZZ\nH __ERR__\nH __ERR__\nEXIT\n");
    const std::size_t first = run.out.find(">H __ERR__\n");
    ASSERT_NE(first, std::string::npos) << run.out;
    const std::size_t second = run.out.find(">H __ERR__\n", first + 1);
    ASSERT_NE(second, std::string::npos) << run.out;
    EXPECT_NE(run.out.substr(first, second - first).find(" 00000001 "), std::string::npos) << run.out;
    EXPECT_NE(run.out.substr(second).find(" 00000000 "), std::string::npos) << run.out;
}

TEST(MacroSession, EscOrCtrlCAtTheDefinitionPromptGivesItUp) {
    for (const char* key : {"\x1b", "\x03"}) {
        SCOPED_TRACE(static_cast<int>(key[0]));
        const ConfiguredDirectory configured;
        // ZOLD keeps its first body; ZNEW never comes to be.
        const CliRun run = RunCli(configured, std::string("{ZOLD\nPF '<old>'\n}\n{ZOLD\nPF '<new>'\n") + key +
                                                  "\n{ZNEW\n" + key + "\nZOLD\nZNEW\nEXIT\n");
        EXPECT_NE(run.out.find("<old>"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("<new>\n"), std::string::npos) << run.out;
        EXPECT_NE(OutputOf(run.out, "ZNEW", "EXIT").find("コマンド エラー"), std::string::npos) << run.out;
    }
}

}  // namespace
