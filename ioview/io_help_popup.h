// The help popup: a tool window of its own that shows the help strings of
// an entry or a field, read from the definition file when it paints. Its
// close box only hides it (until the I/O window closes), and a popup shown
// again stays where the user moved it.
#pragma once

#include <QFont>
#include <QWidget>
#include <cstdint>

class TIOHelp : public QWidget {
public:
    explicit TIOHelp(QWidget* owner);

    // The help at `offset` with `title` as caption, at `place` (screen) unless
    // the popup is on show already, where it stays.
    void ShowHelp(const QString& title, std::uint32_t offset, const QRect& place, const QFont& font);
    std::uint32_t HelpOffset() const { return helpOffset_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::uint32_t helpOffset_ = 0;
    QFont font_;
};
