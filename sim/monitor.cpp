/*
 * Answers the host's single-byte commands and runs the program between them. OnByte collects a
 * command and its arguments, Execute carries it out when the last one is in, and replies leave
 * byte by byte through emit_, low byte first. The command 'g' normally moves the state to running;
 * from then on Run gives the CPU its instruction budget, and Stop returns to idle with the byte
 * that tells the host why. During a run, incoming bytes are not taken as commands: only the break
 * byte and '{' have an effect.
 */
#include "sim/monitor.h"

#include <algorithm>
#include <cstring>

#include "platform/board_identity.h"

namespace v850sim {
namespace {

// Argument bytes after each command byte ('Q' adds its data once the range is known).
size_t ArgumentBytes(uint8_t command) {
    switch (command) {
        case 0xAA:
        case '|':
        case '}':
        case 'q':
        case 'r':
        case 'b':
        case 'g':
        case 'U':
        case 'w': return 0;
        case 'A':
        case 'B':
        case 'F':
        case 'G':
        case 'H': return 4;
        case 'C':
        case 'I': return 5;
        case 'D':
        case 'J': return 6;
        case 'E':
        case 'K':
        case '~':
        case 'P':
        case 'Q': return 8;
        case 'R':
        case 'S':
        case 'T': return 12;
        // Words 0 to 31 are r0 to r31 and word 32 is the PC, the order in which 'q' sends them.
        case 0x60: return 33 * 4;
        case 'a': return 9 * 4;
        default: return SIZE_MAX;  // not a command
    }
}

constexpr unsigned kSysRegsRead[12] = {0, 1, 2, 3, 4, 5, 16, 17, 18, 19, 20, 21};
// The order in which 'a' takes its nine words; registers 4, 18 and 19 are sent by 'r' but not
// taken back.
constexpr unsigned kSysRegsWritten[9] = {0, 1, 2, 3, 5, 16, 17, 20, 21};
// Longer blocks are refused (no answer): more than all of the board's memory
// would only flood the line.
constexpr uint32_t kMaxBlockWrite = 0x10000;
constexpr uint32_t kMaxBlockRead = 0x100000;

}  // namespace

Monitor::Monitor(Bus& bus, Cpu& cpu, const FaultPlan& faults, Emit emit)
    : bus_(bus), cpu_(cpu), faults_(faults), emit_(std::move(emit)) {}

void Monitor::PowerUp() {
    std::vector<uint8_t> texts(kRomTextsSize, 0);
    if (faults_.rom_text == RomTextFault::kUnterminated) {
        std::memset(texts.data(), 'X', texts.size());
    } else if (faults_.rom_text == RomTextFault::kOverlong) {
        texts.assign(200, 'L');
        texts.push_back(0);
    } else {
        size_t at = 0;
        for (const char* t : {kRomText1, kRomText2, kRomText3}) {
            std::memcpy(texts.data() + at, t, std::strlen(t) + 1);
            at += std::strlen(t) + 1;
        }
    }
    bus_.Load(kRomTextAddress, texts);
    cpu_.SetMonitorOwnsVectors(true);
    Reboot();
}

// Drops the CPU state, a half-received command and a run in progress; memory and the count of echo
// requests are left as they are.
void Monitor::Reboot() {
    CpuState& s = cpu_.State();
    s = CpuState{};
    s.sr[kPsw] = kPswId;
    state_ = State::kIdle;
    args_.clear();
    break_pending_ = false;
}

void Monitor::SendHalf(uint16_t value) {
    emit_(uint8_t(value));
    emit_(uint8_t(value >> 8));
}

void Monitor::SendWord(uint32_t value) {
    SendHalf(uint16_t(value));
    SendHalf(uint16_t(value >> 16));
}

uint32_t Monitor::Arg32(size_t at) const {
    return uint32_t(args_[at]) | uint32_t(args_[at + 1]) << 8 | uint32_t(args_[at + 2]) << 16 |
           uint32_t(args_[at + 3]) << 24;
}

// The end is inclusive, hence the + 1 below: start equal to end sums one byte. The sum wraps
// modulo 2^32.
uint32_t Monitor::Checksum(uint32_t start, uint32_t end) const {
    uint32_t sum = 0;
    if (end < start) return 0;
    // The address space has 2^26 bytes; a longer range would only repeat it.
    const uint64_t count = std::min<uint64_t>(uint64_t(end) - start + 1, uint64_t(kAddressMask) + 1);
    for (uint64_t i = 0; i < count; ++i) sum += bus_.Peek(uint32_t(start + i));
    return sum;
}

// Only notes the request; the stop byte goes out when Run is next called.
void Monitor::OnBreak() {
    if (ProgramActive() && !faults_.ignore_break) break_pending_ = true;
}

void Monitor::OnByte(uint8_t byte, uint64_t now_us) {
    const uint64_t last = last_byte_us_;
    last_byte_us_ = now_us;
    switch (state_) {
        case State::kRunning:
        case State::kHalted:
        case State::kHung:
            if (byte == kStopBreak)
                OnBreak();
            else if (byte == '{')
                state_ = State::kIdle;
            return;
        case State::kCollecting:
            // The limit is on the gap between neighbouring bytes, so a long command may take more
            // than that in total.
            if (now_us - last <= kInterByteTimeoutMs * 1000) {
                args_.push_back(byte);
                // Only now is the range known. Its end is exclusive: 0x100 to 0x110 raises needed_
                // from 8 to 24. An empty range leaves it at 8, and the command executes at once.
                if (command_ == 'Q' && args_.size() == 8) {
                    const uint32_t start = Arg32(0), end = Arg32(4);
                    if (end < start || end - start > kMaxBlockWrite) {
                        state_ = State::kIdle;
                        return;
                    }
                    needed_ += end - start;
                }
                if (args_.size() == needed_) Execute();
                return;
            }
            state_ = State::kIdle;  // the half command is abandoned; this byte starts afresh
            [[fallthrough]];
        case State::kIdle: StartCommand(byte); return;
    }
}

void Monitor::StartCommand(uint8_t command) {
    const size_t needed = ArgumentBytes(command);
    if (needed == SIZE_MAX) return;
    command_ = command;
    needed_ = needed;
    args_.clear();
    if (needed == 0)
        Execute();
    else
        state_ = State::kCollecting;
}

// Writes value from start up to but not including end. A progress byte goes out each time
// kFillProgressBytes have been written since the last one, and a final 0 ends the answer, also
// when the range is empty.
void Monitor::Fill(uint32_t start, uint32_t end, uint32_t value, unsigned width) {
    uint32_t since_ack = 0;
    // The address space has 2^26 bytes; a longer fill would only repeat it.
    const uint64_t stop = std::min<uint64_t>(end, uint64_t(start) + kAddressMask + 1);
    for (uint64_t a = start; a + width <= stop; a += width) {
        if (width == 1)
            bus_.Write8(uint32_t(a), uint8_t(value));
        else if (width == 2)
            bus_.Write16(uint32_t(a), uint16_t(value));
        else
            bus_.Write32(uint32_t(a), value);
        since_ack += width;
        if (since_ack >= kFillProgressBytes) {
            emit_(kFillProgress);
            since_ack = 0;
        }
    }
    emit_(0);
}

void Monitor::Execute() {
    // Set before the command is carried out, because Start may move on to another state.
    state_ = State::kIdle;
    CpuState& s = cpu_.State();
    switch (command_) {
        case 0xAA:
            ++echo_requests_;
            // With echo_after at 2, requests 1 and 2 stay silent and the third is echoed.
            if (faults_.echo_after >= 0 && echo_requests_ > uint64_t(faults_.echo_after)) emit_(0xAA);
            return;
        case '|':
            SendWord(faults_.board_id.value_or(kExpectedBoardIdentifier));
            SendWord(kRomTextAddress);
            return;
        case '}':
            SendWord(kRomBase);
            SendWord(kRomEnd);
            SendWord(Checksum(kRomBase, kRomEnd) + (faults_.wrong_checksum ? 1 : 0));
            return;
        case '~': SendWord(Checksum(Arg32(0), Arg32(4))); return;
        case 'P':
            // The first test guards the subtraction, which would wrap to a huge length for an end
            // below start. Such a range sends no data, only the acknowledgement.
            if (Arg32(4) > Arg32(0) && Arg32(4) - Arg32(0) > kMaxBlockRead) return;
            for (uint32_t a = Arg32(0), end = Arg32(4); a < end; ++a) emit_(bus_.Read8(a));
            break;
        case 'Q':
            for (size_t i = 8; i < args_.size(); ++i) bus_.Write8(Arg32(0) + uint32_t(i - 8), args_[i]);
            break;
        case 'A':
        // Halfword and word accesses drop the low address bits: 0x1003 is read at 0x1002 here and
        // at 0x1000 by 'B'.
        case 'G': SendHalf(bus_.Read16(Arg32(0) & ~1u)); break;
        case 'B':
        case 'H': SendWord(bus_.Read32(Arg32(0) & ~3u)); break;
        case 'F': emit_(bus_.Read8(Arg32(0))); break;
        case 'C':
        case 'I': bus_.Write8(Arg32(0), args_[4]); break;
        case 'D':
        case 'J': bus_.Write16(Arg32(0) & ~1u, uint16_t(args_[4] | args_[5] << 8)); break;
        case 'E':
        case 'K': bus_.Write32(Arg32(0) & ~3u, Arg32(4)); break;
        // Fill sends its own closing byte, so these three return past the acknowledgement.
        case 'R': Fill(Arg32(0), Arg32(4), Arg32(8), 1); return;
        case 'S': Fill(Arg32(0) & ~1u, Arg32(4) & ~1u, Arg32(8), 2); return;
        case 'T': Fill(Arg32(0) & ~3u, Arg32(4) & ~3u, Arg32(8), 4); return;
        case 'q':
            for (unsigned i = 0; i < 32; ++i) SendWord(s.r[i]);
            SendWord(s.pc);
            break;
        case 0x60:
            // r0 is fixed at zero on this CPU, so its word is received but not stored.
            for (unsigned i = 1; i < 32; ++i) s.r[i] = Arg32(4 * i);
            s.pc = Arg32(4 * 32) & kAddressMask & ~1u;
            break;
        case 'r':
            for (unsigned n : kSysRegsRead) SendWord(s.sr[n]);
            break;
        case 'a':
            for (unsigned i = 0; i < 9; ++i) s.sr[kSysRegsWritten[i]] = Arg32(4 * i);
            s.sr[kPsw] &= 0xFF;
            break;
        // No acknowledgement follows: the next answer is the stop byte.
        case 'g': Start(); return;
        default:  // 'b', 'U', 'w': nothing to do beyond the acknowledgement
            break;
    }
    emit_(kAck);
}

void Monitor::Start() {
    break_pending_ = false;
    run_instructions_ = 0;
    if (faults_.hang_on_go) {
        state_ = State::kHung;
        return;
    }
    state_ = State::kRunning;
    // A trap as the very first instruction stops the run before the CPU executes anything.
    if (bus_.Read16(cpu_.State().pc) == kDebugTrapHalfword) Stop(kStopTrap);
}

void Monitor::Stop(uint8_t stop_byte) {
    state_ = State::kIdle;
    break_pending_ = false;
    emit_(stop_byte);
}

// Gives the program up to budget instructions and returns how many it retired, 0 when the CPU was
// not run. A pending break is handled before the test for kRunning, so it does not depend on the
// CPU executing.
uint64_t Monitor::Run(uint64_t budget) {
    if (!ProgramActive()) return 0;
    if (break_pending_) {
        Stop(kStopBreak);
        return 0;
    }
    if (state_ != State::kRunning) return 0;
    if (faults_.spurious_stop_byte) {
        // The min keeps the difference from going below zero. With a stop after 1000 and 400 done,
        // 600 are left and cap the budget, so the run cannot pass the count.
        const uint64_t left = faults_.spurious_stop_after - std::min(run_instructions_, faults_.spurious_stop_after);
        if (left == 0) {
            Stop(*faults_.spurious_stop_byte);
            return 0;
        }
        budget = std::min(budget, left);
    }
    const uint64_t before = cpu_.Retired();
    const CpuEvent event = cpu_.Run(budget);
    const uint64_t used = cpu_.Retired() - before;
    run_instructions_ += used;
    CpuState& s = cpu_.State();
    switch (event) {
        case CpuEvent::kBudgetSpent:
            // Stops in the same call that reaches the count; another event on the way takes
            // precedence.
            if (faults_.spurious_stop_byte && run_instructions_ >= faults_.spurious_stop_after)
                Stop(*faults_.spurious_stop_byte);
            break;
        case CpuEvent::kDebugTrap: Stop(kStopTrap); break;
        case CpuEvent::kIllegalInstruction: Stop(kStopIllegal); break;
        // Nothing is sent here, and Run gives the CPU no more instructions in this state.
        case CpuEvent::kHalt: state_ = State::kHalted; break;
        case CpuEvent::kVectorFetch:
            // At these two vectors the PC and PSW are put back from EIPC and EIPSW, so the host
            // sees the program's own state and not the handler's entry. At other vectors the PC
            // stays where the CPU left it.
            if (s.pc == 0x40 || s.pc == 0x50) {
                s.pc = s.sr[kEipc];
                s.sr[kPsw] = s.sr[kEipsw];
            }
            Stop(kStopException);
            break;
    }
    return used;
}

}  // namespace v850sim
