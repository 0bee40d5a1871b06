/*
 * Text passes between code page 932 and QString by way of UTF-8, and a command's two hint texts
 * are cut from one string-table entry at its '\n'.
 */
#include "gui/gui_text.h"

#include "platform/cp932.h"
#include "resources/string_table.h"

QString GuiFromCp932(std::string_view cp932) { return QString::fromStdString(Cp932ToUtf8(cp932)); }

std::string GuiToCp932(const QString& text) { return Utf8ToCp932(text.toStdString()); }

std::string GuiLoadString(uint16_t id) { return std::string(StringTableEntry(id)); }

QString GuiString(uint16_t id) { return GuiFromCp932(StringTableEntry(id)); }

QString GuiHintStatusText(uint16_t command) { return GuiString(command).section('\n', 0, 0); }

// Empty for an entry without '\n'.
QString GuiHintTip(uint16_t command) { return GuiString(command).section('\n', 1, 1); }
