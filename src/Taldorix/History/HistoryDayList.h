#pragma once

// The short list of recorded points under the chart: one rounded row per day with its label
// at the leading edge and its price at the trailing edge. Rows are painted, not made of
// widgets, so a long history costs nothing until it is scrolled into view.

#include <string>
#include <vector>

#include <QWidget>

#include "Taldorix/History/HistoryWindowModel.h"

namespace qv {

class HistoryDayList : public QWidget {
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

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::vector<HistoryWindowView::Row> rows_;
};

}  // namespace qv
