#pragma once

// The update strip: the update manager's phase as a mark or spinner, its label, the version
// being installed, a progress bar with byte counts and the detail text (selectable plain
// text). A click anywhere on it, the detail included, retries after a failure or a skipped
// version; a drag over the detail selects its text. Draws UpdateStripModel.

#include <functional>
#include <optional>

#include <QPoint>

#include <QWidget>

#include "Taldorix/Updater/UpdateStripModel.h"

class QLabel;
class QTimer;

namespace qv {

class UpdateManager;

class UpdateStrip : public QWidget {
    Q_OBJECT
public:
    // `persian` tells the strip's language at each redraw (the store's preferences).
    UpdateStrip(UpdateManager& manager, std::function<bool()> persian, bool compact, QWidget* parent = nullptr);

    const UpdateStripModel& model() const { return model_; }
    // Takes the manager's values and the language again (after a language change).
    void refresh();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // Whether the spinner's timer runs (only while a spinner shows on screen).
    bool spinning() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFont labelFont() const;
    void syncSpin();
    struct Layout;
    Layout layout(int width) const;

    UpdateManager& manager_;
    std::function<bool()> persian_;
    bool compact_;
    UpdateStripModel model_;
    QLabel* detail_;
    QTimer* spin_;
    int spinStep_ = 0;
    std::optional<QPoint> pressedAt_;  // where a press on the detail began
};

}  // namespace qv
