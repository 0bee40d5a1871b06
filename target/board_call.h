// The common frame of a board API call: its BEGIN and END lines in the
// protocol log and the refusal while a link error is pending or the target runs.
#pragma once

#include <cstdint>

class BoardCall {
public:
    BoardCall(const char* name, const char* text, uint32_t value);
    // True when the call must not go on; result() then holds what to return.
    bool Refused(bool check_running = true);
    int result() const { return result_; }
    // Writes the END line with the result and returns it.
    int End(int result, const char* text = "lvderr");
    void Info(const char* text, uint32_t value);

private:
    const char* name_;
    int result_ = 0;
};
