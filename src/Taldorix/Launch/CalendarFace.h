#pragma once

// The desktop calendar panel's face until the calendar windows bring their own: the calendar
// widget's large face drawn from the store's snapshot. It repaints when the notes, the settings
// or the day change, and a click opens the link under the pointer.

#include <functional>
#include <string>

#include <QWidget>

namespace qv {

class AppStore;

class CalendarFace : public QWidget {
    Q_OBJECT
public:
    using OpenLink = std::function<void(const std::string&)>;
    CalendarFace(AppStore& store, OpenLink open, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    AppStore& store_;
    OpenLink open_;
    std::string day_;
};

}  // namespace qv
