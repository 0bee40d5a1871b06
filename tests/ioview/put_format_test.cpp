// A value field's put format comes from the definition file: only literal
// text, "%%" and one integer conversion are formatted; anything else is
// shown as written, never handed to a formatter that would read arguments.
#include <gtest/gtest.h>

#include "ioview/core/io_put_format.h"

namespace {

TEST(IoPutFormat, OneIntegerConversionOrTheRawText) {
    struct Case {
        const char* format;
        std::uint32_t value;
        const char* shown;
    };
    const Case cases[] = {
        {"%02lX", 0xA, "0A"},       {"%ld", 42, "42"},         {"%li", 42, "42"},
        {"%lu mA", 7, "7 mA"},      {"%-4lx|", 0xF, "F   |"},  {"%08lo", 8, "00000010"},
        {"100%% %ld", 5, "100% 5"}, {"plain", 1, "plain"},     {"%s", 1, "%s"},
        {"%ln", 1, "%ln"},          {"%ld %ld", 1, "%ld %ld"}, {"%+ld", 1, "%+ld"},
        {"%*ld", 1, "%*ld"},        {"%l", 1, "%l"},           {"%", 1, "%"},
        {"%lc", 65, "%lc"},
    };
    for (const Case& c : cases) EXPECT_EQ(IoFormatPut(c.format, c.value), c.shown) << c.format;
}

}  // namespace
