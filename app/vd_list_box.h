// The program's list box: the control letters of the debugger's diamond move
// the selection (Ctrl+C page down, Ctrl+E up, Ctrl+R page up, Ctrl+X down),
// and a page is the number of whole items the list shows, the selection
// stopping at the first and the last item.
#pragma once

#include <QListWidget>

class VDListBox : public QListWidget {
public:
    explicit VDListBox(QWidget* parent = nullptr);

    // Whole items that the visible part of the list holds (at least one).
    int ItemsPerPage() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void MoveSelection(int delta);
};
