// Option tables: a table of items binds the controls of a dialog to engine
// variables. Filling formats each variable into its control, writing back
// parses the controls into the variables, and items of the callback types
// run a routine of their own. The dialog's widgets stand behind
// OptionControls, so the tables run without a display.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Item types (the low 7 bits of OptionItem::type). Of each group of three
// the first is a byte, the second a halfword, the third a word.
enum OptionType : uint16_t {
    kOptMaskedByte = 1,    // 1 to 3: hexadecimal with X digits, or "@" and binary
    kOptMasked64 = 4,      // high word then low word, 8 digits each
    kOptHexByte = 5,       // 5 to 7: hexadecimal
    kOptHex64 = 8,         // "%08X%08X", the high word at `companion`
    kOptDecimalByte = 9,   // 9 to 11: decimal
    kOptDouble = 12,       // a double
    kOptBitsByte = 13,     // 13 to 15: a check box for the bits of the mask
    kOptEqualsByte = 16,   // 16 to 18: a check box or radio for the value mask
    kOptChoiceByte = 19,   // 19 to 21: one choice of a combo box's list
    kOptDiffersByte = 22,  // 22 to 24: checked while the variable is not mask
    kOptHexWord8 = 25,     // a word as "%08X"
    kOptCallback = 101,    // written back through the callback
    kOptCallbackClick = 102,
    kOptCallbackSelect = 103,
    kOptStatic = 127,  // `value` is the text shown
};

// Bits of OptionItem::type above the item type.
inline constexpr uint16_t kOptTypeMask = 0x7F;
inline constexpr uint16_t kOptEnablesGroup = 0x100;          // a check box enabling the items of its group
inline constexpr uint16_t kOptEnablesGroupInverted = 0x200;  // the same, enabled while unchecked
inline constexpr uint16_t kOptInGroup = 0x400;               // the item belongs to the group before it
inline constexpr uint16_t kOptGroupFollows = 0x1000;         // types 22 to 24: the group's enabling follows the item
inline constexpr uint16_t kOptAlwaysDisabled = 0x8000;

// The option dialog's buttons.
enum OptionButton : uint16_t { kOptHelp = 9, kOptOk = 10, kOptCancel = 11 };

// A callback's modes.
enum OptionMode : uint16_t { kOptFill = 0, kOptClicked = 1, kOptWrite = 2 };
// Mode 0: a result of 256 updates the group's enabling, 0 refills every item.
inline constexpr uint16_t kOptUpdateGroup = 256;

// The dialog's controls by id. Texts are code page 932.
class OptionControls {
public:
    virtual ~OptionControls() = default;
    virtual std::string Text(uint16_t id) = 0;
    virtual void SetText(uint16_t id, const std::string& text) = 0;
    virtual bool Checked(uint16_t id) = 0;
    virtual void SetChecked(uint16_t id, bool checked) = 0;
    // A combo box's list.
    virtual void AddChoice(uint16_t id, const std::string& text) = 0;
    virtual void SelectChoice(uint16_t id, const std::string& text) = 0;
    virtual std::string SelectedChoice(uint16_t id) = 0;
    virtual void Enable(uint16_t id, bool enabled) = 0;
};

// (dialog, item index << 16 | control id, mode, mask) -> result.
using OptionCallback = uint16_t (*)(OptionControls& dialog, uint32_t itemAndControl, uint16_t mode, uint32_t mask);

struct OptionItem {
    const char* keyword = nullptr;  // the command-line word of the item
    uint16_t controlId = 0;         // 0 for none
    const char* text = nullptr;     // the prefix of a number, a choice's text
    uint16_t type = 0;
    void* value = nullptr;  // the variable (the text shown for kOptStatic)
    uint32_t mask = 0;      // care mask, bits, value, width or argument, by type
    // The care mask's variable (types 1 to 3, {high, low} for type 4), or the
    // high word (type 8); the callback of types 101 to 103.
    void* companion = nullptr;
    OptionCallback callback = nullptr;
};

// The dialog procedure's part that needs no window.
class OptionTable {
public:
    OptionTable(OptionControls& controls, std::span<OptionItem> items) : controls_(controls), items_(items) {}
    // Formats every item into its control.
    void Fill();
    // Writes every item back (by OK: `byOk`); false keeps the dialog open,
    // with the engine's message on the status bar when a value did not parse.
    bool WriteBack(bool byOk);
    // Control `id` was clicked (notification 0) or its selection changed (1).
    void Command(uint16_t id, uint16_t notification);

private:
    void FillItem(std::size_t i);
    std::size_t WriteItem(std::size_t i, bool byOk, bool& refused);
    void UpdateGroup(std::size_t box);
    bool ParseEdit(const OptionItem& item);

    OptionControls& controls_;
    std::span<OptionItem> items_;  // the caller's item table, which outlives the dialog that holds this
    bool choicesAdded_ = false;
};
