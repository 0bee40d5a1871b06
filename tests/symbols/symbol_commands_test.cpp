/*
 * Runs one scripted session and compares everything it prints from the first prompt on, so echo,
 * messages and listings are checked together. The commands share one engine state: each listing
 * depends on the definitions and deletions before it.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/session.h"

namespace {

// The output from the first prompt on.
std::string FromPrompt(const std::string& out) {
    // Text without a prompt is returned whole, so that a failed comparison shows what the session
    // did print.
    const std::size_t at = out.find('>');
    return at == std::string::npos ? out : out.substr(at);
}

TEST(SymbolCommands, UserSymbolsAreDefinedListedAndDeletedInLineMode) {
    // The radix is set first: an engine in this process may have been left at 10.
    const std::string out = Session().Run(
        "N 16\n"
        "X %%CHAIN%%\n"
        ". LOW=10\n"
        "FOO=3E00400\n"
        "X\n"
        "X F*\n"
        "X %%GLOBAL%%\n"
        "X %%CHAIN%%\n"
        ". LOW=CAN\n"
        "X\n"
        ". LOW=CAN\n"
        ".\n"
        ". =5\n"
        "EXIT\n");
    const std::string registered = "\n \u30b7\u30f3\u30dc\u30eb\u3092\u767b\u9332\u3057\u307e\u3057\u305f";
    const std::string dataError = "\n \u30c7\u30fc\u30bf\u6307\u5b9a\u304c\u8aa4\u308a\u3067\u3059";
    // The radix is 16, so LOW=10 is listed as 00000010. LOW=CAN deletes the symbol, which is why
    // the same command later gives the data error. %%CHAIN%% reports missing debug information
    // only while no symbol is defined.
    EXPECT_EQ(FromPrompt(out),
              ">N 16\n"
              ">X %%CHAIN%%\n \u30c7\u30d0\u30c3\u30b0\u60c5\u5831\u304c\u3042\u308a\u307e\u305b\u3093\n"
              ">. LOW=10" +
                  registered +
                  "\n"
                  ">FOO=3E00400" +
                  registered +
                  "\n"
                  ">X\n00000010 LOW\n03E00400 FOO\n"
                  ">X F*\n03E00400 FOO\n"
                  ">X %%GLOBAL%%\n00000010 LOW CHAIN=0(00000000)\n03E00400 FOO CHAIN=0(00000000)\n"
                  ">X %%CHAIN%%\n"  // no types: nothing, and no error
                  ">. LOW=CAN\n"
                  ">X\n03E00400 FOO\n"
                  ">. LOW=CAN" +
                  dataError +
                  "\n"  // no longer there
                  ">.\n \u30b3\u30de\u30f3\u30c9 \u30a8\u30e9\u30fc\n"
                  ">. =5" +
                  dataError +
                  "\n"
                  ">EXIT\n>\n");
}

}  // namespace
