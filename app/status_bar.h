// The status bar: the message gadget, where the timer writes status messages
// (highlight 1 white on red, 2 blue on yellow) and function-key hints
// (highlight 0, the bar's own colours), and the PC gadget (black on white),
// both in the system's fixed font. While a menu or button hint is shown the
// bar paints that hint alone.
#pragma once

#include <QLabel>
#include <QStatusBar>
#include <cstdint>
#include <string_view>

// A gadget's text, clipped and opaque in its colours.
class TVDText : public QLabel {
public:
    explicit TVDText(bool pcGadget);
    void SetHighlight(int highlight);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool pcGadget_;
    int highlight_ = 0;
};

class TVDStatusBar : public QStatusBar {
public:
    TVDStatusBar();

    // The message (code page 932) and its highlight: 0 a hint, 1 a status
    // message, 2 a highlighted one.
    void SetMessage(std::string_view text, int highlight);
    // The hint's first line while a menu item or button is under the mouse;
    // an empty text ends it. A highlighted message (2) is dropped by it.
    void SetHintText(const QString& hint);
    // "%08lX".
    void SetPc(uint32_t pc);

    QString MessageText() const { return message_->text(); }
    int Highlight() const { return highlight_; }
    QString PcText() const { return pc_->text(); }
    bool MenuHintShown() const { return menuHintShown_; }
    TVDText* MessageGadget() const { return message_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TVDText* message_;
    TVDText* pc_;
    int highlight_ = 0;
    bool menuHintShown_ = false;
    QString hint_;
};
