// The default project: the layout of a fresh set-up (the frame at its
// default rectangle, the bars at the top, the status bar shown, the default
// tool-bar buttons, every window visible) and the project file made of it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/core/window_layout.h"

// The tool-bar layout that the customisation's Reset restores.
inline constexpr std::array<int16_t, 16> kDefaultToolButtons = {406, 407, -1,  411, 413, 414, 415, 416,
                                                                -1,  422, 423, -1,  419, -1,  420, -2};
// The frame's default rectangle.
inline constexpr LayoutRect kDefaultFrameRect = {0, 50, 1000, 750};

LayoutTable AppDefaultLayout();
// The whole default project file (code page 932, CR LF, Ctrl-Z), with
// `options` as its %OPT text when not empty.
std::string AppDefaultProjectText(std::string_view options);
