// The layout table: one settings record per child window kind, the frame and
// the MDI client (placement, colours, font), the bars and the few view
// options that the project file keeps beside them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The number of a child window; the table adds the frame and the MDI client.
enum WindowKind : uint16_t {
    kKindWatch = 0,
    kKindMemory = 1,
    kKindRegister = 2,
    kKindStack = 3,
    kKindLocal = 4,
    kKindBacktrace = 5,
    kKindBreak = 6,
    kKindMemo = 7,
    kKindHistory = 8,
    kKindInspect = 9,
    kKindIo = 10,
    kKindCommand = 11,
    kKindCode = 12,
    kKindCode1 = 13,
    kKindFrame = 14,
    kKindClient = 15,
};
inline constexpr int kChildKinds = 14;   // 0 to 13
inline constexpr int kLayoutKinds = 16;  // with the frame and the client
inline constexpr int kTopZOrder = 13;

// Edges in pixels: the MDI client's coordinates (the frame's record: the
// screen's; the client's record: its reference area).
struct LayoutRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool operator==(const LayoutRect&) const = default;
};

enum LayoutShow : uint8_t {
    kShowNormal = 0,
    kShowMinimised = 1,
    kShowMaximised = 2,
    kShowApplyRecorded = 4,  // transient: move to the recorded rectangle at the next placement
};
enum PlaceMode : uint8_t {
    kPlaceActual = 0,    // the window's rectangle is recorded
    kPlaceScaled = 1,    // recorded in re-size mode: the scaled value stays
    kPlaceKeepSize = 2,  // the position is taken, the recorded size kept
};

inline constexpr std::size_t kFaceNameBytes = 32;  // NUL-terminated, at most 31 bytes

struct WindowLayout {
    LayoutRect rect;
    uint8_t show = kShowNormal;
    uint8_t zOrder = 0;  // 1 bottom to 13 top; 0 not set
    uint8_t placeMode = kPlaceActual;
    // 0x00BBGGRR. The frame's record keeps its normal left and right edges in
    // the first two while it is maximised.
    uint32_t backColour = 0, textColour = 0, markColour = 0;
    int32_t fontHeight = 0, fontWidth = 0, fontWeight = 0;
    uint8_t italic = 0, outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0, charSet = 0;
    std::array<char, kFaceNameBytes> faceName{};  // code page 932
    bool operator==(const WindowLayout&) const = default;
};

// Bits of BarFlags.
enum BarFlag : uint8_t {
    kToolBarShown = 1,
    kToolBarAtLeft = 2,
    kWindowBarShown = 4,
    kWindowBarAtLeft = 8,
};

inline constexpr int16_t kToolSeparator = -1;
inline constexpr int16_t kToolEnd = -2;
inline constexpr std::size_t kToolButtonsMax = 63;  // ids; the list holds its end mark behind them

// The seven values of the "OptWin Status" line, in their order.
struct OptWinStatus {
    uint16_t registerViewBits = 0;
    uint16_t backtraceViewBits = 0;
    uint16_t stackViewBits = 0;
    uint16_t localViewBits = 0;
    uint16_t decimalRadixFlag = 0;
    uint16_t ioViewSettings = 0;
    uint16_t ioSplitterPosition = 0;
    bool operator==(const OptWinStatus&) const = default;
};

struct LayoutTable {
    std::array<WindowLayout, kLayoutKinds> windows{};
    uint8_t barFlags = 0;
    uint8_t statusBarFlag = 0;  // 1: the status bar is shown
    uint16_t resizeMode = 0;    // 1: re-size mode on
    uint16_t pressHintsFlag = 0;
    OptWinStatus optWin;
    std::array<int16_t, kToolButtonsMax + 1> toolBarButtons{kToolEnd};

    WindowLayout& operator[](int kind) { return windows[static_cast<std::size_t>(kind)]; }
    const WindowLayout& operator[](int kind) const { return windows[static_cast<std::size_t>(kind)]; }
};

// The table the frame and its windows share.
// Written by the project file's reader and the frame, its bars, dialogs and windows as the user moves them.
extern LayoutTable g_layout;

// The project file's key of a kind (0 to 15).
std::string_view LayoutKey(int kind);
// The face name as text (up to its NUL), and the setter that cuts it to 31
// bytes at a character boundary.
std::string_view LayoutFaceName(const WindowLayout& record);
void LayoutSetFaceName(WindowLayout& record, std::string_view cp932);
