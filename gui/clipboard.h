// The clipboard in the engine's terms: code page 932 text with CR LF line
// ends. On the desktop it holds UTF-8 text with LF line ends.
#pragma once

#include <string>
#include <string_view>

void GuiSetClipboardText(std::string_view cp932);
std::string GuiClipboardText();
