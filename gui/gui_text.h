// Text at the window boundary: the engine's code page 932 bytes become the
// widgets' strings here and nowhere else, and the string table's entries are
// read by number.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

QString GuiFromCp932(std::string_view cp932);
// Characters code page 932 cannot hold become '?'.
std::string GuiToCp932(const QString& text);
// String-table entry `id` in code page 932; empty when the table has none.
std::string GuiLoadString(uint16_t id);
QString GuiString(uint16_t id);
// A command's hint (string `command`): its first line, the status bar's text
// while the item or button is under the mouse, and its second, the tool tip.
QString GuiHintStatusText(uint16_t command);
QString GuiHintTip(uint16_t command);
