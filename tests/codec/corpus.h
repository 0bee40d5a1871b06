// The instruction corpus: the raw bytes and GNU objdump's listing of them,
// with a test memory that the disassembler reads through its hooks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ListedInstruction {
    uint32_t address = 0;
    uint32_t bytes = 0;  // the instruction's length in bytes
    std::string text;    // mnemonic and operands as listed
};

std::vector<uint8_t> ReadCorpusFile(const std::string& name);
std::vector<ListedInstruction> ReadListing(const std::string& name);

// Installs disassembler hooks over the bytes, placed at address base; reads
// outside them set the map error.
void InstallMemoryHooks(const std::vector<uint8_t>& bytes, uint32_t base);
