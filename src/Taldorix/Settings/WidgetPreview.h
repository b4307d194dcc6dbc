#pragma once

// The live preview of the floating widget on the Appearance page: the widget's preview face for
// the copy, painted at its natural size and scaled to 350 points wide, keeping its proportions.
// It repaints only when the face it would draw changes.

#include <QWidget>

#include "Taldorix/Widget/WidgetModel.h"

namespace qv {

class AppStore;
class SettingsDraft;

class WidgetPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr double previewWidth = 350;

    WidgetPreview(AppStore& store, SettingsDraft& draft, QWidget* parent = nullptr);

    const WidgetModel& model() const { return model_; }
    // The preview's size for a face of natural size `natural`: 350 wide, same proportions.
    static QSizeF frame(QSizeF natural);

    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    AppStore& store_;
    SettingsDraft& draft_;
    WidgetModel model_;
};

}  // namespace qv
