/*
 * Runs the platform layer on real files, directories and memory, and checks code page 932
 * conversion both ways. The file test writes through one handle, closes it, then reopens the same
 * path to read the tail back. The message box test swaps in its own answer through a shared hook
 * and clears it again afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/host.h"

namespace {

TEST(Cp932, ConvertsBothWaysAndMarksBadBytes) {
    EXPECT_EQ(Utf8ToCp932("コマンド"), "\x83\x52\x83\x7D\x83\x93\x83\x68");
    EXPECT_EQ(Cp932ToUtf8("\x83\x52\x83\x7D\x83\x93\x83\x68"), "コマンド");
    EXPECT_EQ(Cp932ToUtf8("a\xB1z"), "aｱz");  // half-width kana
    EXPECT_EQ(Cp932ToUtf8("a\x81"), "a?");    // a lead byte cut at the end
    EXPECT_EQ(Cp932ToUtf8(""), "");
}

class HostFiles : public ::testing::Test {
protected:
    // The process id keeps two runs at the same time off each other's file.
    std::string path = ::testing::TempDir() + "/veldran_host_test_" + std::to_string(getpid()) + ".bin";
    void TearDown() override { HostDeleteFile(path.c_str()); }
};

TEST_F(HostFiles, WriteReadSeekAndModes) {
    std::vector<char> data(70000);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    int h = HostCreateFile(path.c_str());
    ASSERT_GE(h, 0);
    EXPECT_EQ(HostWriteFile(h, data.data(), data.size()), 70000);  // every byte, not cut to 16 bits
    EXPECT_EQ(HostSeekFile(h, 0, 1), 70000);
    EXPECT_EQ(HostCloseFile(h), 0);

    EXPECT_EQ(HostOpenFile(path.c_str(), 3), -1);
    h = HostOpenFile(path.c_str(), kOpenRead);
    ASSERT_GE(h, 0);
    // Ten bytes before the end of 70000 is 69990, so the read below asks for 100 bytes and gets
    // 10.
    EXPECT_EQ(HostSeekFile(h, -10, 2), 69990);
    std::vector<char> back(100);
    EXPECT_EQ(HostReadFile(h, back.data(), back.size()), 10);
    EXPECT_EQ(back[0], data[69990]);
    EXPECT_EQ(HostSeekFile(h, 0, 7), -1);
    EXPECT_EQ(HostWriteFile(h, "x", 1), -1);  // opened for reading
    HostCloseFile(h);
    EXPECT_EQ(HostOpenFile((path + ".missing").c_str(), kOpenRead), -1);
    EXPECT_EQ(HostDeleteFile((path + ".missing").c_str()), -1);
}

TEST(Host, MessageBoxHookAndDirectories) {
    std::string seen;
    HostSetMessageBox([&](const std::string& caption, const std::string& text, unsigned) {
        seen = caption + "|" + text;
        return kBoxAnswerCancel;
    });
    EXPECT_EQ(HostMessageBox("VELDRAN", "hi", kBoxOkCancel), kBoxAnswerCancel);
    EXPECT_EQ(seen, "VELDRAN|hi");
    // The hook refers to the local string seen, so it must not outlive this test.
    HostSetMessageBox(nullptr);
    char dir[256];
    EXPECT_EQ(HostGetCurrentDir(dir), 0);
    // Setting the directory just read leaves the process where it was.
    EXPECT_EQ(HostSetCurrentDir(dir), 0);
    EXPECT_EQ(HostSetCurrentDir("/no/such/dir"), -1);
    EXPECT_LT(HostGetTimeOfDayMs(), 24u * 3600 * 1000);
    void* block = HostAlloc(16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(static_cast<char*>(block)[15], 0);
    HostFree(block);
}

}  // namespace
