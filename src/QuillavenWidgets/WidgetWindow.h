#pragma once

// One placed widget on the desktop: a frameless window below the others that draws the
// current entry of its kind and family. A click hands the link under the pointer on, a drag
// moves the widget, the right button asks for the gallery with this widget's remove button.

#include <memory>

#include <QImage>
#include <QPoint>
#include <QRasterWindow>

#include "Platform/Appearance.h"
#include "QuillavenWidgets/Placements.h"
#include "QuillavenWidgets/WidgetProvider.h"

namespace qv::widgets {

class WidgetWindow : public QRasterWindow {
    Q_OBJECT

public:
    explicit WidgetWindow(const Placement& placement);

    const Placement& placement() const { return placement_; }
    // Draws `entry` from now on; repaints only when something changed.
    void setEntry(std::shared_ptr<const WidgetEntry> entry, const Appearance& appearance);
    const WidgetEntry* entry() const { return entry_.get(); }
    // The link a click at `point` (in points from the widget's corner) opens.
    std::string linkAt(const QPointF& point) const;

    static constexpr int dragThreshold = 4;
    // The rounded corners of a widget on the desktop, as the desktop calendar's.
    static constexpr double cornerRadius = 22;

signals:
    void linkActivated(const QString& link);
    void moved(const QString& id, const QPoint& position);
    void editRequested(const QString& id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void updateShape();

    Placement placement_;
    std::shared_ptr<const WidgetEntry> entry_;
    QImage image_;
    Appearance appearance_;
    QPoint pressGlobal_;
    QPoint pressPosition_;
    bool pressed_ = false;
    bool dragging_ = false;
};

}  // namespace qv::widgets
