/*
 * Puts one event filter, a child of the bar, on the tool buttons that the bar holds at the time of
 * the call. The filter reads g_hintMode at each event, so a change of mode takes effect without
 * installing again.
 */
#include "app/bar_hints.h"

#include <QEvent>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include "app/shell_globals.h"

namespace {

class BarHintFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* button = qobject_cast<QToolButton*>(watched);
        if (button == nullptr) return false;
        // True swallows the event, so Qt shows no hover tip; presses and releases pass on, or the
        // button would stop working.
        switch (event->type()) {
            // The hover tip only on entering.
            case QEvent::ToolTip: return g_hintMode != kHintsOnEntering;
            case QEvent::MouseButtonPress:
                if (g_hintMode == kHintsWhilePressed)
                    QToolTip::showText(button->mapToGlobal(QPoint(0, button->height())), button->toolTip(), button);
                return false;
            case QEvent::MouseButtonRelease:
                if (g_hintMode == kHintsWhilePressed) QToolTip::hideText();
                return false;
            default: return false;
        }
    }
};

}  // namespace

void GuiInstallBarHints(QToolBar* bar) {
    auto* filter = new BarHintFilter(bar);
    for (QToolButton* button : bar->findChildren<QToolButton*>()) button->installEventFilter(filter);
}
