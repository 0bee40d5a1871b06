// The guarded entry layer: every call of the window side into the register
// database runs under a save point of its own and leaves the engine's error
// flag as it found it. Target accesses run only while no engine error waits
// to be shown; a call that the engine abandons returns 0 (or null).
#pragma once

#include <cstdint>
#include <span>

#include "ioview/core/io_records.h"

// Work buffers: a text to evaluate holds 100 characters, pool strings and
// text-field texts 200; longer texts are cut at a character boundary.
inline constexpr std::size_t kIoEvalBuffer = 100;
inline constexpr std::size_t kIoTextBuffer = 200;

std::uint32_t IoLoadDefinitions();
void IoCloseDefinitions();
const char* IoDefinitionFileName();
// The list's line count (0 while an error is set).
std::uint32_t IoLineCount();
std::uint32_t IoRevealEntry(std::uint32_t entry, std::uint32_t& line);
std::uint32_t IoExpandEntry(std::uint32_t line);
std::uint32_t IoCollapseEntry(std::uint32_t line);
int IoParseEntryDetails(std::uint32_t lineOrIndex, bool byIndex);
int IoEvaluateText(const char* text, std::uint32_t& value, std::uint16_t radix);
void IoSeekHelp(std::uint32_t offset);
int IoReadHelpString(std::span<char> buffer);
std::uint32_t IoReadValue(std::uint32_t address, std::uint16_t size);
void IoWriteValue(std::uint32_t address, std::uint32_t value, std::uint16_t size);
std::uint32_t IoReadValue2(std::uint32_t address, std::uint16_t size);
void IoWriteValue2(std::uint32_t address, std::uint32_t value, std::uint16_t size);
const IoRegisterEntry* IoEntryByLine(std::uint32_t line, std::uint32_t& index);
IoRegisterEntry* IoEntryByIndex(std::uint32_t index);
IoField* IoFieldRecord(std::uint32_t index);
const IoChoice* IoChoiceRecord(std::uint32_t index);
// Copies a pool string into the buffer (NUL-terminated); returns the buffer.
char* IoPoolString(std::uint32_t reference, std::span<char> buffer);
std::uint16_t IoErrorState(std::uint16_t& character, std::uint32_t& line);
int IoReadTextField(std::uint16_t strArg, std::span<char> buffer);
int IoWriteTextField(std::uint16_t strArg, const char* text);
