/*
 * Reads the corpus files for the codec tests and serves bytes as memory to the disassembler. A
 * listing is reduced to address, length and text per instruction. The hooks keep their state in
 * the globals below, so one memory is installed at a time.
 */
#include "corpus.h"

#include <fstream>
#include <regex>
#include <sstream>

#include "codec/codec_hooks.h"

namespace {

const std::vector<uint8_t>* g_bytes = nullptr;
uint32_t g_base = 0;
int16_t g_mapErrorWord = 0;

std::string CorpusPath(const std::string& name) { return std::string(VELDRAN_TEST_DATA) + "/sim/isa/" + name; }

}  // namespace

std::vector<uint8_t> ReadCorpusFile(const std::string& name) {
    std::ifstream in(CorpusPath(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<ListedInstruction> ReadListing(const std::string& name) {
    std::ifstream in(CorpusPath(name));
    std::vector<ListedInstruction> out;
    // "   addr:\tbytes \tmnemonic operands", or a continuation "   addr:\tbytes".
    static const std::regex kLine(R"(^\s*([0-9a-f]+):\t((?:[0-9a-f]{2} )+)\s*(?:\t(.*))?$)");
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        if (!std::regex_match(line, m, kLine)) continue;
        // Each byte is two digits and a space, so "80 07 e1 ff " has 12 characters and counts 4
        // bytes.
        const uint32_t bytes = static_cast<uint32_t>(m[2].length() / 3);
        if (!m[3].matched) {
            if (!out.empty()) out.back().bytes += bytes;
            continue;
        }
        out.push_back({static_cast<uint32_t>(std::stoul(m[1], nullptr, 16)), bytes, m[3]});
    }
    return out;
}

void InstallMemoryHooks(const std::vector<uint8_t>& bytes, uint32_t base) {
    // Only a pointer is kept, so the caller's vector must outlive the use of the hooks.
    g_bytes = &bytes;
    g_base = base;
    g_mapErrorWord = 0;
    g_disHooks = {};
    g_disHooks.readHalf = [](uint32_t address) -> uint16_t {
        // An address below the base wraps round to a huge offset, which the size check then
        // rejects.
        const uint32_t offset = address - g_base;
        if (offset >= g_bytes->size() || offset + 1 >= g_bytes->size()) {
            g_mapErrorWord = 3;
            return 0xFFFF;
        }
        return static_cast<uint16_t>((*g_bytes)[offset] | (*g_bytes)[offset + 1] << 8);
    };
    g_disHooks.mapError = [] { return g_mapErrorWord; };
    g_disHooks.setMapError = [](int16_t value) { g_mapErrorWord = value; };
}
