/*
 * Stands in for the window side while engine code runs: Dispatch records, paints and answers the
 * posted request words, and shown_ holds a cell image apart from the engine's own buffer. A
 * routine run by RunEngine reaches Dispatch through the yield handler, while an engine begun with
 * Start lives on a coroutine that Tick resumes and serves in turn. Both routes work on the
 * engine's global words, so one host at a time may be alive.
 */
#include "testhost/headless_host.h"

#include <algorithm>
#include <cstring>

#include "engine/command_pane.h"
#include "engine/coroutine.h"
#include "engine/coroutine_link.h"
#include "engine/pane_layout.h"
#include "engine/retmain.h"
#include "engine/window_side.h"

namespace {

// The yield handler takes no argument, so it finds its host here; set by the constructor and
// cleared by the destructor.
HeadlessHost* g_host = nullptr;

void ServeYield() { g_host->Dispatch(); }

// Cells are pairs of character and attribute bytes, hence the step of two; `cells` must point at a
// whole row.
std::string RowText(const uint8_t* cells) {
    std::string text;
    // Never-written cells (zero) read as blanks.
    for (uint16_t c = 0; c < kScreenColumns; ++c) text.push_back(cells[c * 2] ? static_cast<char>(cells[c * 2]) : ' ');
    const auto end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace

// The engine's words are globals that outlive a host, so they are wiped first; the pane sizes must
// be stored before the layout call.
HeadlessHost::HeadlessHost(uint16_t codeRows, uint16_t commandRows) : shown_(kScreenBytes, 0) {
    g_host = this;
    g_engineRequest = {};
    g_engineKeyInput = {};
    g_engineShared = {};
    g_textScreen = {};
    ConAllocScreen();
    g_paneSizes = {codeRows, commandRows};
    ConLayoutPanes(kWindowKindCommand);
    ConResetViewport();
    ConSetCursor(0, static_cast<uint16_t>(g_textScreen.lastRow - 1));
    EngSetYieldHandler(&ServeYield);
}

HeadlessHost::~HeadlessHost() {
    if (coroutine_) EngDestroyCoroutine();
    EngSetYieldHandler(nullptr);
    EngSetActive(false);
    g_host = nullptr;
}

void HeadlessHost::RunEngine(const std::function<void()>& routine) {
    EngSetActive(true);
    routine();
    EngSetActive(false);
    // The empty request paints what is still dirty without starting a pixel scroll.
    Repaint(EngineRequest{});
}

void HeadlessHost::Start(std::function<void()> entry) {
    // The engine's own start-up lays out its screen from the window sizes.
    EngSetYieldHandler(nullptr);
    // No yield handler is needed from here on, since Tick calls Dispatch itself after each resume;
    // coroutine_ tells the destructor there is a coroutine to destroy.
    EngCreateCoroutine(std::move(entry));
    coroutine_ = true;
    Tick();
}

void HeadlessHost::Type(std::string_view text) {
    for (char c : text) {
        // Sign-extends the byte: 'A' stays 0x0041, but a lead byte 0x82 arrives as 0xFF82.
        g_engineKeyInput.ascii = static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(c)));
        g_engineKeyInput.shift = 0;
        Tick();
    }
}

void HeadlessHost::Key(uint16_t keyCode, uint16_t shift) {
    g_engineKeyInput.keyCode = keyCode;
    g_engineKeyInput.shift = shift;
    Tick();
}

void HeadlessHost::Event(uint16_t event, uint16_t window) {
    g_engineKeyInput.eventWindow = window;
    Key(event);
}

void HeadlessHost::Tick() {
    // After an exit request, or while an error word stands, the engine is not resumed and the key
    // words stay as they were set.
    if (ended_ || g_engineKeyInput.errorWord) return;
    do {
        EngResume();
        Dispatch();
    } while (!ended_ && !(g_engineKeyInput.state & kStateWaiting));
    Repaint(EngineRequest{});
}

void HeadlessHost::Output(std::string_view bytes) {
    RunEngine([&] {
        for (char c : bytes) ConOutputChar(static_cast<uint8_t>(c));
    });
}

void HeadlessHost::Resize(uint16_t codeRows, uint16_t commandRows, uint16_t kind) {
    g_paneSizes = {codeRows, commandRows};
    g_engineKeyInput.eventWindow = kind;
    EngCallBracketed([kind] {
        ConLayoutPanes(kind);
        ConRedrawCommandPane(1);
    });
    // Wipes the image and copies the whole screen in use, then takes both dirty rectangles and
    // drops them, as their cells are already painted.
    std::fill(shown_.begin(), shown_.end(), 0);
    PaintRect({0, kScreenColumns, 0, g_textScreen.rowsInUse});
    ConTakeDirty(kDirtyCommand);
    ConTakeDirty(kDirtyCode);
}

std::vector<uint16_t> HeadlessHost::ServedCodes() const {
    std::vector<uint16_t> codes;
    for (const ServedRequest& r : served_) codes.push_back(r.words.code);
    return codes;
}

std::string HeadlessHost::ScreenRow(uint16_t row) const { return RowText(g_textScreen.Cell(0, row)); }
std::string HeadlessHost::ShownRow(uint16_t row) const { return RowText(&shown_[row * kScreenRowBytes]); }

std::vector<std::string> HeadlessHost::CommandPane() const {
    // The current viewport's bounds are read from the live first and last row, those of another
    // from its saved entry. The loop leaves out lastRow itself.
    const Viewport& v = g_textScreen.currentViewport == kViewportCommand
                            ? Viewport{0, 0, g_textScreen.firstRow, g_textScreen.lastRow}
                            : g_textScreen.viewports[kViewportCommand];
    std::vector<std::string> rows;
    for (uint16_t r = v.firstRow; r < v.lastRow; ++r) rows.push_back(ShownRow(r));
    return rows;
}

void HeadlessHost::Dispatch() {
    EngineRequest& q = g_engineRequest;
    // Recorded before Repaint, which takes the dirty rectangles, and before a handler can change
    // the words.
    if (q.code != kRequestNone)
        served_.push_back({q, g_textScreen.dirty[kDirtyCommand], g_textScreen.dirty[kDirtyCode]});
    Repaint(q);
    const uint16_t code = q.code;
    // These two codes are cleared before the lookup, so a handler registered for them sees
    // kRequestNone; the copy in `code` still finds it.
    if (code == kRequestExit || code == kRequestReloadLayout) q.code = kRequestNone;
    if (code == kRequestExit) ended_ = true;
    if (auto it = handlers_.find(code); it != handlers_.end()) {
        it->second(q);
        q.code = kRequestNone;
    } else {
        EngServeDefaultRequest(q);
    }
}

void HeadlessHost::Repaint(const EngineRequest& request) {
    PaintRect(ConTakeDirty(kDirtyCommand));
    PaintRect(ConTakeDirty(kDirtyCode));
    if (request.code == kRequestScrollPane) PixelScroll(request);
}

void HeadlessHost::PaintRect(const DirtyRect& rect) {
    if (rect.Empty()) return;
    const uint16_t bottom = std::min<uint16_t>(rect.bottom, kScreenRows);
    const uint16_t right = std::min<uint16_t>(rect.right, kScreenColumns);
    for (uint16_t r = rect.top; r < bottom; ++r) {
        // A negative width would turn into a huge unsigned byte count in the copy below.
        if (rect.left >= right) continue;
        const uint32_t at = r * kScreenRowBytes + rect.left * 2u;
        std::memcpy(&shown_[at], &g_textScreen.cells[at], (right - rect.left) * 2u);
    }
}

// The window moves its pixels by (destination - source) rows and blanks the row
// it uncovers, as the engine's buffer move will do next.
void HeadlessHost::PixelScroll(const EngineRequest& request) {
    const uint16_t origin = request.param1 ? 1 : g_textScreen.viewports[kViewportCommand].firstRow;
    const uint16_t src = static_cast<uint16_t>(origin + request.param2);
    const uint16_t dst = static_cast<uint16_t>(origin + request.param3);
    const uint16_t rows = static_cast<uint16_t>(request.param4);
    std::memmove(&shown_[dst * kScreenRowBytes], &shown_[src * kScreenRowBytes], rows * kScreenRowBytes);
    // Moving 10 rows from 5 to 4 fills 4 to 13 and uncovers 14; moving them from 4 to 5 uncovers
    // 4. One row is blanked, whatever the distance.
    const uint16_t uncovered = dst < src ? static_cast<uint16_t>(dst + rows) : src;
    for (uint32_t i = 0; i < kScreenRowBytes; i += 2) {
        shown_[uncovered * kScreenRowBytes + i] = ' ';
        shown_[uncovered * kScreenRowBytes + i + 1] = kAttrNormal;
    }
}
