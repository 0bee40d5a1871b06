// The inspect window's dialogs: the element range (dialog 101) and the new
// value of a row (dialog 102), over the shared range and value histories.
#pragma once

#include <functional>
#include <string>

class QWidget;

// `accept` takes the text (code page 932); true closes the dialog.
using InsAccept = std::function<bool(const std::string& text)>;
// Starts with `range` ("first,last").
bool GuiInsRngDialog(QWidget* parent, const std::string& range, const InsAccept& setRange);
// Starts empty.
bool GuiInsChgDialog(QWidget* parent, const InsAccept& change);
