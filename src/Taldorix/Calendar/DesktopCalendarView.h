#pragma once

// The desktop calendar panel's content: a slim header (hide, add, and the title that drags
// the panel) over the large calendar face of the store's snapshot, in a rounded frame. The
// whole content is drawn into an image once per change of what it shows (settings, notes,
// appearance, the Tehran day), not on every tick of the store's clock. The face's days and
// reminders are buttons that draw nothing (the image shows them): a click hands their link to
// the application, and screen readers read their names.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QWidget>

#include "NativeWidgetsUI/Calendar/NativeCalendarModel.h"
#include "Taldorix/Calendar/DesktopCalendarModel.h"
#include "WidgetCore/Instant.h"

class QAbstractButton;

namespace qv {

class AppStore;
class FaceButton;
class PanelDragHandle;
class WindowCoordinator;

namespace kit {
class SchemeWatcher;
}

class DesktopCalendarView : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> hide;
        std::function<void()> add;  // the calendar window at today, where notes are added
        // An application link of the face; true when the application opened it.
        std::function<bool(const std::string&)> openLink;
    };

    DesktopCalendarView(AppStore& store, Actions actions, QWidget* parent = nullptr);
    ~DesktopCalendarView() override;

    const DesktopCalendarModel& model() const { return model_; }
    // The face as shown now (brought up to date first when something changed).
    const NativeCalendarModel& face();
    // How often the content was drawn into its image since the view was made.
    int renders() const { return renders_; }

    QAbstractButton* hideButton() const;
    QAbstractButton* addButton() const;
    PanelDragHandle* dragHandle() const { return handle_; }
    // The button over a point of the view that opens a link of the face; null when none.
    QAbstractButton* linkButtonAt(const QPoint& point) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyModel();
    void invalidate();
    void followClock();
    void refresh();
    void placeLinks();
    void draw(qreal scale);

    AppStore& store_;
    Actions actions_;
    kit::SchemeWatcher* scheme_;
    DesktopCalendarModel model_;
    NativeCalendarModel face_;
    QImage image_;
    bool stale_ = true;
    bool queued_ = false;
    Instant dayStart_;
    Instant dayEnd_;
    int renders_ = 0;
    FaceButton* hide_;
    FaceButton* add_;
    PanelDragHandle* handle_;
    std::vector<FaceButton*> links_;  // the first ones in use, in the face's order
    std::vector<std::string> targets_;
};

// The content of the coordinator's desktop calendar panel.
std::unique_ptr<QWidget> makeDesktopCalendarView(AppStore& store, WindowCoordinator& coordinator);

}  // namespace qv
