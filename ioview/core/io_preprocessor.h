// The definition-file preprocessor: conditional sections and integer symbols,
// so that one file can describe several variants of a CPU. It turns the
// source into a text held in memory with exactly one line, ended by CR LF,
// for every source line: active lines copied, inactive lines empty, directive
// lines as "// " comment lines of the definition language.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::size_t kIoPpMaxSymbols = 100;
inline constexpr std::size_t kIoPpNameBytes = 8192;
inline constexpr std::size_t kIoPpMaxLine = 1023;
inline constexpr std::size_t kIoPpMaxNesting = 98;

// Takes the source text and empties the symbol table.
void IoPpOpen(std::string_view source);
// Defines a symbol from "NAME VALUE" as a define directive with that operand
// would; false when the symbol area is full.
bool IoPpPredefine(std::string_view text);
// Runs over the whole source. The output replaces the previous one.
void IoPpProcess();
// The processed text.
const std::string& IoPpOutput();
// The first line the preprocessor could not take (a line over 1023
// characters, nesting past 98 levels, an expression it could not evaluate, a
// define past the symbol area), 0 when none: the parser reports it as error 3.
std::uint32_t IoPpErrorLine();
// Lets go of the source and the output.
void IoPpClose();
