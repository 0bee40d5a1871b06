// A window side without windows, for tests: owns the text screen, runs engine
// routines, serves and records every request the engine posts, keeps the image
// a window would show (painted from the dirty rectangles, pixel-scrolled by
// request 5) and renders rows as text.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/request.h"
#include "engine/textscreen.h"

struct ServedRequest {
    EngineRequest words;  // as posted, before the host answered
    DirtyRect commandDirty;
    DirtyRect codeDirty;
};

class HeadlessHost {
public:
    using Handler = std::function<void(EngineRequest&)>;

    HeadlessHost(uint16_t codeRows, uint16_t commandRows);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // Runs `routine` on the engine's side: each request it posts is served before
    // the routine continues; at the end the dirty cells are painted.
    void RunEngine(const std::function<void()>& routine);
    // Console output of the engine, byte by byte.
    void Output(std::string_view bytes);
    // Starts `entry` (EngMain for the whole engine) on the engine coroutine and
    // ticks until it waits for a key.
    void Start(std::function<void()> entry);
    // Keys as a console window sends them, one tick each: typed characters (code
    // page 932, no shift bits), an engine key code with shift bits, a window event.
    void Type(std::string_view text);
    void Key(uint16_t keyCode, uint16_t shift = 0);
    void Event(uint16_t event, uint16_t window);
    // Resumes the engine and serves its requests until it waits again.
    void Tick();
    bool Ended() const { return ended_; }

    // Resizes the panes as a console window's resize does and redraws them.
    void Resize(uint16_t codeRows, uint16_t commandRows, uint16_t kind);

    // Replaces the default service of one request code.
    void Serve(uint16_t code, Handler handler) { handlers_[code] = std::move(handler); }
    const std::vector<ServedRequest>& Served() const { return served_; }
    std::vector<uint16_t> ServedCodes() const;
    void ClearServed() { served_.clear(); }

    // Text of a screen row as the engine holds it / as a window shows it
    // (both without trailing blanks).
    std::string ScreenRow(uint16_t row) const;
    std::string ShownRow(uint16_t row) const;
    // Rows of the command pane, top first, as shown.
    std::vector<std::string> CommandPane() const;

    void Dispatch();

private:
    void Repaint(const EngineRequest& request);
    void PaintRect(const DirtyRect& rect);
    void PixelScroll(const EngineRequest& request);

    std::map<uint16_t, Handler> handlers_;
    std::vector<ServedRequest> served_;
    std::vector<uint8_t> shown_;  // the window image: cells like the screen's
    bool coroutine_ = false;
    bool ended_ = false;
};
