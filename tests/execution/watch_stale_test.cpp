// Watch rows over memory outside the configuration's map: an expanded watch
// whose memory leaves the map keeps its child rows, stale, with "???" for
// their values; when the memory is mapped again the values come back. `?`
// still prints what such memory reads as (the map's fill value).
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "execution/target_config.h"
#include "support/session.h"
#include "symbols/expr.h"
#include "symbols/expr_target.h"
#include "symbols/watch_list.h"
#include "symbols/watch_rows.h"
#include "tests/loader/fixture_files.h"

namespace {

struct Row {
    std::string text;
    int flags;
    bool operator==(const Row&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Row& r) { return out << '"' << r.text << "\" " << r.flags; }

std::vector<Row> Rows() {
    WatchBuildListRows();
    std::vector<Row> rows;
    char buffer[kWatchLineBytes];
    for (std::uint16_t i = 0; i < g_watchListRows.count; ++i) {
        WatchListRowText(buffer, sizeof buffer, i);
        rows.push_back({buffer, WatchToggleListRow(0, i)});
    }
    return rows;
}

// Opens the first row, then the second (a child of the first once it is open).
std::vector<Row> OpenFirstTwoRows() {
    for (const std::uint16_t row : {0, 1}) {
        Rows();
        EXPECT_EQ(WatchToggleListRow(1, row), 1) << row;
    }
    return Rows();
}

std::uint32_t AddressOf(const char* text) {
    TypedValue value;
    EXPECT_EQ(ExprEvaluate(value, ExprCurrentPc(), text, false), 0) << text;
    return value.value;
}

// Stopped in sample_sensor(s, t) of the demo program, without watches.
void StopInSampleSensor(Session& s) {
    s.Type("L " + FixturePath("demo-O0"));
    s.Type("BP .demo.c:80");
    s.Type("G");
    s.Wait(200);
    g_watches = WatchList{};
    g_watchListRows = WatchRowModel{};
}

// The map without the bytes [low, high].
void Unmap(std::uint32_t low, std::uint32_t high) {
    g_targetConfig.map = {};
    g_targetConfig.map[0] = 0;
    g_targetConfig.map[1] = low - 1;
    g_targetConfig.map[2] = high + 1;
    g_targetConfig.map[3] = 0xFFFFFFFF;
    g_targetConfig.mapWords = 4;
}

TEST(WatchStale, AStructLeavingTheMapKeepsItsChildrenWithQuestionMarks) {
    Session s;
    StopInSampleSensor(s);
    ASSERT_EQ(EngAddWatch(kWatchFromText, "samples"), 0);
    ASSERT_EQ(EngAddWatch(kWatchFromText, "tick"), 0);
    const std::vector<Row> mapped = OpenFirstTwoRows();  // samples, samples.buf
    ASSERT_EQ(mapped.size(), 14u);
    EXPECT_EQ(mapped.at(0),
              (Row{" 1|-(struct ring )samples = @03E00630 {buf= {0,0,0,0,0,0,0,0},head=0,tail=0,used=0}", 0x81}));
    EXPECT_EQ(mapped.at(1), (Row{"       -  (int [8])buf = @03E00630 {0,0,0,0,0,0,0,0}", 0x81}));
    EXPECT_EQ(mapped.at(2), (Row{"            [0] = 0 (0x0)", 0}));
    EXPECT_EQ(mapped.at(12), (Row{"          (uint )used = 0 (0x0)", 0}));

    const std::uint32_t ring = AddressOf("&samples");
    Unmap(ring, ring + 8 * 4 + 3 * 4 - 1);
    const std::vector<Row> unmapped = Rows();
    ASSERT_EQ(unmapped.size(), 14u);
    EXPECT_EQ(unmapped.at(0), (Row{" 1|-(struct ring )samples = ????", 0x85}));
    EXPECT_EQ(unmapped.at(1), (Row{"       -  (int [8])buf = ???", 0x85}));
    EXPECT_EQ(unmapped.at(2), (Row{"            [0] = ???", 0x04}));
    EXPECT_EQ(unmapped.at(9), (Row{"            [7] = ???", 0x04}));
    EXPECT_EQ(unmapped.at(12), (Row{"          (uint )used = ???", 0x04}));
    EXPECT_EQ(unmapped.at(13), mapped.at(13));  // the watch below is read as before
    // `?` shows what the memory reads as: the map's fill value.
    EXPECT_EQ(s.Type("? samples.head").at(1), "(uint ) 4294967295 (0xFFFFFFFF)");

    g_targetConfig.mapWords = 0;  // everything mapped again
    EXPECT_EQ(Rows(), mapped);
}

TEST(WatchStale, APointerMovedOutOfTheMapKeepsItsTargetsRowsWithQuestionMarks) {
    Session s;
    StopInSampleSensor(s);
    ASSERT_EQ(EngAddWatch(kWatchFromText, "s"), 0);
    // A text that ends where the map ends: the pointer's value is read whole.
    s.Board().GetBus().Load(0x03E7FFFC, std::vector<std::uint8_t>{'h', 'i', 0, 0});
    ASSERT_EQ(EngAddWatch(kWatchFromText, "(char *)0x03E7FFFC"), 0);
    const std::vector<Row> mapped = OpenFirstTwoRows();  // s, *s
    ASSERT_EQ(mapped.size(), 8u);
    EXPECT_EQ(mapped.at(1), (Row{"       -  [0] = @03E005DC {id=1,name= \"temp\",offset=FFFB,last=0,count=0}", 0x81}));
    EXPECT_EQ(mapped.at(3), (Row{"         +  (char [7])name = @03E005DD \"temp\"", 0x80}));
    EXPECT_EQ(mapped.at(4), (Row{"            (short )offset = -5 (0xFFFB)", 0}));
    EXPECT_EQ(mapped.at(7), (Row{" 2|+(char *)(char *)0x03E7FFFC = *03E7FFFC \"hi\"", 0x80}));

    s.Type("VAL s=(struct sensor *)0x1000000");
    const std::vector<Row> moved = Rows();
    ASSERT_EQ(moved.size(), 8u);
    EXPECT_EQ(moved.at(0), (Row{" 1|-(struct sensor *)s = *01000000", 0x81}));
    EXPECT_EQ(moved.at(1), (Row{"       -  [0] = ???", 0x85}));
    EXPECT_EQ(moved.at(2), (Row{"            (uchar )id = ???", 0x04}));
    // Stale, it cannot be opened: no marker.
    EXPECT_EQ(moved.at(3), (Row{"            (char [7])name = ???", 0x84}));
    EXPECT_EQ(WatchToggleListRow(1, 3), 0);
    EXPECT_EQ(moved.at(6), (Row{"            (uint )count = ???", 0x04}));
    EXPECT_EQ(moved.at(7), mapped.at(7));

    s.Type("VAL s=(struct sensor *)0x3E005DC");
    EXPECT_EQ(Rows(), mapped);
}

}  // namespace
