#include "gui/gui_timer.h"

// The owner is the Qt parent, so deleting it also deletes this timer and ends the ticks.
GuiTimer::GuiTimer(QObject* owner, std::function<void()> tick) : QObject(owner) {
    QObject::connect(&timer_, &QTimer::timeout, this, std::move(tick));
}

void GuiTimer::Start(int periodMs) { timer_.start(periodMs); }

void GuiTimer::Stop() { timer_.stop(); }

void GuiRunSoon(QObject* owner, std::function<void()> work) { QTimer::singleShot(0, owner, std::move(work)); }
