// The about box (dialog 100): product name, version and legal notice.
#pragma once

class QWidget;

void RunAboutDialog(QWidget* parent);
