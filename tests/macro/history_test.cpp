/*
 * Exercises the console's line history, the function key macros and the define table, both in
 * memory and through the file they are saved in. The tests append lines and recall them from the
 * newest back; several save, change the bytes on disk and load again. Macros and defines are
 * handles of pool texts in global arrays, with 0 for none. These arrays and the ring outlive a
 * test, so the fixture clears them first. The file names are relative, so it also moves into a
 * directory of its own and returns afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/history_file.h"
#include "engine/history_ring.h"
#include "platform/cp932.h"
#include "platform/host.h"
#include "symbols/symbol_database.h"

namespace {

class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        SymInitDatabase(4);
        ConClearHistory();
        g_functionKeyMacros.fill(0);
        g_defineTable.fill(0);
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("history_" + std::to_string(getpid()) + "_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir_);
        saved_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        // remove also deletes an empty directory, which AFailedSaveSaysSo leaves under this name,
        // so a repeated run in the same process can start over.
        std::filesystem::remove(kHistoryFileName);
    }
    void TearDown() override { std::filesystem::current_path(saved_); }

    // Gives the oldest line first. Recall with an empty prefix steps back one line at a time, and
    // standing at the tail means the oldest has been given, which ends the walk. The position is
    // reset on both sides so that neither an earlier recall nor this walk affects the next.
    static std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        std::array<char, 300> line{};
        ConHistoryResetRecall();
        while (ConHistoryRecall("", line.data(), line.size(), 1)) {
            lines.insert(lines.begin(), line.data());
            if (g_historyRing.recall == g_historyRing.tail) break;
        }
        ConHistoryResetRecall();
        return lines;
    }
    static std::vector<uint8_t> FileBytes() {
        std::ifstream in(kHistoryFileName, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // a load opens it.
    static void WriteFile(const std::vector<uint8_t>& bytes) {
        std::ofstream(kHistoryFileName, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path dir_, saved_;
};

// A new line is compared with the newest entry alone: the last "D 100" is stored although an older
// one is still in the ring.
TEST_F(HistoryTest, KeepsOneEntryForARepeatedLineAndSkipsEmptyLines) {
    ConHistoryAppend("D 100");
    ConHistoryAppend("D 100");
    ConHistoryAppend("");
    ConHistoryAppend("U 300");
    ConHistoryAppend("D 100");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"D 100", "U 300", "D 100"}));
}

TEST_F(HistoryTest, FullRingDropsWholeOldestLines) {
    std::vector<std::string> typed;
    for (int i = 0; i < 40; ++i) {
        // The lines take 62 or 63 bytes with their NUL, 2510 together, so the ring overflows. The
        // number in front tells lines with the same letter apart.
        typed.push_back(std::to_string(i) + std::string(60, 'a' + i % 26));
        ConHistoryAppend(typed.back().c_str());
    }
    const std::vector<std::string> kept = Lines();
    ASSERT_FALSE(kept.empty());
    // The newest lines survive in order, each whole; the ring holds no more than 1400 bytes.
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i], typed[typed.size() - kept.size() + i]);
        bytes += kept[i].size() + 1;
    }
    EXPECT_LE(bytes, kHistoryRingBytes);
    // No more is dropped than needed: 22 lines of 63 bytes make 1386, and one more would make
    // 1449.
    EXPECT_GT(bytes + typed.back().size() + 1, kHistoryRingBytes);
}

TEST_F(HistoryTest, LinesThatFillTheRingExactlyKeepTheOlderOnes) {
    // Line lengths (with their NUL) that divide the ring, so that a new line
    // ends exactly where the oldest starts.
    for (const std::size_t size : {100u, 140u, 70u}) {
        SCOPED_TRACE(size);
        ConClearHistory();
        std::vector<std::string> typed;
        for (int i = 0; i < 40; ++i) {
            std::string line = std::to_string(i);
            line.resize(size - 1, static_cast<char>('a' + i % 26));
            typed.push_back(line);
            ConHistoryAppend(line.c_str());
        }
        // This gives 14, 10 and 20 lines. If touching the start of the oldest line counted as
        // running into it, one line fewer would be left.
        const std::size_t fit = kHistoryRingBytes / size;
        EXPECT_EQ(Lines(), std::vector<std::string>(typed.end() - static_cast<std::ptrdiff_t>(fit), typed.end()));
    }
}

TEST_F(HistoryTest, PrefixRecallWalksTowardsOlderLines) {
    for (const char* line : {"D 100", "DB 200", "U 300"}) ConHistoryAppend(line);
    std::array<char, 64> out{};
    ConHistoryResetRecall();
    // Direction 1 goes to older lines, 0 back to newer ones. U 300 is passed over, and DB 200
    // counts because the prefix is compared by characters, not as a command word.
    ASSERT_TRUE(ConHistoryRecall("D", out.data(), out.size(), 1));
    EXPECT_STREQ(out.data(), "DB 200");
    ASSERT_TRUE(ConHistoryRecall("D", out.data(), out.size(), 1));
    EXPECT_STREQ(out.data(), "D 100");
    ASSERT_TRUE(ConHistoryRecall("D", out.data(), out.size(), 0));
    EXPECT_STREQ(out.data(), "DB 200");
    EXPECT_FALSE(ConHistoryRecall("D", out.data(), out.size(), 0));
    EXPECT_FALSE(ConHistoryRecall("X", out.data(), out.size(), 1));
}

TEST_F(HistoryTest, FileLayoutIsByteExactAndReadsBack) {
    ConHistoryAppend("D 100");
    ConHistoryAppend("U 300");
    g_functionKeyMacros[1] = EngStorePoolText("G main");
    g_defineTable[0] = EngStorePoolText("N 10");
    EngSaveHistoryFile();
    const std::vector<uint8_t> bytes = FileBytes();
    // Words, the ring's two halves, ten key texts, the defines, NULs up to 42 strings.
    ASSERT_EQ(bytes.size(), 1406u + 1 + 7 + 8 + 5 + 31);
    EXPECT_EQ(bytes[0], 12);  // head behind "D 100\0U 300\0"
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 0);  // tail
    EXPECT_EQ(bytes[4], 1);  // non-empty
    EXPECT_EQ(std::memcmp(&bytes[6], "D 100\0U 300\0", 12), 0);
    // Key 0 is empty (1 byte), key 1 is "G main" (7), keys 2 to 9 are empty (8) and the define
    // follows (5), 21 bytes in all.
    EXPECT_EQ(std::memcmp(&bytes[1406], "\0G main\0\0\0\0\0\0\0\0\0N 10\0", 21), 0);

    // Memory is emptied so that what is found below can come from the file alone.
    ConClearHistory();
    g_functionKeyMacros.fill(0);
    g_defineTable.fill(0);
    EngLoadHistoryFile();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"D 100", "U 300"}));
    EXPECT_EQ(EngPoolText(g_functionKeyMacros[1]), "G main");
    EXPECT_EQ(g_functionKeyMacros[0], 0u);
    EXPECT_EQ(EngPoolText(g_defineTable[0]), "N 10");
    EXPECT_TRUE(std::filesystem::exists(kMemoFileName));
}

TEST_F(HistoryTest, SurvivesAResetOfTheSymbolDatabase) {
    EngLoadHistoryFile();
    ConHistoryAppend("G main");
    g_functionKeyMacros[3] = EngStorePoolText("T 5");
    g_defineTable[0] = EngStorePoolText("X 1");
    // The arrays are read again after the reset, so the check holds even if a text moves and its
    // handle changes.
    SymResetKeepHistory();
    EXPECT_EQ(Lines(), std::vector<std::string>{"G main"});
    EXPECT_EQ(EngPoolText(g_functionKeyMacros[3]), "T 5");
    EXPECT_EQ(EngPoolText(g_defineTable[0]), "X 1");
}

TEST_F(HistoryTest, DamagedFilesAreSurvived) {
    ConHistoryAppend("D 100");
    g_functionKeyMacros[0] = EngStorePoolText("R");
    EngSaveHistoryFile();
    const std::vector<uint8_t> good = FileBytes();

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool deleted;
        bool historyKept;
    };
    std::vector<Case> cases;
    // At 1399 bytes, one short of the ring's size, the file is deleted and the lines in memory
    // stay. The other cases, from 1402 bytes up, leave the file in place and empty the ring.
    cases.push_back({"1399 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 1399), true, false});
    cases.push_back({"cut inside the ring", std::vector<uint8_t>(good.begin(), good.begin() + 1402), false, false});
    cases.push_back({"strings cut", std::vector<uint8_t>(good.begin(), good.end() - 3), false, false});
    std::vector<uint8_t> head = good;
    head[0] = 0xFF, head[1] = 0x7F;  // head far outside the ring
    cases.push_back({"head outside the ring", head, false, false});
    std::vector<uint8_t> noNul = good;
    // With no NUL in the 1400 bytes, a search for the end of a line would not stop inside the
    // ring.
    std::fill(noNul.begin() + 6, noNul.begin() + 1406, 'x');  // lines without their NULs
    cases.push_back({"ring without NULs", noNul, false, false});
    std::vector<uint8_t> flag = good;
    flag[4] = 7;
    cases.push_back({"bad flag", flag, false, false});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(c.bytes);
        ConClearHistory();
        ConHistoryAppend("stale");
        g_functionKeyMacros.fill(0);
        EngLoadHistoryFile();
        EXPECT_EQ(std::filesystem::exists(kHistoryFileName), !c.deleted);
        const std::vector<std::string> lines = Lines();
        if (c.deleted) {
            EXPECT_EQ(lines, std::vector<std::string>{"stale"});
        } else {
            EXPECT_TRUE(lines.empty());
        }
        std::array<char, 64> out{};
        // Had the ring full of x been taken over, this prefix would find a match.
        EXPECT_FALSE(ConHistoryRecall("x", out.data(), out.size(), 1));
        ConHistoryAppend("after");  // the ring is usable again
        EXPECT_EQ(Lines().back(), "after");
    }
}

TEST_F(HistoryTest, OverlongStringsAreCutAndTheFileStaysReadable) {
    const std::string longText(3000, 'k');
    // Ten texts cut to 1023 characters would need 10240 bytes with their NULs, more than the
    // string part takes, so the last key comes back empty.
    for (uint32_t& key : g_functionKeyMacros) key = EngStorePoolText(longText);
    EngSaveHistoryFile();
    EXPECT_LE(FileBytes().size(), kHistoryHeaderBytes + kHistoryStringBytes);
    g_functionKeyMacros.fill(0);
    EngLoadHistoryFile();
    // Each text is cut at 1023 characters; those that would not fit the string part go empty.
    EXPECT_EQ(EngPoolText(g_functionKeyMacros[0]), std::string(kSavedTextMax, 'k'));
    EXPECT_EQ(EngPoolText(g_functionKeyMacros[9]), "");
}

}  // namespace

namespace {

TEST_F(HistoryTest, SavingReplacesTheFileWholeAndNeverFollowsALink) {
    ConHistoryAppend("D 100");
    // A link planted at the file's name: the save replaces the link, and the
    // file it pointed to stays as it was.
    std::ofstream("elsewhere", std::ios::binary) << "untouched";
    std::filesystem::create_symlink(dir_ / "elsewhere", kHistoryFileName);
    EngSaveHistoryFile();
    // is_symlink looks at the name itself and does not follow it.
    EXPECT_FALSE(std::filesystem::is_symlink(kHistoryFileName));
    std::ifstream kept("elsewhere", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "untouched");
    ConClearHistory();
    EngReadHistoryFile();
    EXPECT_EQ(Lines(), std::vector<std::string>{"D 100"});
}

TEST_F(HistoryTest, AFailedSaveSaysSo) {
    // A directory in the file's place cannot be replaced, not even by root.
    std::filesystem::create_directory(kHistoryFileName);
    std::string shown;
    // The handler captures shown by reference, so it has to be removed before the test returns.
    HostSetMessageBox([&](const std::string&, const std::string& text, unsigned) {
        shown = text;
        return kBoxAnswerOk;
    });
    ConHistoryAppend("D 100");
    EngSaveHistoryFile();
    HostSetMessageBox(nullptr);
    EXPECT_NE(Cp932ToUtf8(shown).find("ファイルがクリエートできません DEZA850ZIV1E.DAT"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(kHistoryFileName));
    // The one entry is the directory created above in the file's place.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1) << "no temporary file is left";
}

}  // namespace
