#pragma once

// The General page: the desktop calendar switch (acts at once), the rate source, the selected
// rates with their chooser, and the font, language and date-format pickers.

#include <QPointer>

#include "Taldorix/Kit/Popover.h"
#include "Taldorix/Settings/SettingsPage.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace qv {

class WatchlistList;

namespace kit {
class SegmentedControl;
}

namespace settings {
class PickerRow;
class SwitchRow;
}

class GeneralPage : public SettingsPage {
    Q_OBJECT
public:
    explicit GeneralPage(SettingsContext& context, QWidget* parent = nullptr);
    ~GeneralPage() override;

    void load(const Preferences& draft) override;

    settings::SwitchRow* calendarSwitch() const { return calendar_; }
    kit::SegmentedControl* source() const { return source_; }
    WatchlistList* list() const { return list_; }
    QLabel* counter() const { return counter_; }
    QPushButton* addButton() const { return add_; }
    settings::PickerRow* fontPicker() const { return font_; }
    settings::PickerRow* languagePicker() const { return language_; }
    settings::PickerRow* datePicker() const { return date_; }
    // The open rate chooser, if any.
    kit::Popover* chooser() const { return chooser_; }
    void openChooser();

private:
    settings::SwitchRow* calendar_;
    QLabel* calendarNote_;
    QGroupBox* sourceBox_;
    kit::SegmentedControl* source_;
    QLabel* heading_;
    QLabel* counter_;
    WatchlistList* list_;
    QPushButton* add_;
    QLabel* hint_;
    settings::PickerRow* font_;
    settings::PickerRow* language_;
    settings::PickerRow* date_;
    QPointer<kit::Popover> chooser_;
};

}  // namespace qv
