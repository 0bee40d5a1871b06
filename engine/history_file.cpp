/*
 * Carries the history ring, function-key texts and define table between memory and one file.
 * Saving gathers them into a HistoryFileImage, encodes it and replaces the file; reading decodes
 * into an image first and then fills the ring words, ring bytes and handle tables. Encoder and
 * decoder touch neither files nor globals, so the layout rules sit in that pair alone.
 * EngLoadHistoryFile also registers save and read as a pair for resets of the symbol database,
 * because the handles point into its string pool.
 */
#include "engine/history_file.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/messages.h"
#include "platform/host.h"
#include "store/string_pool.h"
#include "platform/fresh_words.h"
#include "store/reset_keepers.h"

std::array<uint32_t, kFunctionKeyCount> g_functionKeyMacros{};
std::array<uint32_t, kDefineSlots> g_defineTable{};
uint16_t g_memoUnavailable = 0;

namespace {

// The handles name entries of the string pool, which each start empties.
void FreshHistoryWords() {
    g_functionKeyMacros = {};
    g_defineTable = {};
    g_memoUnavailable = 0;
}
const bool kFreshAdded = AddFreshWords(FreshHistoryWords);

void PutWord(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// Does no bounds check: the caller must know that at + 1 lies inside bytes.
uint16_t GetWord(std::span<const uint8_t> bytes, std::size_t at) {
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// Reads the whole file, at most the header and the string part.
bool ReadFile(const char* path, std::vector<uint8_t>& bytes) {
    const int handle = HostOpenFile(path, kOpenRead);
    if (handle < 0) return false;
    bytes.assign(kHistoryHeaderBytes + kHistoryStringBytes, 0);
    std::size_t got = 0;
    // A read may return fewer bytes than asked for, so the loop goes on until the buffer is full
    // or a read gives 0 or less. The buffer is then cut to what arrived, which lets the decoder
    // judge the real length.
    for (int32_t n; got < bytes.size() && (n = HostReadFile(handle, bytes.data() + got, bytes.size() - got)) > 0;) {
        got += static_cast<std::size_t>(n);
    }
    HostCloseFile(handle);
    bytes.resize(got);
    return true;
}

void EnsureMemoFile() {
    int handle = HostOpenFile(kMemoFileName, kOpenRead);
    // Creation is tried only after opening fails, so an existing memo file keeps its contents. The
    // handle is closed at once, as only the file's availability matters here.
    if (handle < 0) handle = HostCreateFile(kMemoFileName);
    g_memoUnavailable = handle < 0 ? 1 : 0;
    if (handle >= 0) HostCloseFile(handle);
}

}  // namespace

std::string EngPoolText(uint32_t handle) {
    const uint8_t* entry = handle != 0 ? SymPoolPointer(handle) : nullptr;
    if (entry == nullptr) return {};
    uint16_t length = 0;
    const uint8_t* data = SymPoolEntry(entry, length);
    const auto* text = reinterpret_cast<const char*>(data);
    // The entry's length bounds the search for the NUL, so a text lacking one ends with its entry.
    return std::string(text, strnlen(text, length));
}

uint32_t EngStorePoolText(const std::string& text) {
    std::string kept = text.substr(0, std::min(text.size(), kSavedTextMax));
    // The size passed counts the NUL, which c_str() supplies behind the cut text.
    return SymStoreText(static_cast<uint32_t>(kept.size() + 1), reinterpret_cast<const uint8_t*>(kept.c_str()));
}

std::vector<uint8_t> EncodeHistoryFile(const HistoryFileImage& image) {
    std::vector<uint8_t> out;
    PutWord(out, image.words.head);
    PutWord(out, image.words.tail);
    PutWord(out, image.words.nonEmpty);
    out.insert(out.end(), image.ring.begin(), image.ring.end());
    // 42 strings always; a text that would take the string part past what a
    // reader takes back is written empty rather than cut the file short.
    std::vector<const std::string*> strings;
    for (const std::string& key : image.keys) strings.push_back(&key);
    for (const std::string& define : image.defines) {
        // Defines must be packed from the first slot: anything behind an empty one is not written.
        if (define.empty()) break;
        strings.push_back(&define);
    }
    const std::string none;
    while (strings.size() < kFunctionKeyCount + kDefineSlots) strings.push_back(&none);
    // One NUL for each of the 42 strings is set aside first, leaving 4054 bytes for text. Three
    // texts of 1023 leave 985, so a fourth of 1023 is written empty, while a later one of 985 or
    // less still fits.
    std::size_t room = kHistoryStringBytes - strings.size();
    for (const std::string* text : strings) {
        // Stopping at an embedded NUL keeps the count at 42; otherwise one text would read back as
        // two and shift all that follow.
        const std::size_t length = strnlen(text->c_str(), std::min(text->size(), kSavedTextMax));
        if (length <= room) {
            out.insert(out.end(), text->begin(), text->begin() + static_cast<std::ptrdiff_t>(length));
            room -= length;
        }
        out.push_back(0);
    }
    return out;
}

HistoryDecode DecodeHistoryFile(std::span<const uint8_t> bytes, HistoryFileImage& image) {
    image = {};
    if (bytes.size() < kHistoryRingBytes) return HistoryDecode::kTooShort;
    // Sizes from 1400 to 1405 pass the first test but cannot hold the six bytes of words and the
    // ring together.
    if (bytes.size() < kHistoryHeaderBytes) return HistoryDecode::kDamaged;
    image.words.head = GetWord(bytes, 0);
    image.words.tail = GetWord(bytes, 2);
    image.words.nonEmpty = GetWord(bytes, 4);
    std::copy_n(bytes.begin() + 6, kHistoryRingBytes, image.ring.begin());
    const std::span<const uint8_t> strings =
        bytes.subspan(kHistoryHeaderBytes, std::min(bytes.size() - kHistoryHeaderBytes, kHistoryStringBytes));
    std::size_t at = 0;
    for (std::size_t i = 0; i < kFunctionKeyCount + kDefineSlots; ++i) {
        const auto* start = strings.data() + at;
        const auto* end = std::find(start, strings.data() + strings.size(), uint8_t{0});
        // Each of the 42 strings needs its NUL within the data. A file that ends early loses
        // everything decoded so far, ring included, so no half-filled image gets out.
        if (end == strings.data() + strings.size()) {
            image = {};
            return HistoryDecode::kDamaged;
        }
        const std::size_t length = std::min(static_cast<std::size_t>(end - start), kSavedTextMax);
        std::string text(reinterpret_cast<const char*>(start), length);
        if (i < kFunctionKeyCount) {
            image.keys[i] = std::move(text);
        } else if (!text.empty()) {
            // An empty slot is always found: at most 32 strings come here, one for each define
            // slot. Empty strings are passed over, so the table comes out packed.
            auto slot = std::find_if(image.defines.begin(), image.defines.end(),
                                     [](const std::string& d) { return d.empty(); });
            *slot = std::move(text);
        }
        at = static_cast<std::size_t>(end - strings.data()) + 1;
    }
    return HistoryDecode::kOk;
}

void EngSaveHistoryFile() {
    HistoryFileImage image;
    image.words = g_historyRing;
    const std::span<uint8_t> ring = ConHistoryBytes();
    if (ring.empty())
        image.words = {};
    else
        std::copy(ring.begin(), ring.end(), image.ring.begin());
    for (std::size_t i = 0; i < kFunctionKeyCount; ++i) image.keys[i] = EngPoolText(g_functionKeyMacros[i]);
    std::size_t n = 0;
    for (uint32_t handle : g_defineTable) {
        // Unused handles are skipped, which gives the encoder the packed table it needs: handles
        // in slots 0 and 5 become defines 0 and 1.
        if (handle != 0) image.defines[n++] = EngPoolText(handle);
    }
    const std::vector<uint8_t> bytes = EncodeHistoryFile(image);
    // Written whole or not at all: a failed save keeps the last one, and says so.
    if (HostReplaceFile(kHistoryFileName, bytes.data(), bytes.size()) != 0) {
        std::string text = EngLoadMessage(kMsgCannotCreate);
        text += " ";
        text += kHistoryFileName;
        HostErrorBox(0, text.c_str());
    }
}

void EngReadHistoryFile() {
    std::vector<uint8_t> bytes;
    if (!ReadFile(kHistoryFileName, bytes)) return;
    HistoryFileImage image;
    const HistoryDecode result = DecodeHistoryFile(bytes, image);
    // Only a file that is too short is deleted and left at that. A damaged one goes on with its
    // emptied image, which clears the ring words and both tables.
    if (result == HistoryDecode::kTooShort) {
        HostDeleteFile(kHistoryFileName);
        return;
    }
    g_historyRing = image.words;
    const std::span<uint8_t> ring = ConHistoryBytes();
    if (!ring.empty()) std::copy(image.ring.begin(), image.ring.end(), ring.begin());
    // Validation walks the ring by its words, so both must be in place first. Words that do not
    // fit the bytes clear the history but leave the texts below unaffected.
    ConHistoryValidate();
    for (std::size_t i = 0; i < kFunctionKeyCount; ++i) {
        // The old handles are overwritten, not released. A text the full pool cannot take gives 0,
        // the same as no text.
        g_functionKeyMacros[i] = image.keys[i].empty() ? 0 : EngStorePoolText(image.keys[i]);
    }
    g_defineTable.fill(0);
    for (std::size_t i = 0; i < kDefineSlots; ++i) {
        if (!image.defines[i].empty()) g_defineTable[i] = EngStorePoolText(image.defines[i]);
    }
}

void EngLoadHistoryFile() {
    // The ring and the texts live in the string pool: a reset of the symbol
    // database writes them out first and reads them back after.
    static bool keeperAdded = false;
    // A false result leaves the flag clear, so the next load tries again; once it is true, later
    // loads do not register the pair twice.
    if (!keeperAdded) keeperAdded = SymAddResetKeeper({EngSaveHistoryFile, EngReadHistoryFile});
    EnsureMemoFile();
    EngReadHistoryFile();
}
