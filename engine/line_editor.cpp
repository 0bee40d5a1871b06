#include "engine/line_editor.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string>

#include "engine/command_state.h"
#include "engine/console.h"
#include "engine/coroutine.h"
#include "engine/history_ring.h"
#include "engine/key_translate.h"
#include "engine/key_wait.h"
#include "engine/keys.h"
#include "engine/line_buffer.h"
#include "engine/macro_run.h"
#include "engine/messages.h"
#include "engine/pane_layout.h"
#include "engine/request.h"
#include "engine/retmain.h"
#include "engine/scoped_word.h"
#include "engine/status_word.h"
#include "engine/textscreen.h"
#include "platform/cp932.h"

uint8_t g_pendingKey = 0;

namespace {

constexpr int kRedrawKey = 0xFF;
constexpr uint16_t kAttrProposed = 0x70;
constexpr uint16_t kTabWidth = 8;

class Editor {
public:
    Editor(char* buffer, std::size_t max, unsigned flags)
        : out_(buffer), max_(std::min(max, kEditLineMax)), commandLine_(flags & kEditCommandLine) {
        startColumn_ = g_textScreen.column;
        startRow_ = g_textScreen.row;
        if (flags & kEditProposed) {
            length_ = std::min(std::strlen(buffer), max_);
            std::memcpy(text_.data(), buffer, length_);
            point_ = length_;
            proposed_ = true;
        }
        ConHistoryResetRecall();
        Draw();
    }

    // 1 complete, 0 cancelled, -1 go on.
    int Key(int c) {
        // A new layout redrew the pane and left the cursor on the line's new
        // row (a resize during the key wait).
        if (layoutCount_ != g_paneLayoutCount) FollowLayout();
        const bool wasProposed = proposed_;
        proposed_ = false;
        if (c == kKeyEscape) {
            const uint8_t command = g_pendingKey;
            g_pendingKey = 0;
            if (command == 0) {
                if (commandLine_) return Redraw(wasProposed);
                Clear();
                Draw();
                return 0;
            }
            Escape(command, wasProposed);
        } else if (c == kKeyBreak && !commandLine_) {
            Clear();
            Draw();
            return 0;
        } else if (c == kRedrawKey) {
        } else if (c == '\b') {
            DeleteBefore();
        } else if (c == '\r') {
            // A completed line leaves the cursor at its start column, where the
            // console output writes it again.
            if (const int result = Complete(); result >= 0) return result;
        } else if (c == '\t' || static_cast<uint8_t>(c) >= ' ') {
            if (wasProposed) Clear();
            if (Type(static_cast<uint8_t>(c))) {
                Finish();
                return 1;
            }
        }
        Draw();
        return -1;
    }

    // A new layout redrew the pane: the line again on the cursor's new row.
    void FollowLayout() {
        layoutCount_ = g_paneLayoutCount;
        startRow_ = g_textScreen.row;
        drawnEnd_ = startColumn_;
        Draw();
    }

    // The text typed so far becomes the key feed.
    void FeedTyped() const {
        if (length_ == 0) return;
        std::array<char, kEditLineMax + 1> typed{};
        std::memcpy(typed.data(), text_.data(), length_);
        ConFeedKeys(typed.data(), 1);
    }

private:
    int Redraw(bool wasProposed) {
        proposed_ = wasProposed;
        Draw();
        return -1;
    }

    // The line is complete: into the caller's buffer, cursor back to the start.
    void Finish() {
        std::memcpy(out_, text_.data(), length_);
        out_[length_] = 0;
        ConSetCursor(startColumn_, startRow_);
    }

    int Complete() {
        text_[length_] = 0;
        // "!!" and "!text" put a history line into the editor; nothing runs yet.
        // With no such line the editor starts an empty line.
        if (length_ >= 2 && text_[0] == '!') {
            LineBuffer prefix{};
            if (text_[1] != '!' || length_ != 2) std::memcpy(prefix.data(), text_.data() + 1, length_ - 1);
            if (!Recall(prefix.data())) {
                Clear();
                ConBeep();
            }
            return -1;
        }
        Finish();
        ConHistoryAppend(out_);
        return 1;
    }

    // The newest line beginning with prefix: a search from the newest line
    // towards older ones.
    bool Recall(const char* prefix) {
        ConHistoryResetRecall();
        std::array<char, kEditLineMax + 1> line{};
        if (!ConHistoryRecall(prefix, line.data(), line.size(), 1)) return false;
        Set(line.data());
        return true;
    }

    void Set(const char* line) {
        length_ = std::min(std::strlen(line), max_);
        std::memcpy(text_.data(), line, length_);
        point_ = length_;
    }

    void Clear() {
        length_ = 0;
        point_ = 0;
        prefixTaken_ = false;
    }

    // Inserts or overwrites one byte (a double-byte character when its second
    // byte comes). true when the line reached its maximum length.
    bool Type(uint8_t c) {
        std::array<uint8_t, 2> ch{c, 0};
        std::size_t n = 1;
        if (lead_ != 0) {
            ch = {lead_, c};
            n = 2;
            lead_ = 0;
        } else if (Cp932IsLeadByte(c)) {
            lead_ = c;
            return false;
        }
        if (!insert_ && point_ < length_) Remove(point_, CharLength(point_));
        if (length_ + n > max_) return length_ >= max_;
        std::memmove(text_.data() + point_ + n, text_.data() + point_, length_ - point_);
        std::memcpy(text_.data() + point_, ch.data(), n);
        length_ += n;
        point_ += n;
        prefixTaken_ = false;
        return length_ >= max_;
    }

    std::size_t CharLength(std::size_t at) const {
        return Cp932IsLeadByte(static_cast<uint8_t>(text_[at])) && at + 1 < length_ ? 2 : 1;
    }

    std::size_t PreviousStart(std::size_t at) const {
        std::size_t start = 0;
        for (std::size_t i = 0; i < at; i += CharLength(i)) start = i;
        return start;
    }

    void Remove(std::size_t at, std::size_t n) {
        std::memmove(text_.data() + at, text_.data() + at + n, length_ - at - n);
        length_ -= n;
        prefixTaken_ = false;
    }

    void DeleteBefore() {
        if (point_ == 0) return;
        const std::size_t start = PreviousStart(point_);
        Remove(start, point_ - start);
        point_ = start;
    }

    // ESC 1 and ESC c: copy from the newest history line at the end of the line.
    void CopyFromNewest(bool rest) {
        if (point_ != length_) return;
        std::array<char, kHistoryRingBytes> newest{};
        if (!ConHistoryNewest(newest.data(), newest.size())) return;
        const std::size_t available = std::strlen(newest.data());
        if (length_ >= available) return;
        std::size_t n = rest ? available - length_ : 1;
        if (!rest && Cp932IsLeadByte(static_cast<uint8_t>(newest[length_])) && length_ + 1 < available) n = 2;
        n = std::min(n, max_ - length_);
        std::memcpy(text_.data() + length_, newest.data() + length_, n);
        length_ += n;
        point_ = length_;
        prefixTaken_ = false;
    }

    void Search(bool older, bool wasProposed) {
        if (wasProposed) Clear();
        if (!prefixTaken_) {
            prefix_.fill(0);
            std::memcpy(prefix_.data(), text_.data(), length_);
            prefixTaken_ = true;
        }
        std::array<char, kEditLineMax + 1> line{};
        if (!ConHistoryRecall(prefix_.data(), line.data(), line.size(), older ? 1 : 0)) {
            ConHistoryResetRecall();
            if (!ConHistoryRecall(prefix_.data(), line.data(), line.size(), 1)) return;
        }
        Set(line.data());
    }

    // ESC h and ESC H: the window side lists the matches one by one.
    void ShowList(bool history) {
        text_[length_] = 0;
        std::array<char, kEditLineMax + 2> pattern{};
        std::size_t wordStart = point_;
        if (!history) {
            auto isWordChar = [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':' || c == '?' || c == '*';
            };
            while (wordStart > 0 && isWordChar(text_[wordStart - 1])) --wordStart;
            std::memcpy(pattern.data(), text_.data() + wordStart, point_ - wordStart);
            pattern[point_ - wordStart] = '*';
        } else {
            std::memcpy(pattern.data(), text_.data(), length_);
        }
        const int dir = history ? 1 : 0x81;
        std::array<char, kEditLineMax + 1> line{};
        // The recall starts again from the newest line after the oldest: one
        // lap counts each line once.
        uint32_t matches = 0;
        uint16_t firstMatch = 0;
        ConHistoryResetRecall();
        while (matches < kHistoryRingBytes && ConHistoryRecall(pattern.data(), line.data(), line.size(), dir)) {
            if (matches == 0)
                firstMatch = g_historyRing.recall;
            else if (g_historyRing.recall == firstMatch)
                break;
            ++matches;
        }
        if (matches == 0) {
            EngPostMessage(NoticeId(kStringSearchNotFound), kPostNotice);
            return;
        }
        g_engineRequest.param1 = history ? 1 : 0;
        g_engineRequest.param2 = matches;
        g_engineRequest.param3 = 0;
        if (!EngPostRequest(kRequestLineList)) return;
        ConHistoryResetRecall();
        for (uint32_t i = 0; i < matches && ConHistoryRecall(pattern.data(), line.data(), line.size(), dir); ++i) {
            std::strncpy(g_engineShared.workText.data(), line.data(), g_engineShared.workText.size() - 1);
            EngYield();
        }
        ConHistoryResetRecall();
        // The window side's choice, when it made one, stands in the work text.
        if (g_engineRequest.param3 != 1) return;
        g_engineRequest.param3 = 0;
        const char* chosen = g_engineShared.workText.data();
        if (history) {
            Set(chosen);
            return;
        }
        std::string completed(text_.data(), wordStart);
        completed += chosen;
        const std::size_t point = std::min(completed.size(), max_);
        completed.append(text_.data() + point_, length_ - point_);
        Set(completed.c_str());
        point_ = point;
    }

    void Escape(uint8_t command, bool wasProposed) {
        switch (command) {
            case 'l':
                if (point_ > 0) point_ = PreviousStart(point_);
                break;
            case 'r':
                if (point_ < length_)
                    point_ += CharLength(point_);
                else
                    CopyFromNewest(false);
                break;
            case 'a': point_ = 0; break;
            case 'f':
                if (point_ < length_)
                    point_ = length_;
                else
                    CopyFromNewest(true);
                break;
            case 'i': insert_ = !insert_; break;
            case 'd':
                if (point_ < length_) Remove(point_, CharLength(point_));
                break;
            case 'u': Search(true, wasProposed); break;
            case 'n': Search(false, wasProposed); break;
            case '1': CopyFromNewest(false); break;
            case 'c': CopyFromNewest(true); break;
            case 'C': Clear(); break;
            case 'A':
                ConClearHistory();
                Clear();
                break;
            case 'h': ShowList(true); break;
            case 'H': ShowList(false); break;
            default: break;
        }
    }

    // The line from the start column, then blanks over what was drawn before.
    void Draw() {
        const uint16_t savedAttribute = g_textScreen.attribute;
        if (proposed_) g_textScreen.attribute = kAttrProposed;
        ConSetCursor(startColumn_, startRow_);
        uint16_t column = startColumn_;
        uint16_t pointColumn = startColumn_;
        for (std::size_t i = 0; i < length_; ++i) {
            if (i == point_) pointColumn = column;
            const uint8_t c = static_cast<uint8_t>(text_[i]);
            if (c == '\t') {
                const uint16_t next = static_cast<uint16_t>((column / kTabWidth + 1) * kTabWidth);
                for (; column < next; ++column) ConScreenPutc(' ');
                continue;
            }
            ConScreenPutc(c);
            ++column;
        }
        if (point_ >= length_) pointColumn = column;
        g_textScreen.attribute = savedAttribute;
        for (uint16_t c = column; c < drawnEnd_; ++c) ConScreenPutc(' ');
        drawnEnd_ = column;
        ConSetCursor(pointColumn, startRow_);
    }

    char* out_;
    std::size_t max_;
    bool commandLine_;
    std::array<char, kEditLineMax + 1> text_{};
    std::size_t length_ = 0;
    std::size_t point_ = 0;
    bool insert_ = true;
    bool proposed_ = false;
    bool prefixTaken_ = false;
    std::array<char, kEditLineMax + 1> prefix_{};
    uint8_t lead_ = 0;
    uint16_t startColumn_ = 0;
    uint16_t startRow_ = 0;
    uint16_t drawnEnd_ = 0;
    uint32_t layoutCount_ = g_paneLayoutCount;
};

// The editor whose line stands on the screen (the innermost one reading).
Editor* g_shownEditor = nullptr;

}  // namespace

void ConRedrawEditedLine() {
    if (g_shownEditor != nullptr) g_shownEditor->FollowLayout();
}

int ConLineEditor(char* buffer, std::size_t max, unsigned flags) {
    // Kept across a jump back to the command loop.
    struct Editing {
        uint16_t kept = g_editingLine++;
        ~Editing() { g_editingLine = kept; }
    } editing;
    // Screen keys act while a line is read.
    const ScopedWord<uint16_t> screenKeys(g_screenKeyMode, 1);
    Editor editor(buffer, max, flags);
    const ScopedWord<Editor*> shown(g_shownEditor, &editor);
    for (;;) {
        int key = 0;
        try {
            key = ConGetKey();
        } catch (const RetmainJump&) {
            // A stop of the running program, reported at once, leaves while
            // a command line is being typed: what was typed is typed again
            // into the next prompt's line, not lost.
            if (flags & kEditCommandLine) editor.FeedTyped();
            throw;
        }
        const int result = editor.Key(key);
        if (result >= 0) return result;
    }
}

void ConEditLine(char* buffer) {
    // At the "?" of a typed macro definition ESC and Ctrl-C give up the whole
    // definition: nothing of it is kept.
    if (g_bodyReading && g_macroDepth == 0) {
        if (!ConLineEditor(buffer, kLineBufferSize - 1, 0)) {
            buffer[0] = 0;
            EngJumpRetmain();
        }
    } else {
        while (!ConLineEditor(buffer, kLineBufferSize - 1, kEditCommandLine)) {}
    }
    ConPuts(buffer);
}
