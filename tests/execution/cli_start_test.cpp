// The debugger started on the simulated board, as a user starts it: in
// process for what the engine does at start-up, the real program for how it
// ends when it cannot start.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/cli_board.h"
#include "support/session.h"

namespace {

constexpr const char* kRomText = "V850E/MS1 simulated board\nROM: v850sim monitor 1.0 (virtual)\n";

TEST(CliStart, TheBoardIsOpenedAndStartedFromTheConfiguration) {
    Session session;
    const std::string out = session.Run("R\nPC=3E00100\nR\n_PC=3E00200\nSTAT\nMAP\nN 10\nINIT\nMAP\nR\nEXIT\n");
    EXPECT_EQ(session.ExitStatus(), 0);
    EXPECT_EQ(session.Errors(), std::vector<std::string>{});
    // The banner ends with the monitor's ROM text.
    const auto banner = out.find("VELDRAN-V850E/MS1-PC");
    ASSERT_NE(banner, std::string::npos) << out;
    EXPECT_NE(out.find(kRomText, banner), std::string::npos) << out;
    const auto first = out.find(">R\n");
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_NE(out.find("R 0- 7:00000000 00000000 00000000 03E77FF0 ", first), std::string::npos) << out;
    EXPECT_NE(out.find("    PC:03E00000\n", first), std::string::npos) << out;
    const auto assigned = out.find(">PC=3E00100\n>R\n");
    ASSERT_NE(assigned, std::string::npos) << out;
    EXPECT_NE(out.find("    PC:03E00100\n", assigned), std::string::npos) << out;
    EXPECT_NE(out.find("PSW(5)          = 00000020   NP:0 EP:0 ID:1 SAT:0 C:0 O:0 S:0 Z:0"), std::string::npos) << out;
    const std::string map =
        "MAP: [ 0] 00000000 - 0001FFFF\n     [ 1] 03E00000 - 03E7FFFF\n"
        "     [ 2] 03FFC000 - 03FFEFFF\n     [ 3] 03FFF000 - 03FFFFFF\n";
    const auto before = out.find(map);
    ASSERT_NE(before, std::string::npos) << out;
    // INIT under radix 10 reads the same map and starts at the initial PC again.
    const auto init = out.find(">INIT\n", before);
    ASSERT_NE(init, std::string::npos) << out;
    EXPECT_NE(out.find(map, init), std::string::npos) << out;
    EXPECT_NE(out.find("    PC:03E00000\n", init), std::string::npos) << out;
}

TEST(CliStart, WithoutTheBoardTheProgramEnds) {
    const CliRun run = RunCliOnBoard("R\n", "--plain", false);
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("\nExit VELDRAN\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.rfind("[VELDRAN ERROR] ", 0), 0u) << run.err;
}

TEST(CliStart, ABadConfigurationLineEndsTheProgram) {
    const CliRun run = RunCliOnBoard("R\n", "--plain", true, "MAP 0,1FFFF\nMAP 3E00000\n");
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.out.find(">R"), std::string::npos) << run.out;
    EXPECT_EQ(run.err,
              "[VELDRAN ERROR] 環境ファイル(DEZA850ZIV1E.CFG)のフォーマットが異常です\nDEZA850ZIV1E.CFG:MAP 3E00000\n");
}

// Only a regular file of a configuration's size is read: a link to a device
// that never ends grew the program until it ran out of memory, and a FIFO
// that nobody writes blocked the start.
TEST(CliStart, AConfigurationThatIsNoConfigurationFileCannotBeRead) {
    namespace fs = std::filesystem;
    const fs::path name = "DEZA850ZIV1E.CFG";
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"link to /dev/zero", [&](const fs::path& dir) { fs::create_symlink("/dev/zero", dir / name); }},
        {"FIFO", [&](const fs::path& dir) { ASSERT_EQ(mkfifo((dir / name).c_str(), 0644), 0); }},
        {"directory", [&](const fs::path& dir) { fs::create_directory(dir / name); }},
        {"larger than a megabyte",
         [&](const fs::path& dir) {
             std::ofstream out(dir / name, std::ios::binary);
             for (int i = 0; i < 100000; ++i) out << "MAP 0,1FFFF\n";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun run = RunCliOnBoard("R\n", "--plain", true, "", "", "", [&](const fs::path& dir) {
            fs::remove(dir / name);
            c.make(dir);
        });
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(run.out.find(">R"), std::string::npos) << run.out;
        EXPECT_EQ(run.err, "[VELDRAN ERROR] 環境ファイル(DEZA850ZIV1E.CFG)が見つかりません\n") << run.err;
    }
}

}  // namespace
