#pragma once

// The price card: a header and one clickable row per moved asset with its badge, name,
// arrow, counting-up price and unit, on the notification surface. Its own 1/30 s timer
// runs only while a row counts up or bounces.

#include <map>
#include <utility>

#include <QImage>
#include <QTimer>
#include <QWidget>

#include "NativeWidgetsUI/Kit/Palette.h"
#include "Taldorix/Popups/PopupDesktop.h"
#include "Taldorix/Popups/Views/PopupSurface.h"
#include "Taldorix/Popups/Views/PricePopupModel.h"

namespace qv {

class PricePopupView : public QWidget {
    Q_OBJECT
public:
    static constexpr double rowHeight = 52;

    explicit PricePopupView(PriceCard card, QWidget* parent = nullptr);

    const PriceCard& card() const { return card_; }
    PricePopupLook look() const;
    bool animating() const { return timer_.isActive(); }
    // The clickable rectangle of a row, in the view's coordinates.
    QRectF rowRect(int index) const;
    // Paints the card at the view's current moment into `painter` (also used by paintEvent).
    void paintCard(QPainter& painter) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Instant now() const;
    void frame();
    // What does not move between frames (surface, header, row plates, badges, names),
    // drawn once per size and pixel ratio.
    const QImage& stillLayer(const PricePopupLook& look, qreal ratio) const;
    void paintStill(QPainter& painter, const PricePopupLook& look) const;
    const QImage& arrow(bool up, const QColor& tint, qreal ratio) const;

    PriceCard card_;
    Palette palette_;
    SurfaceLook surface_;
    bool reduceMotion_ = false;
    QTimer timer_;
    mutable QImage still_;
    mutable std::map<std::pair<bool, QRgb>, QImage> arrows_;
};

}  // namespace qv
