/*
 * Moves values between an option dialog's controls and program variables, driven by a table of
 * items whose type selects the conversion. Fill goes through the table and shows each variable;
 * WriteBack goes through it again and stores what the controls hold, with ParseEdit reading the
 * edit texts by way of the engine's cursor and error flag. Command reacts to clicks and selections
 * in between, and UpdateGroup enables or disables the items that stand behind a box. Table order
 * matters: groups and box-and-edit pairs are recognised by position.
 */
#include "app/core/option_table.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "app/core/option_parse.h"
#include "engine/command_cursor.h"
#include "engine/error_words.h"
#include "engine/number_words.h"
#include "engine/messages.h"
#include "engine/request.h"
#include "engine/retmain.h"
#include "engine/scanners.h"
#include "engine/status_word.h"
#include "engine/scoped_word.h"
#include "execution/masked_value.h"

namespace {

// An edit's text is read up to this many characters.
constexpr std::size_t kEditTextLimit = 32;
// A fill callback that keeps asking for a refill is refused after this many.
constexpr int kMaxRefills = 16;
constexpr MessageId kMsgBadData = 1;

uint16_t TypeOf(const OptionItem& item) { return item.type & kOptTypeMask; }

bool Within(uint16_t type, uint16_t first) { return type >= first && type < first + 3; }

// The variable's width in bytes by item type.
std::size_t WidthOf(uint16_t type) {
    // Types come in runs of three, and the distance from the run's first type is the exponent: 0,
    // 1 and 2 give 1, 2 and 4 bytes. Types outside these runs get 4, which for a 64-bit
    // hexadecimal item is the low word alone.
    for (const uint16_t first :
         {kOptMaskedByte, kOptHexByte, kOptDecimalByte, kOptBitsByte, kOptEqualsByte, kOptChoiceByte, kOptDiffersByte})
        if (Within(type, first)) return std::size_t{1} << (type - first);
    return 4;
}

uint32_t Read(const void* variable, std::size_t width) {
    switch (width) {
        case 1: return *static_cast<const uint8_t*>(variable);
        case 2: return *static_cast<const uint16_t*>(variable);
        default: return *static_cast<const uint32_t*>(variable);
    }
}

void Write(void* variable, std::size_t width, uint32_t value) {
    switch (width) {
        case 1: *static_cast<uint8_t*>(variable) = static_cast<uint8_t>(value); break;
        case 2: *static_cast<uint16_t*>(variable) = static_cast<uint16_t>(value); break;
        default: *static_cast<uint32_t*>(variable) = value; break;
    }
}

uint32_t Load(const OptionItem& item) { return Read(item.value, WidthOf(TypeOf(item))); }
void Store(const OptionItem& item, uint32_t value) { Write(item.value, WidthOf(TypeOf(item)), value); }

uint32_t (&Pair(void* words))[2] { return *static_cast<uint32_t(*)[2]>(words); }

bool IsCheckBox(uint16_t type) {
    return Within(type, kOptBitsByte) || Within(type, kOptEqualsByte) || Within(type, kOptDiffersByte);
}

bool IsCallback(uint16_t type) { return type >= kOptCallback && type <= kOptCallbackSelect; }

std::string Printed(const char* format, const char* prefix, uint32_t a, uint32_t b = 0) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), format, prefix, a, b);
    return text.data();
}

std::string MaskedText(uint32_t value, uint32_t mask, std::size_t digits) {
    std::array<char, 40> text{};
    MemFormatMaskedValue(text.data(), value, mask, digits);
    return text.data();
}

}  // namespace

void OptionTable::FillItem(std::size_t i) {
    const OptionItem& item = items_[i];
    const uint16_t type = TypeOf(item);
    const uint16_t id = item.controlId;
    const char* prefix = item.text ? item.text : "";
    const std::size_t width = WidthOf(type);
    if (Within(type, kOptMaskedByte)) {
        const uint32_t mask = Read(item.companion, width);
        controls_.SetText(id, prefix + MaskedText(Load(item), mask, type == kOptMaskedByte + 2 ? 8 : 4));
    } else if (type == kOptMasked64) {
        uint32_t(&value)[2] = Pair(item.value);
        uint32_t(&mask)[2] = Pair(item.companion);
        controls_.SetText(id, prefix + MaskedText(value[0], mask[0], 8) + MaskedText(value[1], mask[1], 8));
    } else if (type == kOptHexByte) {
        controls_.SetText(id, Printed("%s%02X", prefix, Load(item)));
    } else if (type == kOptHexByte + 1) {
        // Here mask is a digit count. It sets a minimum width and cuts nothing off: 0x123 with a
        // mask of 2 prints as "123".
        controls_.SetText(id, Printed(item.mask == 2 ? "%s%02X" : "%s%04X", prefix, Load(item)));
    } else if (type == kOptHexByte + 2) {
        const char* format = item.mask == 2 ? "%s%02X" : item.mask == 4 ? "%s%04X" : "%s%08X";
        controls_.SetText(id, Printed(format, prefix, Load(item)));
    } else if (type == kOptHex64) {
        const uint32_t high = item.companion ? *static_cast<const uint32_t*>(item.companion) : 0;
        controls_.SetText(id, Printed("%s%08X%08X", prefix, high, Load(item)));
    } else if (Within(type, kOptDecimalByte)) {
        const uint32_t value = Load(item);
        std::array<char, 64> text{};
        // Just the four-byte form is signed: 0xFFFFFFFF shows as -1, while the word 0xFFFF shows
        // as 65535.
        if (width == 4)
            std::snprintf(text.data(), text.size(), "%s%d", prefix, static_cast<int32_t>(value));
        else
            std::snprintf(text.data(), text.size(), "%s%u", prefix, value);
        controls_.SetText(id, text.data());
    } else if (type == kOptDouble) {
        std::array<char, 64> text{};
        std::snprintf(text.data(), text.size(), "%s%.8g", prefix, *static_cast<const double*>(item.value));
        controls_.SetText(id, text.data());
    } else if (type == kOptHexWord8) {
        controls_.SetText(id, Printed("%s%08X", prefix, Load(item)));
    } else if (Within(type, kOptBitsByte)) {
        controls_.SetChecked(id, (Load(item) & item.mask) != 0);
    } else if (Within(type, kOptEqualsByte)) {
        controls_.SetChecked(id, Load(item) == item.mask);
    } else if (Within(type, kOptChoiceByte)) {
        // Each item contributes one text to the control's list. choicesAdded_ is set once a Fill
        // has reached its end, so later fills change the selection without adding the texts again.
        if (!choicesAdded_) controls_.AddChoice(id, prefix);
        if (Load(item) == item.mask) controls_.SelectChoice(id, prefix);
    } else if (Within(type, kOptDiffersByte)) {
        controls_.SetChecked(id, Load(item) != item.mask);
    } else if (type == kOptStatic) {
        controls_.SetText(id, item.value ? static_cast<const char*>(item.value) : "");
    }
}

void OptionTable::Fill() {
    int refills = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const OptionItem& item = items_[i];
        const uint16_t type = TypeOf(item);
        if (IsCallback(type)) {
            const uint16_t result =
                item.callback
                    ? item.callback(controls_, static_cast<uint32_t>(i) << 16 | item.controlId, kOptFill, item.mask)
                    : 1;
            // A callback returns 0 to have the whole table shown again: the index wraps to the
            // largest value and the loop's increment brings it to 0. After 16 restarts a further 0
            // is passed over and the fill goes on, which stops a callback that would otherwise
            // loop for ever.
            if (result == 0 && ++refills <= kMaxRefills) {
                i = static_cast<std::size_t>(-1);
                continue;
            }
            if (result == kOptUpdateGroup) UpdateGroup(i);
        } else {
            FillItem(i);
        }
        if ((item.type & kOptAlwaysDisabled) && type != 0) controls_.Enable(item.controlId, false);
        if (IsCheckBox(type) && (item.type & (kOptEnablesGroup | kOptEnablesGroupInverted))) UpdateGroup(i);
    }
    choicesAdded_ = true;
}

bool OptionTable::ParseEdit(const OptionItem& item) {
    std::array<char, kEditTextLimit + 1> text{};
    const std::string typed = controls_.Text(item.controlId);
    // The buffer is zeroed and one longer than the limit, so the text ends in a NUL even when 32
    // characters are copied.
    std::memcpy(text.data(), typed.data(), std::min(typed.size(), kEditTextLimit));
    ScopedWord<char*> cursor(g_commandCursor, text.data());
    const uint16_t type = TypeOf(item);
    const std::size_t width = WidthOf(type);
    // The keyword P in front, as in "P:1000", makes the edit take a plain value whatever its type.
    // A masked item then gets a mask of all ones, and a 64-bit one a high word of 0.
    if (GuiMatchKeyword("P") == 0) {
        const uint32_t value = ConScanValue();
        if (g_engineError) return false;
        if (type == kOptDouble) {
            *static_cast<double*>(item.value) = value;
        } else if (type == kOptMasked64) {
            Pair(item.value)[0] = 0;
            Pair(item.value)[1] = value;
            Pair(item.companion)[0] = Pair(item.companion)[1] = 0xFFFFFFFF;
        } else {
            Store(item, value);
            if (Within(type, kOptMaskedByte)) Write(item.companion, width, 0xFFFFFFFF);
            if (type == kOptHex64 && item.companion) *static_cast<uint32_t*>(item.companion) = 0;
        }
        return true;
    }
    if (Within(type, kOptMaskedByte)) {
        uint32_t mask = 0;
        const uint32_t value = GuiParseMaskedValue(mask);
        if (g_engineError) return false;
        Store(item, value);
        Write(item.companion, width, mask);
    } else if (type == kOptMasked64) {
        // Read into locals first, so a bad token leaves both the value and its mask as they were.
        uint32_t value[2] = {}, mask[2] = {};
        if (GuiParseMasked64(value, mask) != 0) return false;
        std::memcpy(item.value, value, sizeof value);
        std::memcpy(item.companion, mask, sizeof mask);
    } else if (Within(type, kOptHexByte) || type == kOptHexWord8) {
        ScopedWord<uint16_t> radix(g_numberRadix, 16);
        const uint32_t value = ConScanValue();
        if (g_engineError) return false;
        Store(item, value);
    } else if (type == kOptHex64) {
        uint32_t high = 0, low = 0;
        if (GuiParseHex64(item.companion ? &high : nullptr, low) != 0) return false;
        Store(item, low);
        if (item.companion) *static_cast<uint32_t*>(item.companion) = high;
    } else if (Within(type, kOptDecimalByte)) {
        const uint32_t value = ConScanDecimal();
        if (g_engineError) return false;
        Store(item, value);
    } else if (type == kOptDouble) {
        double value = 0;
        ConScanFloat(value);
        if (g_engineError) return false;
        *static_cast<double*>(item.value) = value;
    }
    return true;
}

std::size_t OptionTable::WriteItem(std::size_t i, bool byOk, bool& refused) {
    const OptionItem& item = items_[i];
    const uint16_t type = TypeOf(item);
    const uint16_t id = item.controlId;
    // This test relies on the edit types being numbered up to kOptDouble. The result of ParseEdit
    // is not needed: WriteBack takes the failure from g_engineError after the last item.
    if (type <= kOptDouble || type == kOptHexWord8) {
        ParseEdit(item);
    } else if (Within(type, kOptBitsByte)) {
        const uint32_t value = Load(item);
        Store(item, controls_.Checked(id) ? value | item.mask : value & ~item.mask);
    } else if (Within(type, kOptEqualsByte)) {
        // An unticked box writes nothing, so boxes that share one variable don't undo each other.
        if (controls_.Checked(id)) Store(item, item.mask);
    } else if (Within(type, kOptChoiceByte)) {
        if (controls_.SelectedChoice(id) == (item.text ? item.text : "")) Store(item, item.mask);
    } else if (Within(type, kOptDiffersByte)) {
        // Off is stored as the mask value, and the item behind the box is skipped, as its control
        // would otherwise be read and stored too. With a tick, the box writes nothing and that
        // next item is handled as usual.
        if (!controls_.Checked(id)) {
            Store(item, item.mask);
            return i + 2;
        }
    } else if (IsCallback(type) && item.callback && g_engineError == 0 && (byOk || id != kOptOk)) {
        if (item.callback(controls_, static_cast<uint32_t>(i) << 16 | id, kOptWrite, item.mask) == 0) refused = true;
    }
    return i + 1;
}

bool OptionTable::WriteBack(bool byOk) {
    bool refused = false;
    int16_t error = 0;
    const bool ran = EngCallBracketed([&] {
        for (std::size_t i = 0; i < items_.size();) i = WriteItem(i, byOk, refused);
        error = g_engineError;
    });
    // errorWord is a message number plus one, with 0 for none: 5 posts message 4. Without it, a
    // set error flag or a false result from the bracket posts kMsgBadData. Clearing the word keeps
    // it from being reported again by the next call. Items stored before the failure keep their
    // new values.
    const uint16_t word = g_engineKeyInput.errorWord;
    if (word != 0 || error != 0 || !ran) {
        g_engineKeyInput.errorWord = 0;
        EngPostMessage(static_cast<uint16_t>(word != 0 ? word - 1 : kMsgBadData), kPostMessage);
        return false;
    }
    return !refused;
}

void OptionTable::UpdateGroup(std::size_t box) {
    const OptionItem& head = items_[box];
    const bool inverted = head.type & kOptEnablesGroupInverted;
    const bool enabled = controls_.Checked(head.controlId) != inverted;
    std::size_t j = box + 1;
    // One item between the box and its group is passed over here and keeps its state.
    if (inverted && Within(TypeOf(head), kOptEqualsByte)) ++j;
    for (; j < items_.size() && (items_[j].type & kOptInGroup); ++j) {
        const OptionItem& item = items_[j];
        // This box is off, so it is enabled itself while the item behind it is left as it is: j
        // goes up here and again in the loop header.
        if (enabled && Within(TypeOf(item), kOptDiffersByte) && (item.type & kOptGroupFollows) &&
            Load(item) == item.mask) {
            controls_.Enable(item.controlId, true);
            ++j;
            continue;
        }
        if (item.type & kOptAlwaysDisabled) {
            controls_.Enable(item.controlId, false);
            continue;
        }
        controls_.Enable(item.controlId, enabled);
        // An unticked inner box stops the walk, so that the items it governs are not enabled by
        // the outer one. With the outer box off there is no stop, and the rest of the group is
        // disabled too.
        if ((item.type & kOptEnablesGroup) && enabled && !controls_.Checked(item.controlId)) break;
    }
}

void OptionTable::Command(uint16_t id, uint16_t notification) {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const OptionItem& item = items_[i];
        if (item.controlId != id) continue;
        const uint16_t type = TypeOf(item);
        const uint32_t itemAndControl = static_cast<uint32_t>(i) << 16 | id;
        if (type == kOptCallbackClick && notification == 0 && item.callback) {
            // The edits are stored first so that the callback sees the typed values; if WriteBack
            // fails, the callback is not run. A result of 0 asks for a refill.
            if (WriteBack(false) && item.callback(controls_, itemAndControl, kOptClicked, item.mask) == 0) Fill();
        } else if (type == kOptCallbackSelect && notification == 1 && item.callback) {
            if (item.callback(controls_, itemAndControl, kOptClicked, item.mask) == 0) Fill();
        } else if (Within(type, kOptDiffersByte) && notification == 0) {
            // Stored at once because UpdateGroup tests this variable, not the tick, to decide on
            // the item behind the box.
            Store(item, controls_.Checked(id) ? 0 : item.mask);
        }
        if (item.type & (kOptEnablesGroup | kOptEnablesGroupInverted)) UpdateGroup(i);
        return;
    }
}
