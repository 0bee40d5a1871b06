// RESET through the terminal face: the simulated board program is killed
// under a running session and started again; RESET reconnects.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "support/child_process.h"
#include "support/cli_board.h"

namespace {

namespace fs = std::filesystem;

// veldran-cli in line mode, fed line by line while it runs.
class CliSession {
public:
    explicit CliSession(const fs::path& dir) : out_(dir / "out") {
        int in[2];
        EXPECT_EQ(pipe(in), 0);
        pid_ = ForkEndingWithTheTest();
        if (pid_ == 0) {
            dup2(in[0], 0);
            const int out = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(out, 2);
            close(in[1]);
            if (chdir(dir.c_str()) != 0) _exit(127);
            setenv("VELDRAN_COM1", (dir / "board").c_str(), 1);
            const std::string program = std::string(VELDRAN_BIN_DIR) + "/veldran-cli";
            execl(program.c_str(), program.c_str(), "--plain", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        in_ = in[1];
    }
    ~CliSession() {
        if (in_ >= 0) close(in_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    void Type(const std::string& line) {
        const std::string text = line + "\n";
        EXPECT_EQ(write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    std::string Output() const {
        std::ifstream in(out_);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Waits until the output holds `text` after position `from`; its end, or npos.
    std::size_t WaitFor(const std::string& text, std::size_t from = 0) const {
        for (int i = 0; i < 2000; ++i) {
            const std::string out = Output();
            if (const auto at = out.find(text, from); at != std::string::npos) return at + text.size();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::string::npos;
    }
    // Types EXIT and answers the program's exit status.
    int End() {
        Type("EXIT");
        close(in_);
        in_ = -1;
        int status = -1;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    fs::path out_;
    int in_ = -1;
    pid_t pid_ = -1;
};

TEST(CliReset, ResetReconnectsToABoardThatWasKilledAndStartedAgain) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("cli_reset_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(VELDRAN_SHIPPED_CFG, dir / "DEZA850ZIV1E.CFG");
    auto board = std::make_unique<PtyBoard>(dir);
    CliSession cli(dir);
    // RAM holds zeros (NOPs): each step moves the PC on by 2.
    cli.Type("T");
    std::size_t at = cli.WaitFor(">T\n03E00002 \tNOP\n");
    ASSERT_NE(at, std::string::npos) << cli.Output();
    board.reset();  // the board program is killed: the step fails
    cli.Type("T");
    // The failed step shows its error, and not the stop before it again.
    at = cli.WaitFor("[status] 通信異常が発生しました\n", at);
    ASSERT_NE(at, std::string::npos) << cli.Output();
    board = std::make_unique<PtyBoard>(dir);  // and started again
    cli.Type("RESET");
    cli.Type("T 3");
    at = cli.WaitFor(">RESET\n>T 3\n03E00002 \tNOP\n03E00004 \tNOP\n03E00006 \tNOP\n", at);
    EXPECT_NE(at, std::string::npos) << cli.Output();
    EXPECT_EQ(cli.End(), 0);
    EXPECT_EQ(cli.Output().find("???"), std::string::npos) << cli.Output();
    fs::remove_all(dir);
}

}  // namespace
