#pragma once

// The price card: a header and one clickable row per moved asset with its badge, name,
// arrow, counting-up price and unit, on the notification surface. Its own 1/30 s timer
// runs only while a row counts up or bounces, and each of its frames repaints only the rows
// whose price, arrow or bounce changed, over a layer of the still parts shared by the cards
// that look alike, with the units shaped once.

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <QImage>
#include <QTimer>
#include <QWidget>

#include "NativeWidgetsUI/Kit/Palette.h"
#include "NativeWidgetsUI/Kit/Text.h"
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
    // Paints the card at the view's current moment into `painter`.
    void paintCard(QPainter& painter) const;
    // The same picture drawn from scratch, with no cached layer or shaped text.
    void paintCardDirectly(QPainter& painter) const;
    // One step of the timer: the card moves to the current moment and the rows whose moving
    // parts changed are repainted; the timer stops once nothing moves.
    void frame();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // A row's moving parts as last set: the unit shaped once, the price measured once per text.
    struct RowText {
        std::optional<Text::ShapedLine> unit;
        double unitWidth = -1;
        QString price;
        bool bold = false;
        double priceWidth = 0;
    };

    Instant now() const;
    // Where a row's arrow, price and unit move, with room for the bounce.
    QRect motionRect(int index) const;
    void paint(QPainter& painter, const QRegion* region, bool cached) const;
    void paintRow(QPainter& painter, int index, qreal ratio, bool cached) const;
    // What does not move between frames (surface, header, row plates, badges, names).
    const QImage& stillLayer(qreal ratio) const;
    void paintStill(QPainter& painter, const PricePopupLook& look) const;
    static const QImage& arrow(bool up, const QColor& tint, qreal ratio);

    PriceCard card_;
    Palette palette_;
    SurfaceLook surface_;
    bool reduceMotion_ = false;
    QTimer timer_;
    mutable PricePopupLook look_;           // at the last frame or paint
    std::vector<PriceRowLook> shown_;       // what each row shows on screen
    mutable std::vector<RowText> rowTexts_;
};

}  // namespace qv
