/*
 * Runs database calls for the window side so that an engine abandon, which arrives as a
 * RetmainJump exception, ends here as a preset result. Guarded makes a save point and runs the
 * worker under it; Target first turns the call away when an engine error is waiting. Results are
 * gathered in locals or work buffers and handed to the caller after the save point is closed.
 * IoCloseDefinitions and IoDefinitionFileName call straight through.
 */
#include "ioview/core/io_guarded.h"

#include <array>
#include <string_view>

#include "engine/error_words.h"
#include "engine/request.h"
#include "engine/retmain.h"
#include "engine/scoped_word.h"
#include "ioview/core/io_database.h"
#include "ioview/core/io_parse_error.h"
#include "ioview/core/io_parser.h"
#include "ioview/core/io_store.h"
#include "ioview/core/io_text.h"
#include "ioview/core/io_tree.h"

namespace {

// The save point of one call: the error flag kept and cleared, the outer
// save point in the spare slot, both given back however the call is left.
class SavePoint {
public:
    // The member is set up before the body runs, so the flag is kept and cleared before the push.
    // Leaving goes the other way round: the pop comes first, then the old flag returns.
    SavePoint() : error_(g_engineError, 0) { EngPushRetmain(); }
    ~SavePoint() { EngPopRetmain(); }
    // Each push needs exactly one pop; a copy would pop a second time.
    SavePoint(const SavePoint&) = delete;
    SavePoint& operator=(const SavePoint&) = delete;

private:
    ScopedWord<std::int16_t> error_;
};

// Only RetmainJump is turned into the preset; other exceptions pass on to the caller. The save
// point stands outside the try block, so it is still in place while the handler runs and is undone
// on both ways out.
template <class R, class Worker>
R Guarded(R preset, Worker worker) {
    const SavePoint point;
    try {
        return worker();
    } catch (const RetmainJump&) {
        return preset;
    }
}

// The waiting error is tested before a save point is made. While it waits, a read gives 0 and a
// write is dropped without notice to the caller.
template <class R, class Worker>
R Target(R preset, Worker worker) {
    if (g_engineKeyInput.errorWord != 0) return preset;
    return Guarded(preset, worker);
}

// A copy of text cut at a character boundary to fit n characters.
template <std::size_t N>
std::array<char, N + 1> WorkCopy(std::string_view text) {
    // One byte more than N and filled with zeros, so the copy is terminated even at full length;
    // string_view::copy adds no NUL itself.
    std::array<char, N + 1> copy{};
    text.copy(copy.data(), IoCharBoundary(text, N));
    return copy;
}

}  // namespace

std::uint32_t IoLoadDefinitions() {
    return Guarded<std::uint32_t>(0, [] { return IoDbLoad(); });
}
void IoCloseDefinitions() { IoDbClose(); }
const char* IoDefinitionFileName() { return IoDbFileName(); }

std::uint32_t IoLineCount() {
    return Guarded<std::uint32_t>(0, [] { return IoDbLineCount(); });
}

std::uint32_t IoRevealEntry(std::uint32_t entry, std::uint32_t& line) {
    // Stays 0 when the call is abandoned before a line is found, and line is then set to 0 too.
    std::uint32_t found = 0;
    const std::uint32_t count = Guarded<std::uint32_t>(0, [&] { return IoDbReveal(entry, found); });
    line = found;
    return count;
}

std::uint32_t IoExpandEntry(std::uint32_t line) {
    return Guarded<std::uint32_t>(0, [=] { return IoDbExpand(line); });
}
std::uint32_t IoCollapseEntry(std::uint32_t line) {
    return Guarded<std::uint32_t>(0, [=] { return IoDbCollapse(line); });
}

int IoParseEntryDetails(std::uint32_t lineOrIndex, bool byIndex) {
    return Guarded(0, [=] { return IoDbParseDetails(lineOrIndex, byIndex); });
}

int IoEvaluateText(const char* text, std::uint32_t& value, std::uint16_t radix) {
    // text must be a NUL-terminated string, since its whole length is measured before the cut to
    // 100.
    const auto copy = WorkCopy<kIoEvalBuffer>(text);
    std::uint32_t result = 0;
    const int error = Guarded(0, [&] { return IoDbEvaluate(copy.data(), result, radix); });
    value = result;
    return error;
}

void IoSeekHelp(std::uint32_t offset) {
    Guarded(0, [=] {
        IoDbSeekHelp(offset);
        return 0;
    });
}

int IoReadHelpString(std::span<char> buffer) {
    // Starts as zeros, so a read abandoned before it writes anything gives an empty string.
    std::array<char, kIoTextBuffer + 1> work{};
    const int last = Guarded(0, [&] { return IoDbReadHelpString(work); });
    IoCopyText(work.data(), buffer);
    return last;
}

std::uint32_t IoReadValue(std::uint32_t address, std::uint16_t size) {
    return Target<std::uint32_t>(0, [=] { return IoDbReadValue(address, size); });
}
void IoWriteValue(std::uint32_t address, std::uint32_t value, std::uint16_t size) {
    Target(0, [=] {
        IoDbWriteValue(address, value, size);
        return 0;
    });
}
std::uint32_t IoReadValue2(std::uint32_t address, std::uint16_t size) { return IoReadValue(address, size); }
void IoWriteValue2(std::uint32_t address, std::uint32_t value, std::uint16_t size) {
    IoWriteValue(address, value, size);
}

const IoRegisterEntry* IoEntryByLine(std::uint32_t line, std::uint32_t& index) {
    // Starts from the caller's index, not 0, so that a call abandoned before finding one leaves
    // index unchanged.
    std::uint32_t found = index;
    const IoRegisterEntry* entry =
        Guarded<const IoRegisterEntry*>(nullptr, [&] { return IoDbEntryByLine(line, found); });
    index = found;
    return entry;
}

IoRegisterEntry* IoEntryByIndex(std::uint32_t index) {
    return Guarded<IoRegisterEntry*>(nullptr, [=] { return IoDbEntryByIndex(index); });
}

IoField* IoFieldRecord(std::uint32_t index) {
    // Without a root there are no valid records, so callers must expect null even for an index
    // that was good before. The record is not const because the pane stores currentChoice in it.
    return Guarded<IoField*>(nullptr, [=] { return IoTreeRoot() != 0 ? IoFieldSlot(index) : nullptr; });
}

const IoChoice* IoChoiceRecord(std::uint32_t index) {
    return Guarded<const IoChoice*>(nullptr, [=] { return IoTreeRoot() != 0 ? IoStoredChoice(index) : nullptr; });
}

char* IoPoolString(std::uint32_t reference, std::span<char> buffer) {
    const std::string_view text = Guarded<std::string_view>({}, [=] { return IoPoolText(reference); });
    // At most 200 characters and the NUL are used, however large the buffer is.
    IoCopyText(text, buffer.first(std::min(buffer.size(), kIoTextBuffer + 1)));
    return buffer.data();
}

std::uint16_t IoErrorState(std::uint16_t& character, std::uint32_t& line) {
    std::uint16_t c = 0;
    std::uint32_t l = 0;
    const std::uint16_t code = Guarded<std::uint16_t>(0, [&] { return IoDbError(c, l); });
    character = c;
    line = l;
    return code;
}

int IoReadTextField(std::uint16_t strArg, std::span<char> buffer) {
    std::array<char, kIoTextBuffer + 1> work{};
    const int result = Guarded(0, [&] { return IoDbReadTextField(strArg, work); });
    IoCopyText(work.data(), buffer);
    return result;
}

int IoWriteTextField(std::uint16_t strArg, const char* text) {
    // The text is cut twice: to 200 here, then to 8 by IoDbWriteTextField.
    const auto copy = WorkCopy<kIoTextBuffer>(text);
    return Guarded(0, [&] { return IoDbWriteTextField(strArg, copy.data()); });
}
