#pragma once

// The short list of recorded points under the chart: one rounded row per day with its label
// at the leading edge and its price at the trailing edge. Rows are painted, not made of
// widgets, so a long history costs nothing until it is scrolled into view. Screen readers see
// a list with one item per day ("label, price"); the arrow keys move through it.

#include <string>
#include <vector>

#include <QWidget>

#include "Taldorix/History/HistoryWindowModel.h"
#include "Taldorix/Kit/Accessibility.h"

namespace qv {

class HistoryDayList : public QWidget, public kit::PaintedItems {
    Q_OBJECT
public:
    static constexpr double spacing = 4;

    explicit HistoryDayList(QWidget* parent = nullptr);

    void setRows(std::vector<HistoryWindowView::Row> rows);
    const std::vector<HistoryWindowView::Row>& rows() const { return rows_; }
    double rowHeight() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    Kind paintedItemsKind() const override { return Kind::list; }
    int paintedItemCount() const override { return int(rows_.size()); }
    kit::PaintedItem paintedItem(int index) const override;
    int focusedPaintedItem() const override { return rows_.empty() ? -1 : current_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QRectF rowRect(std::size_t index) const;
    void moveTo(int index);

    std::vector<HistoryWindowView::Row> rows_;
    int current_ = 0;  // the row under the keyboard
};

}  // namespace qv
