/*
 * Checks the exact text of the protocol log and the error log, and when the two files may be
 * written at all. Each test drives the log calls directly or through a failing write, then
 * compares the whole file with an expected string, so an extra or missing line fails too. The
 * switches and the open log handle live in the global link state, which the fixture resets before
 * every test along with a fresh current directory. A switch has to be set before the call it
 * governs.
 */
#include "link_fixture.h"
#include "target/link_log.h"
#include "target/monitor_protocol.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using LinkLog = LinkTest;

// The port line brings its own newline. Entries begin with a newline instead of ending with one,
// so the expected texts append "\nT: ..." straight after this header.
std::string Header(const std::string& port_line) {
    return "# VELDRAN  Ver 1.00\n# Logging file\n#\n#   DATE: D  TIME: T\n" + port_line + "#\n";
}

// ReadStamped has already turned times into "T"; replacing the date as well makes the header
// comparable on any day.
std::string ReadLog(const char* name) {
    return std::regex_replace(LinkTest::ReadStamped(name), std::regex(R"(\d{4}/\d\d/\d\d)"), "D");
}

TEST_F(LinkLog, HeaderIsWrittenEvenWithLoggingOff) {
    LvdOpenLog(2, 384, "VELDRAN", "1.00");
    EXPECT_EQ(ReadLog(kProtocolLogName), Header("#   PORT: COM2 - 38400\n") + "\n# Don't Logging\n");
    EXPECT_EQ(g_link.logFile, nullptr);
    LvdLogByte(kLogSent, kLogCommand, 0x41, 0);
    EXPECT_EQ(ReadLog(kProtocolLogName), Header("#   PORT: COM2 - 38400\n") + "\n# Don't Logging\n");

    // The first open left no handle, so the log can be opened again without a close. The second
    // header replaces the first, and a card port shows no speed.
    g_link.protocolLog = 1;
    LvdOpenLog(kPortIsa, 0x300, "VELDRAN", "1.00");
    LvdCloseLog();
    EXPECT_EQ(ReadLog(kProtocolLogName), Header("#   PORT: BUS    \n") + "\n\n# End of Logging\n");
}

// A byte joins the current line only while direction, kind and success stay the same. 'D' carries
// error 2 and so gets its own F line between 'C' and 'E'. The API line also ends a byte line: 'F'
// matches 'E' in all three respects, yet starts a new one.
TEST_F(LinkLog, ByteLinesWrapAfterTwentyFiveAndSplitOnDirectionKindAndFailure) {
    g_link.protocolLog = 1;
    LvdOpenLog(1, 96, "VELDRAN", "1.00");
    LvdLogByte(kLogSent, kLogCommand, 'P', 0);
    for (int i = 0; i < 30; ++i) LvdLogByte(kLogSent, kLogData, static_cast<uint8_t>(i), 0);
    LvdLogByte(kLogReceived, kLogAck, 0x00, 0);
    LvdLogByte(kLogSent, kLogCommand, 'C', 0);
    LvdLogByte(kLogSent, kLogCommand, 'D', 2);
    LvdLogByte(kLogSent, kLogCommand, 'E', 0);
    LvdLogApi(kLogBegin, "NbxReadMemory()", "address", 0x1000);
    LvdLogByte(kLogSent, kLogCommand, 'F', 0);
    LvdCloseLog();

    std::string first, second;
    // Two hex digits and a space for each byte: 24 gives "18 ". The remaining five bytes go on a
    // continuation line, which has blanks in place of the time stamp and the SND prefix.
    for (int i = 0; i < 25; ++i) first += std::string(1, "0123456789ABCDEF"[i >> 4]) + "0123456789ABCDEF"[i & 15] + " ";
    for (int i = 25; i < 30; ++i)
        second += std::string(1, "0123456789ABCDEF"[i >> 4]) + "0123456789ABCDEF"[i & 15] + " ";
    EXPECT_EQ(ReadLog(kProtocolLogName), Header("#   PORT: COM1 - 9600\n") +
                                             "\nT: SND(T-C) 50 "
                                             "\nT: SND(T-D) " +
                                             first + "\nT:          " + second +
                                             "\nT: RCV(T-R) 00 "
                                             "\nT: SND(T-C) 43 "
                                             "\nT: SND(F-C) 44 "
                                             "\nT: SND(T-C) 45 "
                                             "\nT: BEGIN { NbxReadMemory() address - 00001000"
                                             "\nT: SND(T-C) 46 "
                                             "\n\n# End of Logging\n");
}

TEST_F(LinkLog, ApiLinesAndTheCurrentApiName) {
    LvdLogApi(kLogBegin, "NbxStep()", "status", 0);
    // The stored name gains a colon that the API lines of the protocol log don't show; the error
    // log prints it in this form.
    EXPECT_STREQ(LvdCurrentApi(), "NbxStep():") << "kept while no log is open";
    g_link.protocolLog = 1;
    LvdOpenLog(1, 1152, "VELDRAN", "1.00");
    LvdLogApi(kLogBegin, "NbxGetReg()", "regn  ", 33);
    LvdLogApi(kLogInfo, "NbxGetReg()", "regv  ", 0xDEADBEEF);
    LvdLogApi(kLogEnd, "NbxGetReg()", "lvderr", 0);
    LvdCloseLog();
    EXPECT_STREQ(LvdCurrentApi(), "NbxGetReg():");
    EXPECT_EQ(ReadLog(kProtocolLogName), Header("#   PORT: COM1 - 115200\n") +
                                             "\nT: BEGIN { NbxGetReg() regn   - 00000021"
                                             "\nT:   INFO  NbxGetReg() regv   - DEADBEEF"
                                             "\nT: } END   NbxGetReg() lvderr - 00000000"
                                             "\n\n# End of Logging\n");
}

TEST_F(LinkLog, EachFailedDriverCallAppendsFiveErrorLines) {
    mon.Host(Cmd('C') + W(0x10) + B(1));
    EXPECT_EQ(LvdWriteAligned(0x10, 1, 1), 20);
    EXPECT_FALSE(std::filesystem::exists(kErrorLogName)) << "error logging is off";

    // The first failure is sticky and would keep the second write from being sent, leaving its
    // script unplayed. The reset clears it.
    LvdResetState(&mon, &clock);
    g_link.errorLog = 1;
    // Sets the name that the error lines quote, although the protocol log is off.
    LvdLogApi(kLogBegin, "NbxWriteMemory()", "address", 0x10);
    mon.Host(Cmd('C') + W(0x10) + B(1));
    EXPECT_EQ(LvdWriteAligned(0x10, 1, 1), 20);
    // The board never acknowledges, so the write fails once its wait runs out on the virtual
    // clock. The times are in hex milliseconds: 1388 is 5000 and 2710 is 10000.
    const std::string expected =
        "\nT: BEGIN { NbxWriteMemory(): LvdRcvAck() - 00000002"
        "\nT:   INFO  NbxWriteMemory(): B_TIME   - 00001388"
        "\nT:   INFO  NbxWriteMemory(): D_TIME   - 00001388"
        "\nT:   INFO  NbxWriteMemory(): E_TIME   - 00002710"
        "\nT: } END   LvdRcvAck() Ack.code - 000000FF";
    EXPECT_EQ(ReadStamped(kErrorLogName), expected);
    LvdDeleteErrorLog();
    EXPECT_FALSE(std::filesystem::exists(kErrorLogName));
}

TEST_F(LinkLog, LogFilesDoNotFollowSymbolicLinks) {
    { std::ofstream("victim") << "keep"; }
    ASSERT_EQ(::symlink("victim", kProtocolLogName), 0);
    ASSERT_EQ(::symlink("victim", kErrorLogName), 0);
    g_link.protocolLog = 1;
    g_link.errorLog = 1;
    LvdOpenLog(1, 96, "VELDRAN", "1.00");
    LvdLogError(kLogBegin, "x", "y", 1);
    EXPECT_EQ(g_link.logFile, nullptr);
    // One comparison covers both links: opening the protocol log must not truncate the target, and
    // the error line must not be appended to it.
    EXPECT_EQ(ReadStamped("victim"), "keep");
}

TEST_F(LinkLog, AnotherDebuggersOpenLogIsLeftAlone) {
    // A second debugger started in the same directory, with logging on or
    // off, must not truncate the log the first one is writing.
    { std::ofstream(kProtocolLogName) << "first debugger's log"; }
    const int other = ::open(kProtocolLogName, O_WRONLY);
    ASSERT_GE(other, 0);
    // flock locks belong to the open file description, so this second descriptor conflicts with
    // the log's own even within one process.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    // Off matters too, because the header is written even then. The last pass leaves logging on,
    // which the final open below relies on to get a handle.
    for (const uint32_t logging : {0u, 1u}) {
        g_link.protocolLog = logging;
        LvdOpenLog(1, 96, "VELDRAN", "1.00");
        EXPECT_EQ(g_link.logFile, nullptr);
        LvdLogByte(kLogSent, kLogCommand, 0x41, 0);
        EXPECT_EQ(ReadStamped(kProtocolLogName), "first debugger's log");
    }
    ::close(other);
    // Once the other one has closed it, the log is this debugger's.
    LvdOpenLog(1, 96, "VELDRAN", "1.00");
    EXPECT_NE(g_link.logFile, nullptr);
    LvdCloseLog();
    EXPECT_EQ(ReadLog(kProtocolLogName), Header("#   PORT: COM1 - 9600\n") + "\n\n# End of Logging\n");
}

}  // namespace
