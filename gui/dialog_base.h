// Dialogs from templates by resource number (resources/dialogs.txt), their
// controls reached by id (the test probe knows the dialog on show as
// "dialog" and its controls as "dialog.ID"). Enter presses the default button, Esc ends the
// dialog with its cancel id, and the Help key (or a button with id 9) runs
// the dialog's help. A dialog's modal loop runs on the window side's stack
// only.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QComboBox;

// The longest text a dialog's combo box or edit takes.
inline constexpr int kDialogTextLimit = 30;
inline constexpr std::size_t kHistoryEntries = 30;

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdHelp = 9;

class DialogBase : public QDialog {
public:
    DialogBase(QWidget* parent, uint16_t resource);

    uint16_t Resource() const { return resource_; }
    QWidget* Control(int id) const;
    // Puts `replacement` (a control of the caller's own class) in the place of
    // control `id`, which it replaces and deletes.
    void ReplaceControl(int id, QWidget* replacement);
    // Texts in code page 932.
    void SetItemText(int id, const std::string& text);
    std::string ItemText(int id) const;
    // Check boxes and radio buttons.
    bool IsChecked(int id) const;
    void SetChecked(int id, bool checked);
    void EnableItem(int id, bool enabled);
    void SetCancelId(int id) { cancelId_ = id; }
    void SetHelp(std::function<void()> help) { help_ = std::move(help); }
    // Runs the dialog modally (the test probe's window "dialog"; its request
    // "active" names the window that has the keyboard); the id of the button
    // that ended it.
    int Run();
    // Ends the dialog with `id`.
    void EndDialog(int id);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // A button was pressed: OK and Cancel end the dialog by default.
    virtual void ButtonPressed(int id);

private:
    uint16_t resource_;
    std::map<int, QWidget*> controls_;
    int cancelId_ = kIdCancel;
    int result_ = kIdCancel;
    std::function<void()> help_;
};

// Places a dialog, size unchanged, with its centre on the centre of the frame
// (the parent's main window), wholly on the screen.
void GuiCenterOverFrame(QWidget* dialog);
// Keeps a combo box's text (cut to 29 bytes of code page 932) at the front of
// its history, newest first, each text once and at most 30 of them, and
// offers the history again with that text.
inline constexpr std::size_t kComboTextBytes = 29;
inline constexpr std::size_t kComboHistoryEntries = 30;
void GuiRememberComboText(QComboBox* combo, std::vector<std::string>& history);
