// The module chooser (dialog 105): the loaded source modules by file name in
// the engine's sorted order; the answer is the list position chosen, or
// 0xFFFF when none was.
#pragma once

#include <QWidget>
#include <cstdint>

inline constexpr uint16_t kModuleNoChoice = 0xFFFF;

// `selected` is the list position shown selected at first.
uint16_t GuiModuleDialog(QWidget* parent, uint16_t selected);
