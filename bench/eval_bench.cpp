// Evaluates and prints C expressions 100 000 times each over a small
// program's symbols: a 40-member struct in the long form (as `?` prints it)
// and member/subscript/pointer chains; prints the time per evaluation.
#include <chrono>
#include <cstdio>

#include "symbols/expr.h"
#include "symbols/type_ops.h"
#include "symbols/value_print.h"
#include "tests/eval/synthetic_program.h"

namespace {

constexpr int kRounds = 100000;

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
    struct Case {
        const char* text;
        bool print;
    };
    for (const Case& c : {Case{"big", true}, Case{"hold[i+2].p->y", true}, Case{"hold[3].pts[1].x + node1.next->value", true},
                          Case{"hold[i+2].p->y", false}}) {
        std::printf("%-40s %s %8.3f us\n", c.text, c.print ? "evaluate+print" : "evaluate      ",
                    MicrosecondsPerRound(c.text, c.print));
    }
    return 0;
}
