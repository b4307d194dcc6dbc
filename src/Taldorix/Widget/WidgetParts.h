#pragma once

// The widget's smaller parts: the tool buttons and the header's drag handle (the face draws
// them; these take the clicks, tooltips and accessible names) and the footer, which draws
// itself so a new date or update step repaints only the band.

#include <functional>

#include <QAbstractButton>
#include <QWidget>

#include "Taldorix/Shell/PanelDrag.h"
#include "Taldorix/Widget/WidgetFooterModel.h"

namespace qv {

// A button the face draws; it paints nothing of its own.
class FaceButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit FaceButton(QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override {}
};

// The header: a handle that drags the panel when dragging is on.
class WidgetHeaderView : public QWidget {
    Q_OBJECT
public:
    WidgetHeaderView(std::function<void(const QPoint&)> drag, QWidget* parent);
    void setEnabledDrag(bool handle, bool enabled);
    bool dragHandle() const { return handle_; }
    bool dragEnabled() const { return enabled_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void(const QPoint&)> drag_;
    bool handle_ = false;
    bool enabled_ = false;
    PanelDragGesture gesture_;
};

class WidgetFooterView : public QWidget {
    Q_OBJECT
public:
    WidgetFooterView(std::function<void()> calendar, int* paints, QWidget* parent);
    void show(const WidgetFooterModel& model, const QRectF& frame);
    const WidgetFooterModel& model() const { return model_; }
    FaceButton* dateButton() const { return date_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WidgetFooterModel model_;
    FaceButton* date_;
    int* paints_;
};

}  // namespace qv
