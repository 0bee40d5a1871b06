#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/command_state.h"
#include "engine/console.h"
#include "engine/key_wait.h"
#include "engine/line_editor.h"
#include "support/configured_directory.h"
#include "term/line_mode.h"

namespace {

// Runs line mode over an in-memory input and returns what it wrote. The
// engine saves its history file in the current directory when it closes.
std::string RunWith(const std::string& input, std::function<void()> entry) {
    const ConfiguredDirectory directory;
    std::FILE* in = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    RunLineMode(in, out, stderr, std::move(entry));
    std::fclose(in);
    std::fclose(out);
    std::string result(text, size);
    std::free(text);
    return result;
}

void ReadCommand(char* line) {
    ConPutc('>');
    g_readingCommand = 1;
    ConEditLine(line);
    g_readingCommand = 0;
    ConPutc('\n');
}

TEST(LineMode, AKeyWaitInsideACommandDoesNotTakeTheNextLine) {
    int key = -1;
    const std::string out = RunWith("first\nsecond\n", [&] {
        char line[256];
        ReadCommand(line);
        ConPuts(" pause\n");
        key = ConGetKey();  // as a page prompt waits
        ReadCommand(line);
        ConPuts(line);
        ConPutc('\n');
        ReadCommand(line);  // end of input ends the program here
    });
    EXPECT_EQ(key, '\r');
    EXPECT_EQ(out, ">first\n pause\n>second\nsecond\n>\n");
}

}  // namespace
