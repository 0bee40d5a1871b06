// Records the seeds of the monitor target: the fuzz session run against the
// simulated board in process, its side of the link written as the stream that
// the target plays back (monitor_session.h).
//
//   monitor_record OUT [PROGRAM.elf]   the board blank, or with the program in memory
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "fuzz/monitor_session.h"
#include "platform/clock.h"
#include "sim/board.h"
#include "sim/elf_image.h"
#include "sim/inprocess_link.h"

namespace {

// Passes each call on to the wrapped link and keeps what the host got back, in the order it asked.
// A read that fails adds nothing to the stream, so a time-out leaves no trace there. Bytes sent
// are not kept either, since the stream holds the board's side only.
class RecordingLink final : public ByteLink {
public:
    explicit RecordingLink(ByteLink& link) : link_(link) {}
    int Open(uint32_t port_code, uint32_t speed) override { return link_.Open(port_code, speed); }
    void Close() override { link_.Close(); }
    int PutChar(uint8_t byte) override { return link_.PutChar(byte); }
    int PutBlock(std::span<const uint8_t> bytes) override { return link_.PutBlock(bytes); }
    int GetChar(uint8_t& byte, uint32_t timeout_ms) override {
        const int rc = link_.GetChar(byte, timeout_ms);
        if (rc == 0) stream_.push_back(byte);
        return rc;
    }
    int GetBlock(std::span<uint8_t> bytes, uint32_t timeout_ms) override {
        const int rc = link_.GetBlock(bytes, timeout_ms);
        if (rc == 0) stream_.insert(stream_.end(), bytes.begin(), bytes.end());
        return rc;
    }
    // The session sees the true count while the stream gets it cut to one byte: 300 waiting is
    // returned as 300 and recorded as 255, a negative result as 0.
    int GetCheck() override {
        const int waiting = link_.GetCheck();
        stream_.push_back(static_cast<uint8_t>(std::clamp(waiting, 0, 255)));
        return waiting;
    }
    int SendBreak() override { return link_.SendBreak(); }
    const std::vector<uint8_t>& Stream() const { return stream_; }

private:
    // Not owned; it must outlive this object.
    ByteLink& link_;
    std::vector<uint8_t> stream_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: monitor_record OUT [PROGRAM.elf]\n");
        return 2;
    }
    v850sim::Board board;
    // The program goes into the board's memory before the session starts, so the session's memory
    // reads and steps meet real code there.
    if (argc == 3) {
        std::string error;
        if (!v850sim::LoadElf(argv[2], board.GetBus(), error)) {
            std::fprintf(stderr, "monitor_record: %s\n", error.c_str());
            return 1;
        }
    }
    VirtualClock clock;
    v850sim::InProcessLink board_link(board, clock);
    SetHostClock(&clock);
    RecordingLink link(board_link);
    RunMonitorSession(link, clock);
    // The host clock is a pointer to a local, so it is taken back before that local goes.
    SetHostClock(nullptr);
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) return 1;
    const bool written = std::fwrite(link.Stream().data(), 1, link.Stream().size(), out) == link.Stream().size();
    // fclose stands first so that the file is closed even after a short write, and its own result
    // counts because buffered bytes may fail only then.
    return std::fclose(out) == 0 && written ? 0 : 1;
}
