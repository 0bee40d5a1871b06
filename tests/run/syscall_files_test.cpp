/*
 * Exercises the file calls that serve a target program, using real files in a temporary directory.
 * Handles are slot numbers counted from 0 in a table that outlives a single test, so TearDown must
 * empty it for the next test to get handle 0 again. The tests prepare files with WriteHostFile,
 * act through a handle with Write and Read, then close it and compare the result with
 * ReadHostFile, which bypasses the handle table.
 */
#include "execution/syscall_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class SyscFilesTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart; tests within one
        // process share the path one after the other.
        dir_ = fs::temp_directory_path() / ("veldran_sysc_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // Handles are closed before their files are deleted, and also when a test stopped early at
        // a failed ASSERT.
        SyscCloseAll();
        fs::remove_all(dir_);
    }
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    void WriteHostFile(const char* name, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the code under test opens the file.
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    // A missing file also reads as an empty string, so tests that care about existence ask
    // fs::exists.
    std::string ReadHostFile(const char* name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static int32_t Write(int32_t handle, const std::string& text) {
        return SyscWritePiece(handle, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    }
    // An error comes back as "<error>" to tell it from the end of the file, which gives an empty
    // string.
    static std::string Read(int32_t handle, std::size_t n) {
        std::vector<uint8_t> buffer(n);
        const int32_t got = SyscReadPiece(handle, buffer);
        return got < 0 ? "<error>" : std::string(buffer.begin(), buffer.begin() + got);
    }

    fs::path dir_;
};

TEST_F(SyscFilesTest, CreateReplacesAndWritesAFile) {
    WriteHostFile("a.txt", "old contents");
    const int32_t h = SyscCreateFile(Path("a.txt").c_str(), 0);
    ASSERT_EQ(h, 0);
    EXPECT_EQ(Write(h, "new"), 3);
    EXPECT_EQ(Read(h, 4), "<error>");  // created for writing only
    EXPECT_EQ(SyscCloseFile(h), 1);
    EXPECT_EQ(ReadHostFile("a.txt"), "new");
    EXPECT_EQ(SyscOpenFileCount(), 0);
}

// Each row: the file before (or none), the open flags, the result expected
// (opened or -1) and the file's text after writing "XY" through the handle
// (unchanged when the open failed or gives no write access).
TEST_F(SyscFilesTest, OpenRules) {
    struct Case {
        const char* what;
        const char* before;  // nullptr: no file
        uint32_t flags;
        bool opens;
        const char* after;  // nullptr: no file
    };
    // As the rows show, 0x001 gives write access, 0x008 appends, 0x100 creates, 0x200 truncates
    // and 0x400 makes an existing file an error. So 0x501 is an exclusive create for writing.
    // Truncation and append count only together with write access: 0x201 leaves "XY" of "abcd",
    // while 0x200 leaves "abcd".
    const Case cases[] = {
        {"read only, existing", "abcd", 0x000, true, "abcd"},
        {"read only, missing", nullptr, 0x000, false, nullptr},
        {"write, existing, no truncate", "abcd", 0x001, true, "XYcd"},
        {"write, missing, no create", nullptr, 0x001, false, nullptr},
        {"truncate with write, existing", "abcd", 0x201, true, "XY"},
        {"truncate with write, missing", nullptr, 0x201, false, nullptr},
        {"truncate read only keeps the file", "abcd", 0x200, true, "abcd"},
        {"create, missing", nullptr, 0x101, true, "XY"},
        {"create, existing, opened as it is", "abcd", 0x101, true, "XYcd"},
        {"create and truncate, existing", "abcd", 0x301, true, "XY"},
        {"create read only and truncate keeps the file", "abcd", 0x300, true, "abcd"},
        {"exclusive create, missing", nullptr, 0x501, true, "XY"},
        {"exclusive create, existing", "abcd", 0x501, false, "abcd"},
        {"append with write", "abcd", 0x009, true, "abcdXY"},
        {"append read only has no effect", "abcd", 0x008, true, "abcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the file of the row before, since rows with no file expect it to be missing.
        fs::remove(Path("f.bin"));
        if (c.before) WriteHostFile("f.bin", c.before);
        const int32_t h = SyscOpenFile(Path("f.bin").c_str(), c.flags, 0x80);
        EXPECT_EQ(h >= 0, c.opens);
        if (h >= 0) {
            // The result is not checked, because rows without write access expect the write to
            // change nothing.
            Write(h, "XY");
            EXPECT_EQ(SyscCloseFile(h), 1);
        }
        if (c.after) {
            EXPECT_EQ(ReadHostFile("f.bin"), c.after);
        } else {
            EXPECT_FALSE(fs::exists(Path("f.bin")));
        }
    }
}

TEST_F(SyscFilesTest, SeventeenthOpenFailsAndLeavesTheOthersOpen) {
    WriteHostFile("r.txt", "r");
    for (int i = 0; i < kSyscFileSlots; ++i) {
        // Free slots are given out in ascending order, so the handle equals the loop index.
        ASSERT_EQ(SyscOpenFile(Path("r.txt").c_str(), 0, 0), i);
    }
    EXPECT_EQ(SyscOpenFile(Path("r.txt").c_str(), 0, 0), -1);
    EXPECT_EQ(SyscCreateFile(Path("new.txt").c_str(), 0), -1);
    // With the table full, the failed create must not leave an empty file behind.
    EXPECT_FALSE(fs::exists(Path("new.txt")));
    EXPECT_EQ(SyscOpenFileCount(), kSyscFileSlots);
    EXPECT_EQ(Read(15, 1), "r");
    // This special handle closes every file at once and returns 0, unlike the 1 for closing a
    // single open handle.
    EXPECT_EQ(SyscCloseFile(kSyscCloseAllHandle), 0);
    EXPECT_EQ(SyscOpenFileCount(), 0);
    EXPECT_FALSE(SyscHandleOpen(0));
}

TEST_F(SyscFilesTest, ForgedAndStaleHandlesAreRefused) {
    WriteHostFile("r.txt", "data");
    const int32_t h = SyscOpenFile(Path("r.txt").c_str(), 0, 0);
    ASSERT_EQ(h, 0);
    // Covers an unused slot, the first number past the 16 slots, a number that would become 3 if
    // cut to 16 bits, the largest positive value and -2. 0xFFFFFFFF is left out because it closes
    // all files. The real handle must survive all of them, as its close below still returns 1.
    for (uint32_t forged : {1u, 16u, 3u + 0x10000u, 0x7FFFFFFFu, 0xFFFFFFFEu}) {
        SCOPED_TRACE(forged);
        EXPECT_EQ(Read(forged, 4), "<error>");
        EXPECT_EQ(Write(forged, "x"), -1);
        EXPECT_EQ(SyscSeekFile(forged, 0, 0), -1);
        EXPECT_EQ(SyscCloseFile(forged), 0);
    }
    EXPECT_EQ(SyscCloseFile(h), 1);
    EXPECT_EQ(SyscCloseFile(h), 0);  // stale
    EXPECT_EQ(Read(h, 4), "<error>");
}

TEST_F(SyscFilesTest, SeekOrigins) {
    WriteHostFile("s.txt", "0123456789");
    const int32_t h = SyscOpenFile(Path("s.txt").c_str(), 0, 0);
    EXPECT_EQ(SyscSeekFile(h, 4, 0), 4);
    EXPECT_EQ(SyscSeekFile(h, 2, 1), 6);
    EXPECT_EQ(Read(h, 2), "67");
    EXPECT_EQ(SyscSeekFile(h, -4, 2), 6);
    // Neither failed seek may move the position: it stays at 6, so the next read returns "6789".
    EXPECT_EQ(SyscSeekFile(h, -20, 0), -1);
    EXPECT_EQ(SyscSeekFile(h, 0, 3), -1);
    EXPECT_EQ(Read(h, 20), "6789");
    EXPECT_EQ(Read(h, 20), "");
}

TEST_F(SyscFilesTest, BackslashSeparatorsAreTakenAsSlashes) {
    fs::create_directories(dir_ / "sub");
    // Without the conversion a POSIX host would take the backslashes as part of one file name, and
    // sub/w.txt would not exist.
    std::string name = dir_.string() + "\\sub\\w.txt";
    const int32_t h = SyscCreateFile(name.c_str(), 0);
    ASSERT_GE(h, 0);
    Write(h, "ok");
    SyscCloseFile(h);
    EXPECT_EQ(ReadHostFile("sub/w.txt"), "ok");
}

}  // namespace

namespace {

TEST_F(SyscFilesTest, ProgramFileNamesAreCodePage932AndBackslashesOnlyWhereTheyAreOne) {
    // "表" is 0x95 0x5C in code page 932: its second byte is no path separator.
    fs::create_directories(dir_ / "sub");
    // The second row holds 0x5C twice: the first is a separator, the second belongs to the
    // character. Replacing byte by byte would break the name, so the text must be walked by
    // characters.
    const struct {
        std::string programName;  // code page 932, as the program passes it
        const char* hostName;     // UTF-8, under the test directory
    } cases[] = {
        {"\x95\x5C.txt", "表.txt"},
        {"sub\\\x95\x5C.txt", "sub/表.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hostName);
        const std::string name = dir_.string() + "/" + c.programName;
        const int32_t h = SyscCreateFile(name.c_str(), 0);
        ASSERT_GE(h, 0);
        EXPECT_EQ(Write(h, "x"), 1);
        SyscCloseAll();
        EXPECT_EQ(ReadHostFile(c.hostName), "x");
    }
}

TEST_F(SyscFilesTest, AFileIsNeverWrittenThroughASymbolicLink) {
    WriteHostFile("target.txt", "kept");
    fs::create_symlink(Path("target.txt"), Path("link.txt"));
    // Creating replaces an existing file's contents, so following the link would empty target.txt;
    // the call must fail before it touches the target.
    EXPECT_LT(SyscCreateFile(Path("link.txt").c_str(), 0), 0);
    EXPECT_EQ(ReadHostFile("target.txt"), "kept");
}

}  // namespace
