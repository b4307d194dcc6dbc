#pragma once

// The prayer banner: the crescent and stars, the prayer's name, the city and the time.

#include <QWidget>

#include "NativeWidgetsUI/Kit/Palette.h"
#include "Taldorix/Popups/PopupDesktop.h"

namespace qv {

struct PrayerPopupLook {
    QString title;
    QString city;
    QString time;
    bool rightToLeft = false;
};

PrayerPopupLook prayerPopupLook(const PrayerCard& card);

class PrayerPopupView : public QWidget {
    Q_OBJECT
public:
    explicit PrayerPopupView(PrayerCard card, QWidget* parent = nullptr);
    const PrayerPopupLook& look() const { return look_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PrayerCard card_;
    PrayerPopupLook look_;
    Palette palette_;
};

}  // namespace qv
