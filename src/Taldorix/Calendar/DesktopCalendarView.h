#pragma once

// The desktop calendar panel's content: a slim header (hide, add, and the title that drags
// the panel) over the large calendar face of the store's snapshot, in a rounded frame. The
// whole content is drawn into an image once per change of what it shows (settings, notes,
// appearance, the Tehran day), not on every tick of the store's clock. A click on a day or a
// reminder of the face hands its link to the application.

#include <functional>
#include <memory>
#include <string>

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
    // The face as drawn now (drawn first when something changed).
    const NativeCalendarModel& face();
    // How often the content was drawn into its image since the view was made.
    int renders() const { return renders_; }

    QAbstractButton* hideButton() const;
    QAbstractButton* addButton() const;
    PanelDragHandle* dragHandle() const { return handle_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void applyModel();
    void invalidate();
    void followClock();
    void draw(qreal scale);
    std::string linkAt(const QPointF& point);

    AppStore& store_;
    Actions actions_;
    kit::SchemeWatcher* scheme_;
    DesktopCalendarModel model_;
    NativeCalendarModel face_;
    QImage image_;
    bool stale_ = true;
    Instant dayStart_;
    Instant dayEnd_;
    std::string pressed_;
    int renders_ = 0;
    FaceButton* hide_;
    FaceButton* add_;
    PanelDragHandle* handle_;
};

// The content of the coordinator's desktop calendar panel.
std::unique_ptr<QWidget> makeDesktopCalendarView(AppStore& store, WindowCoordinator& coordinator);

}  // namespace qv
