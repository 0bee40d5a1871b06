// Message boxes with the window system's flag values: buttons, icon, default
// button and modality in one word, answers as the window system's ids. The
// button texts come from the string table. Every box is logged; tests (and the
// test probe) answer boxes before they appear.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

enum GuiBoxFlags : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNO = 0x4,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,
    MB_TASKMODAL = 0x2000,
};
inline constexpr unsigned kBoxButtonMask = 0xF;
inline constexpr unsigned kBoxIconMask = 0xF0;

enum GuiBoxAnswer : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// String-table entries of the button texts.
enum GuiButtonString : uint16_t {
    kStringButtonOk = 2380,
    kStringButtonCancel = 2381,
    kStringButtonYes = 2382,
    kStringButtonNo = 2383,
};

struct GuiBoxRecord {
    std::string caption, text;  // code page 932
    unsigned flags = 0;
    int answer = 0;
};

// Shows a box over `parent` (text and caption in code page 932) and returns
// the answer. Called while the engine runs, the box is shown on the window
// side's stack. A queued or scripted answer is taken without showing it.
int GuiMessageBox(QWidget* parent, const std::string& text, const std::string& caption, unsigned flags);

// Answers for the next boxes, in order (the test probe's "answer").
void GuiQueueBoxAnswer(int answer);
// Asked before each box without a queued answer; an answer skips the box.
using GuiBoxAnswerer = std::function<std::optional<int>(const GuiBoxRecord& box)>;
void GuiSetBoxAnswerer(GuiBoxAnswerer answerer);
const std::vector<GuiBoxRecord>& GuiBoxLog();
