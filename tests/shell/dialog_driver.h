// Drives a modal dialog from inside its loop: the steps run once it is open.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "gui/dialog_base.h"

inline DialogBase* OpenDialog() { return dynamic_cast<DialogBase*>(QApplication::activeModalWidget()); }

inline void WhenOpen(std::function<void(DialogBase&)> act) {
    QTimer::singleShot(0, [act] {
        DialogBase* dialog = OpenDialog();
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
    });
}

inline void Press(DialogBase& dialog, int id) {
    auto* button = dynamic_cast<QPushButton*>(dialog.Control(id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}
