#pragma once

// The "Add widget" window: draws the gallery model and turns clicks into requests.

#include <QRasterWindow>

#include "Platform/Appearance.h"
#include "QuillavenWidgets/GalleryModel.h"
#include "QuillavenWidgets/WidgetProvider.h"

namespace qv::widgets {

class GalleryWindow : public QRasterWindow {
    Q_OBJECT

public:
    GalleryWindow();

    // `entry` is the gallery entry (sample prices with the user's settings).
    void present(const WidgetEntry& entry, const Appearance& appearance, const std::string& removeTarget);
    const GalleryModel& model() const { return model_; }
    // The whole gallery as an image (for tests and people to look at).
    QImage image(double scale = 1) const;

signals:
    void addRequested(int kind, int family);
    void removeRequested(const QString& id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void paint(QPainter& painter) const;

    GalleryModel model_;
    WidgetEntry entry_;
    Appearance appearance_;
};

}  // namespace qv::widgets
