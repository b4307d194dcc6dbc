#pragma once

// A label for text from outside or long texts: always plain text (never markup), selectable
// with the mouse and the keyboard, wrapped, and cut with "…" after a number of lines (the whole
// text then shows as its tooltip).

#include <QLabel>

namespace qv::kit {

class PlainLabel : public QLabel {
    Q_OBJECT

public:
    explicit PlainLabel(QWidget* parent = nullptr);

    // Made safe with outsideText (bounded, control characters visible).
    void setPlainText(const QString& text);
    QString plainText() const { return full_; }
    // 0: no limit.
    void setLineLimit(int lines);
    int lineLimit() const { return lines_; }
    // Whether the shown text is cut.
    bool truncated() const { return truncated_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The text that fits the line limit at `width`, and whether it had to be cut.
    QString fitted(int width, bool* cut, int* lines) const;
    void refit();

    QString full_;
    int lines_ = 0;
    bool truncated_ = false;
};

}  // namespace qv::kit
