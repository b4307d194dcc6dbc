#pragma once

// A row of mutually exclusive segments, one of them selected. Arrow keys move the selection
// in reading order (so Left moves forward in a right-to-left layout), Home and End jump to
// the ends; a click selects the segment under the pointer. Segments share the width evenly
// when the widest title fits each; a narrower control gives each segment its own title.
// Screen readers see a group of radio buttons, the selected one checked and focused.

#include <vector>

#include <QStringList>
#include <QWidget>

#include "Taldorix/Kit/Accessibility.h"

namespace qv::kit {

class SegmentedControl : public QWidget, public PaintedItems {
    Q_OBJECT

public:
    explicit SegmentedControl(QWidget* parent = nullptr);

    void setSegments(const QStringList& titles);
    const QStringList& segments() const { return titles_; }
    int currentIndex() const { return current_; }
    // Out-of-range indexes are ignored; no signal when nothing changes.
    void setCurrentIndex(int index);

    // The segment at a point in widget coordinates; -1 outside.
    int segmentAt(const QPoint& point) const;
    QRectF segmentRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    Kind paintedItemsKind() const override { return Kind::radioGroup; }
    int paintedItemCount() const override { return int(titles_.size()); }
    PaintedItem paintedItem(int index) const override;
    int focusedPaintedItem() const override { return current_; }
    void pressPaintedItem(int index) override { setCurrentIndex(index); }

signals:
    // A change by the user or by setCurrentIndex.
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void describe();
    // The segments' widths in reading order for `available` points.
    std::vector<double> segmentWidths(double available) const;

    QStringList titles_;
    int current_ = -1;
};

}  // namespace qv::kit
