// The link's two text logs in the current directory: the protocol log
// "LvdMon.log" (every byte of the monitor protocol and every board API call,
// time-stamped, only while logging is on) and the error log "LvdMon.err" (the
// lines of each link failure, appended one line at a time, only while error
// logging is on). Neither is read back; a file that cannot be written is
// skipped without a word.
#pragma once

#include <cstdint>

enum LogDirection : uint32_t { kLogSent = 10, kLogReceived = 20 };
enum LogKind : uint32_t { kLogCommand = 1, kLogData = 2, kLogAck = 3 };
enum LogLabel : int { kLogEnd = 0, kLogBegin = 1, kLogInfo = 2 };

inline constexpr const char* kProtocolLogName = "LvdMon.log";
inline constexpr const char* kErrorLogName = "LvdMon.err";

// Creates (truncates) the protocol log and writes its header; closes it again
// at once when logging is off.
void LvdOpenLog(uint32_t port_code, uint32_t speed, const char* product, const char* version);
// One byte of the protocol; result is the driver's answer for its transfer.
void LvdLogByte(uint32_t direction, uint32_t kind, uint8_t byte, int result);
// One API line; a BEGIN line also makes name the current API name.
void LvdLogApi(int label, const char* name, const char* text, uint32_t value);
// One error-log line, when error logging is on.
void LvdLogError(int label, const char* name, const char* text, uint32_t value);
void LvdDeleteErrorLog();
void LvdCloseLog();
// The current API name with its colon ("NbxReadMemory():").
const char* LvdCurrentApi();

// The five error-log lines of a failed driver call: the primitive and the
// code under the current API name, the tick counts before and after the call
// around its time-out, and the closing detail (what was moved, or the code).
void LvdLogFailure(const char* primitive, int code, uint32_t timeout_ms, uint64_t before_ms, uint64_t after_ms,
                   const char* end_name, const char* end_text, uint32_t end_value);
