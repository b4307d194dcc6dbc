#pragma once

// The Notifications page: the price popup and its position, duration and animation, the
// change colours and chime, the prayer banner with its city chooser, today's prayer times of
// the copy's city, and a preview of the prayer chime (which plays at once).

#include <QPointer>

#include "Taldorix/Kit/Popover.h"
#include "Taldorix/Settings/SettingsPage.h"

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace qv {

namespace kit {
class Card;
}

namespace settings {
class PickerRow;
class SwitchRow;
}

class NotificationsPage : public SettingsPage {
    Q_OBJECT
public:
    explicit NotificationsPage(SettingsContext& context, QWidget* parent = nullptr);
    ~NotificationsPage() override;

    void load(const Preferences& draft) override;

    settings::SwitchRow* popupSwitch() const { return popup_; }
    settings::PickerRow* positionPicker() const { return position_; }
    settings::PickerRow* durationPicker() const { return duration_; }
    settings::SwitchRow* animationSwitch() const { return animation_; }
    settings::PickerRow* colorsPicker() const { return colors_; }
    settings::SwitchRow* soundSwitch() const { return sound_; }
    settings::SwitchRow* prayerSwitch() const { return prayer_; }
    QPushButton* cityButton() const { return city_; }
    QPushButton* previewButton() const { return preview_; }
    // The prayer names and times as shown, in order.
    QStringList times() const;
    kit::Popover* chooser() const { return chooser_; }
    void openChooser();

private:
    void loadTimes(const Preferences& draft);

    settings::SwitchRow* popup_;
    QLabel* popupNote_;
    settings::PickerRow* position_;
    settings::PickerRow* duration_;
    settings::SwitchRow* animation_;
    settings::PickerRow* colors_;
    settings::SwitchRow* sound_;
    QLabel* chimeNote_;
    settings::SwitchRow* prayer_;
    QPushButton* city_;
    QPushButton* preview_;
    kit::Card* timesBox_;
    QHBoxLayout* timesLayout_;
    QStringList shownTimes_;
    QLabel* prayerNote_;
    QPointer<kit::Popover> chooser_;
};

}  // namespace qv
