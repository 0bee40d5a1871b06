/*
 * Sends output through the headless host and checks both the scrollback ring and the command pane
 * drawn from it. The ring is a circular byte buffer running from oldest up to write; newestLine
 * marks where the unfinished line starts, and lineCount counts the line feeds held. Redraws,
 * scrolling and resizes rebuild the pane from these bytes, so each test compares positions in the
 * ring with the rows on show. The functions that draw run inside RunEngine, since they may post
 * requests.
 */
#include "engine/scrollback_ring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/command_pane.h"
#include "engine/textscreen.h"
#include "testhost/headless_host.h"

namespace {

constexpr uint16_t kCodeRows = 4;
constexpr uint16_t kCommandRows = 5;  // a page is the 4 rows above the input line
// Two rows of the screen lie outside both panes, so the last command row is 4 + 2 + 5 - 1 = 10,
// counted from 0.
constexpr uint16_t kInputRow = kCodeRows + 2 + kCommandRows - 1;

class RingTest : public ::testing::Test {
protected:
    HeadlessHost host{kCodeRows, kCommandRows};
    ScrollbackRing& r = g_ring;

    void Out(const std::string& bytes) { host.Output(bytes); }
    void Lines(int from, int to) {
        std::string out;
        for (int i = from; i <= to; ++i) out += "L" + std::to_string(i) + "\n";
        Out(out);
    }
    // Counts the line feeds from the bytes themselves, as a check on lineCount that does not
    // depend on the ring's own bookkeeping. An empty ring has oldest equal to write and gives 0.
    int LfsHeld() const {
        int n = 0;
        for (uint32_t p = r.oldest; p != r.write; p = (p + 1) % kRingSize) n += r.bytes[p] == '\n';
        return n;
    }
    // Ends at a line feed or at write, so it can also read the unfinished line. The position must
    // lie within the held bytes.
    std::string Line(uint32_t position) const {
        std::string text;
        for (uint32_t p = position; p != r.write && r.bytes[p] != '\n'; p = (p + 1) % kRingSize)
            text.push_back(static_cast<char>(r.bytes[p]));
        return text;
    }
    // The pane as shown, checked against the screen the engine holds.
    std::vector<std::string> Pane() {
        std::vector<std::string> rows = host.CommandPane();
        for (uint16_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], host.ScreenRow(kCodeRows + 2 + i)) << i;
        return rows;
    }
    std::vector<std::string> Expect(std::vector<int> lines, const std::string& input) {
        std::vector<std::string> rows;
        for (int n : lines) rows.push_back("L" + std::to_string(n));
        rows.push_back(input);
        return rows;
    }
};

TEST_F(RingTest, OverflowDropsOldestLinesAndKeepsTheLineCount) {
    Lines(1, 4000);  // about 24000 bytes
    EXPECT_EQ(r.lineCount, LfsHeld());
    EXPECT_EQ(r.viewLine, r.lineCount);
    EXPECT_EQ(r.newestLine, r.write);
    // The output ended in a line feed, so the unfinished line is empty. A step of -1 only goes to
    // the start of the current line; -2 reaches the line before it, L4000.
    EXPECT_EQ(Line(ConRingStepLines(-2, r.newestLine)), "L4000");
    const uint32_t before = r.oldest;
    // The byte before oldest is still a line feed, so the ring was cut between lines and its first
    // line is whole. Adding kRingSize keeps the index from going below zero when oldest is 0.
    EXPECT_EQ(r.bytes[(before + kRingSize - 1) % kRingSize], '\n');
}

TEST_F(RingTest, ARingWithoutLineFeedsKeepsTheNewestBytesOfItsLine) {
    std::string noLf;
    // The carriage return puts the column back to 0 each time, so 40000 bytes reach the ring as
    // one line without ever hitting the screen's width.
    for (int i = 0; i < 20000; ++i) noLf += "x\r";
    Out(noLf);
    EXPECT_EQ(r.lineCount, 0);
    // With no line feed to cut at, the start of the only line has to move along with oldest, or it
    // would point at bytes already overwritten.
    EXPECT_EQ(r.newestLine, r.oldest);
    Out("\nafter\n");
    EXPECT_EQ(r.lineCount, LfsHeld());
    EXPECT_EQ(Line(ConRingStepLines(-2, r.newestLine)), "after");
}

TEST_F(RingTest, ALineWiderThanTheScreenKeepsItsRowAndItsEnd) {
    Out(std::string(250, 'w') + "\nnext\n");
    EXPECT_EQ(r.lineCount, 2);
    // Only the first 200 characters are kept. The line feed after the dropped 50 is still stored,
    // so the next line starts where it should.
    EXPECT_EQ(Line(r.oldest), std::string(200, 'w'));
    EXPECT_EQ(Line(ConRingStepLines(1, r.oldest)), "next");
}

TEST_F(RingTest, BackspaceRubsOutOnlyTheUnfinishedLine) {
    Out("ab\nc");
    Out("\b");
    EXPECT_EQ(r.write, r.newestLine);
    Out("\b\b");  // at column 0: the finished line stays whole
    EXPECT_EQ(r.write, r.newestLine);
    EXPECT_EQ(r.lineCount, 1);
    EXPECT_EQ(Line(r.oldest), "ab");
}

TEST_F(RingTest, BackspaceOnAnEmptyRingStaysAtTheOldestByte) {
    Out("\b");
    // Were write to step back past oldest, it would wrap round and the empty ring would look
    // almost full.
    EXPECT_EQ(r.write, r.oldest);
    EXPECT_EQ(r.lineCount, 0);
}

TEST_F(RingTest, TheLiveMarkerIsNoRingPosition) {
    Lines(1, 3000);
    EXPECT_EQ(r.view, kRingLive);
    // Positions run from 0 to kRingSize - 1, so a marker at or above kRingSize can never be
    // mistaken for one.
    EXPECT_GE(kRingLive, kRingSize);
}

TEST_F(RingTest, StepLinesCountsLineFeedsBothWays) {
    Lines(1, 3);
    EXPECT_EQ(ConRingStepLines(-1, r.newestLine), r.newestLine);
    EXPECT_EQ(Line(ConRingStepLines(-2, r.newestLine)), "L3");
    // Steps beyond either end stop there: back at the first line held, forward at newestLine.
    EXPECT_EQ(Line(ConRingStepLines(-9, r.newestLine)), "L1");
    EXPECT_EQ(Line(ConRingStepLines(1, r.oldest)), "L2");
    EXPECT_EQ(ConRingStepLines(9, r.oldest), r.newestLine);
    EXPECT_EQ(ConRingStepLines(1, r.newestLine), r.newestLine);
}

TEST_F(RingTest, RedrawKeepsTheLastPageAndTheUnfinishedLine) {
    Lines(1, 12);
    Out(">cmd");
    host.RunEngine([] { ConRedrawCommandPane(1); });
    EXPECT_EQ(Pane(), Expect({9, 10, 11, 12}, ">cmd"));
    EXPECT_EQ(g_textScreen.column, 4);
    EXPECT_EQ(g_textScreen.row, kInputRow);
    EXPECT_EQ(Line(r.newestLine), ">cmd");
}

TEST_F(RingTest, RedrawOfAShortRingLeavesTheRowsBelowItsLinesBlank) {
    Lines(1, 1);
    host.RunEngine([] { ConRedrawCommandPane(1); });
    EXPECT_EQ(Pane(), (std::vector<std::string>{"L1", "", "", "", ""}));
    // The redraw fills the page with line feeds that go into the ring too: L1 and three blank
    // lines make up the four rows above the input line.
    EXPECT_EQ(r.lineCount, 4);
}

TEST_F(RingTest, UnfinishedLineLongerThanTheCopyIsCutNotOverrun) {
    Lines(1, 5);
    std::string longLine;
    for (int i = 0; i < 1500; ++i) longLine += "y\r";
    Out(longLine);
    host.RunEngine([] { ConRedrawCommandPane(1); });
    // Of the 3000 bytes of the unfinished line, 1023 remain after the redraw. The sum is taken
    // modulo kRingSize because write may have wrapped to a position below newestLine.
    EXPECT_EQ((r.write + kRingSize - r.newestLine) % kRingSize, 1023u);
}

TEST_F(RingTest, PagingAndLineScrollingMoveThroughThePastLines) {
    Lines(1, 12);
    Out(">");
    host.RunEngine([] { ConCommandPageUp(0); });
    EXPECT_EQ(Pane(), Expect({5, 6, 7, 8}, ">"));
    host.RunEngine([] { ConCommandPageUp(0); });
    EXPECT_EQ(Pane(), Expect({1, 2, 3, 4}, ">"));
    host.RunEngine([] { ConCommandPageUp(0); });  // already at the start
    EXPECT_EQ(Pane(), Expect({1, 2, 3, 4}, ">"));

    // The bit set beforehand must survive: a line scrolled changes 0x8000 into 0x8001 rather than
    // overwriting the word.
    g_engineShared.scrollResult = 0x8000;
    host.RunEngine([] { ConCommandLineDown(); });
    EXPECT_EQ(g_engineShared.scrollResult, 0x8001);
    EXPECT_EQ(Pane(), Expect({2, 3, 4, 5}, ">"));
    host.RunEngine([] { ConCommandLineUp(); });
    EXPECT_EQ(Pane(), Expect({1, 2, 3, 4}, ">"));

    host.RunEngine([] { ConCommandPageDown(0); });
    EXPECT_EQ(Pane(), Expect({5, 6, 7, 8}, ">"));
    host.RunEngine([] { ConCommandPageDown(1); });
    EXPECT_EQ(Pane(), Expect({9, 10, 11, 12}, ">"));
    host.RunEngine([] { ConCommandPageDown(0); });  // at the end: nothing
    EXPECT_EQ(Pane(), Expect({9, 10, 11, 12}, ">"));
    // With 1 the pane goes straight to the start: from L9 to L12 it lands on L1 to L4, where a
    // single page up would show L5 to L8.
    host.RunEngine([] { ConCommandPageUp(1); });
    EXPECT_EQ(Pane(), Expect({1, 2, 3, 4}, ">"));
}

TEST_F(RingTest, ScrollPositionIsPostedForTheCommandPane) {
    Lines(1, 20);
    // Forgets the requests posted while the ring was being filled, so that only the page up's are
    // looked at.
    host.ClearServed();
    host.RunEngine([] { ConCommandPageUp(0); });
    const std::vector<ServedRequest>& served = host.Served();
    ASSERT_FALSE(served.empty());
    EXPECT_EQ(served.back().words.code, kRequestScrollPos);
    EXPECT_EQ(served.back().words.param1, 1u);
    // Of 20 lines the page now ends at L16. The position is in thousandths with the 5 pane rows
    // taken off both numbers: 11 * 1000 / 15 = 733, and the live end would give 1000.
    EXPECT_EQ(served.back().words.param2, (16u - 5u) * 1000u / (20u - 5u));
}

TEST_F(RingTest, ResizeKeepsTheNewestLinesAboveTheInputLine) {
    Lines(1, 12);
    Out(">x");
    host.Resize(kCodeRows, 3, kWindowKindCommand);
    EXPECT_EQ(host.CommandPane(), Expect({11, 12}, ">x"));
    // The 3-row pane showed only L11 and L12, so the other lines that return here must come from
    // the ring.
    host.Resize(kCodeRows, 7, kWindowKindCommand);
    EXPECT_EQ(host.CommandPane(), Expect({7, 8, 9, 10, 11, 12}, ">x"));
}

TEST_F(RingTest, APaneGrownBeyondItsLinesKeepsOnePromptAndTheRowsMatchTheRing) {
    Lines(1, 2);
    Out(">x");
    // Grown a row at a time, as a window taking its size may grow it, then at once.
    for (uint16_t rows = kCommandRows + 1; rows <= kCommandRows + 3; ++rows)
        host.Resize(kCodeRows, rows, kWindowKindCommand);
    host.Resize(kCodeRows, kCommandRows + 8, kWindowKindCommand);
    const std::vector<std::string> rows = Pane();
    ASSERT_EQ(rows.size(), kCommandRows + 8u);
    EXPECT_EQ(rows.back(), ">x");
    // Above it the two lines in order, every other row blank: no prompt of its own.
    std::vector<std::string> written;
    // Gathers the filled rows wherever they stand, so the check covers their order and number but
    // not how many blank rows lie around them.
    for (std::size_t i = 0; i + 1 < rows.size(); ++i)
        if (!rows[i].empty()) written.push_back(rows[i]);
    EXPECT_EQ(written, (std::vector<std::string>{"L1", "L2"}));
    // Growing the pane redraws it several times, and the blank rows may add line feeds to the
    // ring, so the count is checked against the bytes again.
    EXPECT_EQ(r.lineCount, LfsHeld());
    // A redraw of the same size shows the same rows again.
    host.Resize(kCodeRows, kCommandRows + 8, kWindowKindCommand);
    EXPECT_EQ(Pane(), rows);
}

}  // namespace
