#pragma once

#include <functional>

#include <QWidget>

class QMenu;

#include "Taldorix/Widget/RateCardImage.h"
#include "Taldorix/Widget/RateCardModel.h"

namespace qv {

// One card on the widget: draws its model, reports the pointer, opens the asset's history on
// a click and offers Copy price, History & chart and Share price in its context menu. Its
// area reaches a few points past the card so the pulse and shadow are not cut.
class RateCardView : public QWidget {
    Q_OBJECT
public:
    static constexpr int margin = 4;

    struct Hooks {
        std::function<void(const std::string& id, bool inside)> hover;
        std::function<void(const std::string& id)> open;
        std::function<void(const std::string& id)> copy;
        std::function<void(const RateCardModel& model)> share;
        int* paints = nullptr;
    };

    RateCardView(Hooks hooks, QWidget* parent);

    // Takes a new model at a frame of the parent; repaints only when something changed.
    void show(const RateCardModel& model, const QRectF& frame);
    const RateCardModel& model() const { return model_; }
    // The menu the card offers now (for the context menu and tests).
    QMenu* makeMenu(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool inside(const QPointF& point) const;
    void setInside(bool value);

    Hooks hooks_;
    RateCardModel model_;
    // The card as last drawn: a repaint of the face around an unchanged card only copies it,
    // and a pulse or shake frame draws only what moves.
    RateCardImage image_;
    bool inside_ = false;
    bool pressed_ = false;
};

}  // namespace qv
