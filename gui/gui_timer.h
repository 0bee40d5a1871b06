// Timers by id on a window, as the debugger's windows use them: started with
// a period, stopped, asked whether they run; and work run once the event loop
// is idle again (a zero timer).
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class GuiTimer : public QObject {
public:
    GuiTimer(QObject* owner, std::function<void()> tick);
    void Start(int periodMs);
    void Stop();
    bool Running() const { return timer_.isActive(); }

private:
    QTimer timer_;
};

// Runs `work` from the event loop once the current event has been handled.
void GuiRunSoon(QObject* owner, std::function<void()> work);
