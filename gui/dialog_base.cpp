/*
 * Builds fixed-size dialogs from a text resource and runs them modally. The constructor makes a
 * widget for each control line of a known kind and files it by id; the text and state calls look
 * the widget up there and pass over an id that is missing. Clicks and keys end the dialog through
 * EndDialog, which stores the id that Run returns once the modal loop is over. Two free functions
 * place a dialog over its frame and keep a combo box's history.
 */
#include "gui/dialog_base.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextStream>
#include <algorithm>

#include "engine/coroutine.h"
#include "engine/coroutine_link.h"
#include "gui/gui_text.h"
#include "gui/icons.h"
#include "gui/test_probe.h"
#include "platform/cp932.h"

namespace {

struct ControlLine {
    QString kind;
    int id = 0;
    QRect rect;
    QString text;
};

struct Template {
    QSize size;
    QString caption;
    std::vector<ControlLine> controls;
};

// A line is split at single spaces, so a doubled space would shift its fields. "BUTTON 5 10 20 60
// 14 Find next" gives id 5, a 60 by 14 rectangle at (10, 20) and, from the seventh field on, the
// text "Find next". Control lines outside a DIALOG block or with fewer than six fields are
// skipped.
std::map<uint16_t, Template> ReadTemplates() {
    std::map<uint16_t, Template> templates;
    QFile file(":/resources/dialogs.txt");
    if (!file.open(QIODevice::ReadOnly)) return templates;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    Template* open = nullptr;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QStringList w = line.split(' ');
        if (w[0] == "DIALOG" && w.size() >= 4) {
            // The pointer stays good while more templates are added, since map entries do not
            // move. A number that comes twice gets the later size and caption, and the controls of
            // both.
            open = &templates[static_cast<uint16_t>(w[1].toUInt())];
            open->size = QSize(w[2].toInt(), w[3].toInt());
            open->caption = line.section(' ', 4);
        } else if (w[0] == "END") {
            open = nullptr;
        } else if (open && w.size() >= 6) {
            open->controls.push_back({w[0], w[1].toInt(), QRect(w[2].toInt(), w[3].toInt(), w[4].toInt(), w[5].toInt()),
                                      line.section(' ', 6)});
        }
    }
    return templates;
}

const Template* FindTemplate(uint16_t resource) {
    // Read once, at the first dialog, and constant from then on, so the pointers handed out stay
    // valid. If the resource cannot be opened the map is empty and no template is found.
    static const std::map<uint16_t, Template> templates = ReadTemplates();
    const auto t = templates.find(resource);
    return t == templates.end() ? nullptr : &t->second;
}

}  // namespace

DialogBase::DialogBase(QWidget* parent, uint16_t resource) : QDialog(parent), resource_(resource) {
    // The test probe finds the dialog on show by its resource.
    GuiProbeRegisterWindow(QString("dialog.%1").arg(resource), this);
    const Template* t = FindTemplate(resource);
    if (t == nullptr) return;
    setWindowTitle(t->caption);
    setFixedSize(t->size);
    // A label's mnemonic leads to the control after it, as in the templates.
    QLabel* leading = nullptr;
    for (const ControlLine& c : t->controls) {
        QWidget* w = nullptr;
        if (c.kind == "STATIC") {
            auto* label = new QLabel(c.text, this);
            label->setWordWrap(true);
            w = label;
        } else if (c.kind == "ICON") {
            auto* label = new QLabel(this);
            label->setPixmap(GuiIcon(static_cast<uint16_t>(c.id)).pixmap(c.rect.size()));
            w = label;
        } else if (c.kind == "EDIT") {
            w = new QLineEdit(this);
        } else if (c.kind == "COMBO") {
            auto* combo = new QComboBox(this);
            combo->setEditable(true);
            w = combo;
        } else if (c.kind == "HSCROLL") {
            w = new QScrollBar(Qt::Horizontal, this);
        } else if (c.kind == "CHECK") {
            w = new QCheckBox(c.text, this);
        } else if (c.kind == "RADIO") {
            w = new QRadioButton(c.text, this);
        } else if (c.kind == "GROUP") {
            w = new QGroupBox(c.text, this);
        } else if (c.kind == "PROGRESS") {
            auto* bar = new QProgressBar(this);
            bar->setTextVisible(false);
            w = bar;
        } else if (c.kind == "BUTTON" || c.kind == "DEFBUTTON") {
            auto* button = new QPushButton(c.text, this);
            // An auto-default button would become the default by taking the focus; keyPressEvent
            // relies on the default staying the template's DEFBUTTON.
            button->setAutoDefault(false);
            button->setDefault(c.kind == "DEFBUTTON");
            const int id = c.id;
            // The call is virtual, so a derived class's ButtonPressed gets the click.
            QObject::connect(button, &QPushButton::clicked, this, [this, id] { ButtonPressed(id); });
            w = button;
        }
        // An unknown kind makes no widget, and a label waiting for its control goes on waiting.
        if (w == nullptr) continue;
        // (A STATIC without text stands for a control of the dialog's own.)
        if (auto* label = dynamic_cast<QLabel*>(w); label && !c.text.isEmpty()) {
            // A label with text but no mnemonic also cancels one still waiting. "&Find:" followed
            // by an EDIT makes Alt+F go to that edit.
            leading = c.text.contains('&') ? label : nullptr;
        } else if (leading) {
            leading->setBuddy(w);
            leading = nullptr;
        }
        w->setGeometry(c.rect);
        // Controls with a negative id are shown but cannot be reached by id. When an id comes
        // twice, the later control takes the entry.
        if (c.kind != "ICON" && c.id >= 0) controls_[c.id] = w;
    }
    GuiProbeRegisterWindow("dialog", this);
    for (const auto& [id, w] : controls_) GuiProbeRegisterWindow(QString("dialog.%1").arg(id), w);
}

QWidget* DialogBase::Control(int id) const {
    const auto c = controls_.find(id);
    return c == controls_.end() ? nullptr : c->second;
}

// Place, tab order and label buddies are read from the old control, so it is deleted last;
// pointers got earlier from Control(id) are dead afterwards. A replaced button takes its click
// connection with it, so the replacement has to make its own. For an id not in use the replacement
// is only added, without a geometry.
void DialogBase::ReplaceControl(int id, QWidget* replacement) {
    QWidget* old = Control(id);
    replacement->setParent(this);
    if (old) {
        replacement->setGeometry(old->geometry());
        // The tab order keeps the template's: the replacement stands where the old control stood.
        QWidget::setTabOrder(old, replacement);
        for (QLabel* label : findChildren<QLabel*>())
            if (label->buddy() == old) label->setBuddy(replacement);
        delete old;
    }
    controls_[id] = replacement;
    GuiProbeRegisterWindow(QString("dialog.%1").arg(id), replacement);
}

// The casts pick the kind of control; they give null for a missing one. Group boxes, scroll bars
// and progress bars match none of them and are left alone.
void DialogBase::SetItemText(int id, const std::string& text) {
    QWidget* w = Control(id);
    const QString shown = GuiFromCp932(text);
    if (auto* label = dynamic_cast<QLabel*>(w)) label->setText(shown);
    if (auto* edit = dynamic_cast<QLineEdit*>(w)) edit->setText(shown);
    if (auto* combo = dynamic_cast<QComboBox*>(w)) combo->setEditText(shown);
    if (auto* button = dynamic_cast<QAbstractButton*>(w)) button->setText(shown);
}

std::string DialogBase::ItemText(int id) const {
    QWidget* w = Control(id);
    if (auto* label = dynamic_cast<QLabel*>(w)) return GuiToCp932(label->text());
    if (auto* edit = dynamic_cast<QLineEdit*>(w)) return GuiToCp932(edit->text());
    if (auto* combo = dynamic_cast<QComboBox*>(w)) return GuiToCp932(combo->currentText());
    if (auto* button = dynamic_cast<QAbstractButton*>(w)) return GuiToCp932(button->text());
    return {};
}

bool DialogBase::IsChecked(int id) const {
    const auto* button = dynamic_cast<QAbstractButton*>(Control(id));
    return button && button->isChecked();
}

void DialogBase::SetChecked(int id, bool checked) {
    if (auto* button = dynamic_cast<QAbstractButton*>(Control(id))) button->setChecked(checked);
}

void DialogBase::EnableItem(int id, bool enabled) {
    if (QWidget* w = Control(id)) w->setEnabled(enabled);
}

int DialogBase::Run() {
    // Closing the window by its frame does not pass through EndDialog, so the cancel id is the
    // answer until a button gives another. This also clears the answer of an earlier run.
    result_ = cancelId_;
    GuiProbeRegisterWindow("dialog", this);
    GuiProbeAdd("active", [](const QStringList&) {
        const QWidget* w = QApplication::activeWindow();
        return QStringList{w ? w->windowTitle() : QString()};
    });
    // A modal loop never runs on the engine's stack.
    if (EngIsActive())
        EngCallOnGuiStack([this] { exec(); });
    else
        exec();
    return result_;
}

void DialogBase::EndDialog(int id) {
    result_ = id;
    // The id is stored before done() ends the loop. Any id but OK counts as rejected to Qt, so
    // callers tell buttons apart by Run's result.
    done(id == kIdOk ? QDialog::Accepted : QDialog::Rejected);
}

void DialogBase::ButtonPressed(int id) {
    // Help leaves the dialog open, and does nothing if no help was set.
    if (id == kIdHelp) {
        if (help_) help_();
        return;
    }
    EndDialog(id);
}

void DialogBase::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        // Goes straight to EndDialog, so an override of ButtonPressed does not see Esc.
        case Qt::Key_Escape: EndDialog(cancelId_); return;
        case Qt::Key_F1: ButtonPressed(kIdHelp); return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            for (const auto& [id, w] : controls_)
                if (auto* button = dynamic_cast<QPushButton*>(w); button && button->isDefault()) {
                    ButtonPressed(id);
                    return;
                }
            // Without a default button Enter does nothing; it is not passed on to QDialog.
            return;
        default: QDialog::keyPressEvent(event);
    }
}

void GuiCenterOverFrame(QWidget* dialog) {
    QWidget* frame = dialog->parentWidget() ? dialog->parentWidget()->window() : QApplication::activeWindow();
    if (frame == nullptr) return;
    const QRect f = frame->frameGeometry();
    // A frame at x = 100, 800 wide, puts a dialog 300 wide at 100 + 250 = 350.
    int left = std::max(f.x() + (f.width() - dialog->width()) / 2, 0);
    int top = std::max(f.y() + (f.height() - dialog->height()) / 2, 0);
    if (const QScreen* screen = frame->screen()) {
        const QRect s = screen->geometry();
        // Keeps the right edge on the screen: on one 1920 wide starting at 0, that dialog's left
        // is at most 1620.
        left = std::min(left, s.x() + s.width() - dialog->width());
        top = std::min(top, s.y() + s.height() - dialog->height());
    }
    dialog->move(left, top);
}

void GuiRememberComboText(QComboBox* combo, std::vector<std::string>& history) {
    std::string text = GuiToCp932(combo->currentText());
    // Cut before the search, so that a long text matches the entry kept for it earlier.
    text.resize(Cp932CutLength(text, kComboTextBytes));
    // An empty text is nothing to offer again.
    if (!text.empty()) {
        // Taking out the old copy first means a text used again pushes nothing out: 30 entries
        // become 29, then 30 again. A new text makes the loop drop the oldest entry instead.
        history.erase(std::remove(history.begin(), history.end(), text), history.end());
        while (history.size() >= kComboHistoryEntries) history.pop_back();
        history.insert(history.begin(), text);
    }
    combo->clear();
    for (const std::string& h : history) combo->addItem(GuiFromCp932(h));
    // Refilling the list changes the edit line, so the text is put back last, even when it is
    // empty.
    combo->setEditText(GuiFromCp932(text));
}
