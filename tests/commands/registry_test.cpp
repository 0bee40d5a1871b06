#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "commands/commands_pending.h"
#include "commands/registry.h"
#include "engine/command_loop.h"
#include "engine/command_table.h"

namespace {

void HandlerA() {}
void HandlerB() {}

// Every command word resolves to exactly one of a handler, the pending
// answer or the plain command error, and the error words are just the ones
// the debugger has always refused.
TEST(RegistryTest, EveryCommandWordIsHandledPendingOrAnError) {
    std::set<std::string> errorWords;
    std::size_t commandWords = 0;
    for (const BuiltinCommand& word : EngBuiltinCommands()) {
        if (word.code < kFirstCommandCode) continue;
        ++commandWords;
        const CommandHandler handler = EngCommandHandler(word.code);
        const bool pending = handler == CmdPendingCommand;
        const bool error = handler == EngIllegalCommand;
        const bool handled = !pending && !error;
        const std::span<const CommandCode> codes = CmdPendingCodes();
        const bool listed = std::find(codes.begin(), codes.end(), word.code) != codes.end();
        EXPECT_EQ(listed, pending) << word.name;
        EXPECT_EQ(int(handled) + int(pending) + int(error), 1) << word.name;
        if (error) errorWords.insert(std::string(word.name));
    }
    EXPECT_EQ(commandWords, 92u);  // every command word of the debugger
    EXPECT_EQ(errorWords, (std::set<std::string>{"!", "FS", "TASK"}));
    // Codes without a word: the ones the window side runs, and the rest errors.
    EXPECT_NE(EngCommandHandler(kCmdRegisterGroup), EngIllegalCommand);
    EXPECT_NE(EngCommandHandler(kCmdMonitorNoWord), EngIllegalCommand);
    for (uint8_t code : {0xB7, 0xB8, 0xBC, 0xBE, 0xD4, 0xD9, 0xDE, 0xE0, 0xE2, 0xE3, 0xE4, 0xEB, 0xFE, 0xFF}) {
        EXPECT_EQ(EngCommandHandler(code), EngIllegalCommand) << int(code);
    }
}

TEST(RegistryTest, EveryLayerRowReachesTheHandlerTable) {
    std::size_t rows = 0;
    for (const auto& layer : CmdLayerRows()) {
        for (const CommandRow& row : layer) {
            EXPECT_EQ(EngCommandHandler(row.code), row.handler) << int(row.code);
            ++rows;
        }
    }
    EXPECT_GT(rows, 0u);
}

TEST(RegistryTest, TheAssemblyRefusesRowsThatDoNotFitTogether) {
    const BuiltinCommand words[] = {{"AA", kCmdA}, {"BP", kCmdBP}, {"!", kCmdBang}, {"WHILE{", kStmtWhile}};
    const CommandCode errors[] = {kCmdBang};
    const CommandCode pendingBP[] = {kCmdBP};
    const CommandRow rowA[] = {{kCmdA, HandlerA}};
    const CommandRow rowBP[] = {{kCmdBP, HandlerB}};
    const CommandRow rowA2[] = {{kCmdA, HandlerB}};
    const CommandRow rowBang[] = {{kCmdBang, HandlerB}};
    const CommandRow rowNull[] = {{kCmdBP, nullptr}};
    const CommandRow rowStatement[] = {{kStmtWhile, HandlerB}};
    using Layers = std::vector<std::span<const CommandRow>>;
    struct Case {
        const char* what;
        Layers layers;                         // views of the rows above, valid for this test
        std::span<const CommandCode> pending;  // one of the code arrays above, valid for this test
        const char* fault;                     // empty: assembles
    };
    const std::vector<Case> cases = {
        {"fits", Layers{rowA}, pendingBP, ""},
        {"a handler for a pending code", Layers{rowA, rowBP}, pendingBP,
         "code 0xA1 (BP) has a handler and is still in the pending list"},
        {"two layers with one code", Layers{rowA, rowA2}, pendingBP, "code 0xA0 (AA) is registered twice"},
        {"a handler for an error word", Layers{rowA, rowBang}, pendingBP,
         "code 0xB6 (!) has a handler but is a command error"},
        {"a word with nothing",
         Layers{rowA},
         {},
         "code 0xA1 (BP) has neither a handler nor a line in the pending list"},
        {"a row without a handler", Layers{rowA, rowNull}, {}, "code 0xA1 (BP) has a row without a handler"},
        {"a statement as a row", Layers{rowA, rowStatement}, pendingBP, "code 0x82 (WHILE{) is no command code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AssembledHandlers a = CmdAssembleHandlers(c.layers, c.pending, errors, words);
        EXPECT_EQ(a.fault, c.fault);
        if (a.fault.empty()) {
            EXPECT_EQ(a.handlers[kCmdA - kFirstCommandCode], HandlerA);
            EXPECT_EQ(a.handlers[kCmdBP - kFirstCommandCode], CmdPendingCommand);
            EXPECT_EQ(a.handlers[kCmdBang - kFirstCommandCode], EngIllegalCommand);
        }
    }
}

// The real registry assembles without a fault (CmdInstall would stop the program otherwise).
TEST(RegistryTest, TheRegistryAsBuiltAssembles) {
    EXPECT_EQ(CmdAssembleHandlers(CmdLayerRows(), CmdPendingCodes(), CmdErrorCodes(), CmdBuiltinWords()).fault, "");
}

}  // namespace
