// The peripheral register database: loading a definition file (found in the
// program directory, exact name first, then in any case), the values of
// registers on the board, typed numbers, and the shared text of the text
// fields. The window side reaches it through the guarded layer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

// The definition file's name for the configured CPU code.
const char* IoDbFileName();

// Where definition files are looked for; by default the program's own directory.
void IoSetProgramDirectory(const std::filesystem::path& directory);
const std::filesystem::path& IoProgramDirectory();

// Reads, preprocesses and runs pass 1; the number of visible lines, or 0 on
// failure (the error then set).
std::uint32_t IoDbLoad();
// The same over a definition file's bytes already read.
std::uint32_t IoDbLoadText(std::string_view source);
// Lets go of the preprocessed text; the tree is empty afterwards.
void IoDbClose();

// A register's value through the port accessors by size, zero-extended; any
// other size gives 0 without a board access.
std::uint32_t IoDbReadValue(std::uint32_t address, std::uint16_t size);
void IoDbWriteValue(std::uint32_t address, std::uint32_t value, std::uint16_t size);

// Evaluates a typed number: radix 16 as a command argument in the engine's
// radix, else as a decimal argument. 0, or 1 on an error (the engine's error
// flag is left clear).
int IoDbEvaluate(const char* text, std::uint32_t& value, std::uint16_t radix);

// Every "str" and "strd" field shows one shared text of at most 8
// characters; strArg is not used and no target memory is touched.
inline constexpr std::size_t kIoTextFieldMax = 8;
int IoDbReadTextField(std::uint16_t strArg, std::span<char> buffer);
int IoDbWriteTextField(std::uint16_t strArg, const char* text);
