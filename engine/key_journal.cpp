#include "engine/key_journal.h"

#include <fcntl.h>

#include <array>
#include <string>

#include "engine/coroutine.h"
#include "engine/key_script.h"
#include "engine/messages.h"
#include "engine/number_words.h"
#include "engine/polling.h"
#include "engine/request.h"
#include "platform/host.h"

namespace {

// The playback clock: the wait counter rises once a tick of this length.
constexpr uint32_t kWaitTickMs = 55;

int16_t g_recordHandle = 0;    // handle + 1; 0 none
int16_t g_playbackHandle = 0;  // handle + 1; 0 none
KeyScriptLineBuffer g_playbackLine{};
const char* g_playbackText = nullptr;
int32_t g_waitCounter = 0;
uint16_t g_maxWait = 0;
uint16_t g_keyWait = 0;
uint8_t g_lastTick = 0;

uint8_t TickByte() { return static_cast<uint8_t>(HostGetTickCount() / kWaitTickMs); }

int NextScriptByte(void*) {
    uint8_t c = 0;
    return HostReadFile(g_playbackHandle - 1, &c, 1) == 1 ? c : -1;
}

void EndPlayback() {
    HostCloseFile(g_playbackHandle - 1);
    g_playbackHandle = 0;
    g_playbackText = nullptr;
}

// A script's fault is told on the status line: the console's line being
// edited stays as it is.
void ScriptMessage(MessageId n) { EngPostMessage(static_cast<uint16_t>(n), 0); }

void SetKey(uint8_t shift, uint8_t number, uint8_t character) {
    g_keyShift = shift;
    g_keyNumber = number;
    g_keyChar = character;
}

// One playback step: 1 a key, 0 none yet, -1 the script has ended.
int PlaybackStep() {
    if (g_waitCounter < g_maxWait) {
        g_engineKeyInput.state = kStateIdle;
        EngYield();
        g_engineKeyInput.state = 0;
        const uint8_t tick = TickByte();
        if (tick != g_lastTick) {
            g_lastTick = tick;
            ++g_waitCounter;
        }
        return 0;
    }
    if (g_playbackText != nullptr) {
        if (const uint8_t c = static_cast<uint8_t>(*g_playbackText)) {
            ++g_playbackText;
            SetKey(0, 0, c);
            g_waitCounter -= g_keyWait;
        } else {
            g_playbackText = nullptr;
            g_waitCounter = 0;
            SetKey(0, 0, '\r');
        }
        return 1;
    }
    g_waitCounter = 0;
    switch (KeyScriptReadLine(NextScriptByte, nullptr, g_playbackLine)) {
        case KeyScriptRead::kEnd: EndPlayback(); return -1;
        case KeyScriptRead::kBinary:
            EndPlayback();
            ScriptMessage(kMsgBadFileFormat);
            return 0;
        case KeyScriptRead::kTooLong: ScriptMessage(kMsgBadFileFormat); return 0;
        case KeyScriptRead::kLine: break;
    }
    const KeyScriptLine line = KeyScriptParse(g_playbackLine.data(), g_numberRadix);
    switch (line.kind) {
        case KeyScriptLine::kMaxWait: g_maxWait = line.wait; return 0;
        case KeyScriptLine::kKeyWait: g_keyWait = line.wait; return 0;
        case KeyScriptLine::kCode: SetKey(line.shift, line.key, line.character); return 1;
        case KeyScriptLine::kBad: ScriptMessage(kMsgCommandFormat); return 0;
        case KeyScriptLine::kText: break;
    }
    g_waitCounter = g_maxWait;
    g_playbackText = g_playbackLine.data();
    return PlaybackStep();
}

}  // namespace

void ConOpenKeyJournal(const std::string& file, bool record) {
    ConCloseKeyJournal();
    if (file.empty()) return;
    // The journal is created new: an existing file is never overwritten (a
    // program named after -LOG, meant as the load module, would be lost).
    const int handle =
        record ? HostOpenWithFlags(file.c_str(), O_RDWR | O_CREAT | O_EXCL) : HostOpenFile(file.c_str(), kOpenRead);
    if (handle < 0 || handle >= 0x7FFF) {
        if (handle >= 0) HostCloseFile(handle);
        // Said, not skipped: a session the user means to record or replay
        // would otherwise run without it unnoticed.
        std::string text = EngLoadMessage(record ? kMsgCannotCreate : kMsgCannotOpen);
        text += " ";
        text += file;
        HostErrorBox(0, text.c_str());
        return;
    }
    (record ? g_recordHandle : g_playbackHandle) = static_cast<int16_t>(handle + 1);
    g_waitCounter = 0;
    g_maxWait = 0;
    g_keyWait = 0;
    g_lastTick = TickByte();
}

void ConCloseKeyJournal() {
    if (g_recordHandle) HostCloseFile(g_recordHandle - 1);
    if (g_playbackHandle) EndPlayback();
    g_recordHandle = 0;
}

bool ConKeyPlayback() { return g_playbackHandle != 0; }

int ConKeyJournal() {
    if (g_playbackHandle) {
        const int step = PlaybackStep();
        if (step >= 0) return step;
        // The end of the script: live input from here on.
    }
    if (!EngPollGui(kStateIdle)) return 0;
    if (g_recordHandle && (g_keyChar != 0 || g_keyNumber != 0)) {
        // Each record reaches the file at once: a journal of a session that
        // ends abruptly is still whole.
        const std::array<uint8_t, 3> record{g_keyShift, g_keyNumber, g_keyChar};
        HostWriteFile(g_recordHandle - 1, record.data(), record.size());
    }
    return 1;
}
