/*
 * Gives each box an answer, from the queue, from the answerer or from a modal dialog, and keeps a
 * log of them all. GuiMessageBox tries the three in that order and calls ShowBox only if the first
 * two leave the answer at 0. The queue, the answerer and the log are shared by the whole program.
 */
#include "gui/message_box.h"

#include <QMessageBox>
#include <QPushButton>
#include <deque>

#include "engine/coroutine.h"
#include "engine/coroutine_link.h"
#include "gui/gui_text.h"
#include "gui/test_probe.h"

namespace {

std::deque<int> g_queuedAnswers;
GuiBoxAnswerer g_answerer;
std::vector<GuiBoxRecord> g_boxLog;

QMessageBox::Icon IconOf(unsigned flags) {
    switch (flags & kBoxIconMask) {
        case MB_ICONSTOP: return QMessageBox::Critical;
        case MB_ICONQUESTION: return QMessageBox::Question;
        case MB_ICONEXCLAMATION: return QMessageBox::Warning;
        case MB_ICONINFORMATION: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

// Builds the dialog from the flag word, runs it modally and maps the clicked button back to its
// answer id.
int ShowBox(QWidget* parent, const GuiBoxRecord& box) {
    QMessageBox dialog(IconOf(box.flags), GuiFromCp932(box.caption), GuiFromCp932(box.text), QMessageBox::NoButton,
                       parent);
    // The button's string-table entry, the id it answers with, and its role in Qt's layout.
    struct Button {
        uint16_t string;
        int answer;
        QMessageBox::ButtonRole role;
    };
    std::vector<Button> buttons;
    switch (box.flags & kBoxButtonMask) {
        case MB_OKCANCEL:
            buttons = {{kStringButtonOk, IDOK, QMessageBox::AcceptRole},
                       {kStringButtonCancel, IDCANCEL, QMessageBox::RejectRole}};
            break;
        case MB_YESNO:
            buttons = {{kStringButtonYes, IDYES, QMessageBox::YesRole}, {kStringButtonNo, IDNO, QMessageBox::NoRole}};
            break;
        default: buttons = {{kStringButtonOk, IDOK, QMessageBox::AcceptRole}}; break;
    }
    std::vector<std::pair<QAbstractButton*, int>> answers;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        QPushButton* b = dialog.addButton(GuiString(buttons[i].string), buttons[i].role);
        answers.emplace_back(b, buttons[i].answer);
        // MB_DEFBUTTON2 makes index 1 the default, so MB_YESNO with it starts on No.
        if (i == ((box.flags & MB_DEFBUTTON2) ? 1u : 0u)) dialog.setDefaultButton(b);
    }
    // Esc gives the last button's answer (Cancel or No), or OK for a box of one.
    dialog.setEscapeButton(answers.back().first);
    dialog.setWindowModality(Qt::ApplicationModal);
    // Registered before exec(), which blocks, so that the probe can find the box and its buttons
    // while it is up; a Yes/No box has "box.6" and "box.7".
    GuiProbeRegisterWindow("box", &dialog);
    for (const auto& [button, answer] : answers)
        GuiProbeRegisterWindow(QString("box.%1").arg(answer), static_cast<QWidget*>(button));
    dialog.exec();
    for (const auto& [button, answer] : answers)
        if (dialog.clickedButton() == button) return answer;
    // Reached when the dialog ended without one of its buttons; it counts as Esc.
    return answers.back().second;
}

}  // namespace

int GuiMessageBox(QWidget* parent, const std::string& text, const std::string& caption, unsigned flags) {
    const GuiBoxRecord box{caption, text, flags, 0};
    int answer = 0;
    // A queued answer is used up by one box, and the answerer is not asked about that box.
    if (!g_queuedAnswers.empty()) {
        answer = g_queuedAnswers.front();
        g_queuedAnswers.pop_front();
    } else if (std::optional<int> scripted = g_answerer ? g_answerer(box) : std::nullopt) {
        answer = *scripted;
    }
    // A box on show is in the log with answer 0 until it is answered.
    const std::size_t entry = g_boxLog.size();
    // The index is kept instead of a reference, since another box opened during the modal loop may
    // grow the log and move its records.
    g_boxLog.push_back(box);
    if (answer == 0) {
        // A modal loop never runs on the engine's stack.
        if (EngIsActive())
            EngCallOnGuiStack([&] { answer = ShowBox(parent, box); });
        else
            answer = ShowBox(parent, box);
    }
    g_boxLog[entry].answer = answer;
    return answer;
}

void GuiQueueBoxAnswer(int answer) { g_queuedAnswers.push_back(answer); }

void GuiSetBoxAnswerer(GuiBoxAnswerer answerer) { g_answerer = std::move(answerer); }

const std::vector<GuiBoxRecord>& GuiBoxLog() { return g_boxLog; }
