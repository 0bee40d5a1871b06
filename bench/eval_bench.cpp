// Evaluates and prints C expressions 100 000 times each over a small
// program's symbols, its memory read from the simulated board's bus: a
// 40-member struct in the long form (as `?` prints it) and member, subscript
// and pointer chains; prints the time per evaluation.
#include <chrono>
#include <cstdio>

#include "engine/console.h"
#include "engine/error_words.h"
#include "sim/board.h"
#include "symbols/expr.h"
#include "symbols/expr_target.h"
#include "symbols/type_ops.h"
#include "symbols/value_print.h"
#include "tests/eval/synthetic_program.h"

namespace {

constexpr int kRounds = 100000;
v850sim::Board g_board;

double MicrosecondsPerRound(const char* text, bool print) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
        g_engineError = 0;
        TypedValue result;
        if (ExprEvaluate(result, synthetic::kPc, text, false) != 0) {
            std::fprintf(stderr, "%s: error %d\n", text, g_engineError);
            return 0;
        }
        if (print) {
            synthetic::Captured([&] {
                ValTypeText(result);
                ConPutc(' ');
                ValPrintTyped(result, kValLongForm);
            });
        }
    }
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / kRounds;
}

}  // namespace

int main() {
    synthetic::LoadSyntheticProgram();
    g_screenColumns = 200;
    // The program's memory on the board; the evaluator reads it from there.
    g_board.GetBus().Load(synthetic::kRamStart, synthetic::g_fake.ram);
    g_exprTarget.readBytes = [](std::uint32_t address, std::uint8_t* buffer, std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i) buffer[i] = g_board.GetBus().Read8(address + i);
        return true;
    };
    struct Case {
        const char* text;
        bool print;
    };
    for (const Case& c : {Case{"big", true}, Case{"hold[i+2].p->y", true},
                          Case{"hold[3].pts[1].x + node1.next->value", true}, Case{"hold[i+2].p->y", false}}) {
        std::printf("%-40s %s %8.3f us\n", c.text, c.print ? "evaluate+print" : "evaluate      ",
                    MicrosecondsPerRound(c.text, c.print));
    }
    return 0;
}
