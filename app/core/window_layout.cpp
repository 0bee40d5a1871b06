/*
 * Defines the shared layout table, maps a kind's number to its key text and converts a record's
 * face name between its fixed byte array and text.
 */
#include "app/core/window_layout.h"

#include <algorithm>
#include <cstring>

#include "app/core/text_cut.h"

LayoutTable g_layout;

namespace {

// Indexed by WindowKind, so the order must follow that enum.
constexpr std::array<std::string_view, kLayoutKinds> kKeys = {
    "Watch Window", "Memory Window", "Register Window", "Stack Window",   "Local Window", "Back Trace Window",
    "Break Window", "Memo Window",   "History Window",  "Inspect Window", "I/O Window",   "Command Window",
    "Code Window",  "Code1 Window",  "Frame Window",    "Client Window",
};

}  // namespace

std::string_view LayoutKey(int kind) {
    return kind >= 0 && kind < kLayoutKinds ? kKeys[static_cast<std::size_t>(kind)] : std::string_view();
}

std::string_view LayoutFaceName(const WindowLayout& record) {
    const auto& name = record.faceName;
    return {name.data(), static_cast<std::size_t>(std::find(name.begin(), name.end(), '\0') - name.begin())};
}

void LayoutSetFaceName(WindowLayout& record, std::string_view cp932) {
    cp932 = cp932.substr(0, cp932.find('\0'));
    const std::size_t n = AppCutLength(cp932, kFaceNameBytes - 1);
    // Clearing the whole array first leaves a NUL behind the text and keeps old bytes out of the
    // comparison of records.
    record.faceName.fill('\0');
    std::memcpy(record.faceName.data(), cp932.data(), n);
}
