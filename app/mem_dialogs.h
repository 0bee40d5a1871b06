// The memory window's dialogs: the address and columns (dialog 103) and the
// data written cell after cell (dialog 104), over the window's own address
// and data histories.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QWidget;

struct MemDialogHistories {
    std::vector<std::string> address;
    std::vector<std::string> data;
};

// `go` (address, columns) goes there; true closes the dialog. Texts are
// code page 932; the columns edit starts with `columns`.
using MemGoTo = std::function<bool(const std::string& address, const std::string& columns)>;
bool GuiMemAdrDialog(QWidget* parent, MemDialogHistories& histories, int32_t columns, const MemGoTo& go);

// `write` (address, data, next address, next data) writes the data; true
// puts the next cell's texts into the boxes. The dialog stays open for the
// next cell until Cancel.
using MemWrite = std::function<bool(const std::string& address, const std::string& data, std::string& nextAddress,
                                    std::string& nextData)>;
void GuiMemEnterDialog(QWidget* parent, MemDialogHistories& histories, const std::string& address,
                       const std::string& data, const MemWrite& write);
