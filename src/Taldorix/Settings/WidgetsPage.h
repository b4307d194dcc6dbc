#pragma once

// The desktop widgets page: how to add the widgets of our widget host, their registration with
// its state and Refresh (acts at once), and previews of the rates widget (small, medium, large)
// and the calendar widget (medium, large) drawn from the copy and the store's live quotes and
// notes. The previews take no clicks.

#include <QPointer>

#include "Taldorix/Settings/SettingsPage.h"

class QLabel;
class QPushButton;

namespace qv {

class NativeWidgetInstallation;

namespace kit {
class SegmentedControl;
class Spinner;
class SymbolView;
}

// One widget face as the desktop would show it, on the widget background, at its family's
// frame plus the 14 pt margin.
class SystemWidgetPreview : public QWidget {
    Q_OBJECT
public:
    SystemWidgetPreview(AppStore& store, SettingsDraft& draft, bool calendar, QWidget* parent = nullptr);

    void setFamily(const std::string& size);
    const std::string& family() const { return size_; }
    bool calendar() const { return calendar_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppStore& store_;
    SettingsDraft& draft_;
    bool calendar_;
    std::string size_;
};

class WidgetsPage : public SettingsPage {
    Q_OBJECT
public:
    WidgetsPage(SettingsContext& context, NativeWidgetInstallation* installation, QWidget* parent = nullptr);

    void load(const Preferences& draft) override;

    QLabel* status() const { return status_; }
    QPushButton* refreshButton() const { return refresh_; }
    kit::SegmentedControl* rateSize() const { return rateSize_; }
    kit::SegmentedControl* calendarSize() const { return calendarSize_; }
    SystemWidgetPreview* ratesPreview() const { return ratesPreview_; }
    SystemWidgetPreview* calendarPreview() const { return calendarPreview_; }

private:
    QPointer<NativeWidgetInstallation> installation_;
    kit::SymbolView* titleSymbol_;
    QLabel* title_;
    QLabel* howTo_;
    QWidget* setup_;
    kit::SymbolView* statusSymbol_;
    kit::Spinner* spinner_;
    QLabel* status_;
    QPushButton* refresh_;
    QLabel* chooseSize_;
    QLabel* ratesTitle_;
    QLabel* rateSizeTitle_;
    kit::SegmentedControl* rateSize_;
    SystemWidgetPreview* ratesPreview_;
    QLabel* sizesNote_;
    QLabel* calendarTitle_;
    QLabel* calendarSizeTitle_;
    kit::SegmentedControl* calendarSize_;
    SystemWidgetPreview* calendarPreview_;
    QLabel* backgroundNote_;
};

}  // namespace qv
