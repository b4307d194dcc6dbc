/*
 * Implements the helpers that the kit tests share: fixed looks, a fixed palette, dressing a
 * widget, ratio-2 capture, screenshots for every look, and pixel probes. A global googletest
 * environment pins the appearance before any test runs. dress must run before capture, because
 * capture renders at the widget's current size and palette. shootAll does both steps for each look
 * and leaves the language Persian. The probes take logical areas and scale them by the image's own
 * device pixel ratio.
 */
#include "KitShots.h"

#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QPainter>

#include <gtest/gtest.h>

#include "Platform/Appearance.h"
#include "Platform/WidgetFont.h"
#include "Taldorix/Kit/KitStyle.h"
#include "WidgetCore/Preferences.h"

namespace qv::test {
namespace {

// The appearance is pinned so no test depends on the desktop it runs on.
class PinnedAppearance : public ::testing::Environment {
public:
    void SetUp() override { Appearance::setOverride(Appearance{}); }
};

// Registered during static initialisation, so googletest runs SetUp before the first test.
// Googletest takes ownership of the environment object.
[[maybe_unused]] const auto* pinned = ::testing::AddGlobalTestEnvironment(new PinnedAppearance);

}  // namespace

std::string Look::tag() const { return std::string(language.code()) + (dark ? "-dark" : "-light"); }

std::vector<Look> looks() {
    // Four looks with Persian first; shootAll writes one file per entry.
    return {{Language::persian, false}, {Language::persian, true}, {Language::english, false}, {Language::english, true}};
}

// Uses default preferences, the given scheme and a fixed accent, so colour probes compare against
// a known accent.
Palette palette(bool dark) { return Palette(Preferences{}, dark, QColor("#3A7BD5")); }

void useLanguage(Language language) { WidgetFont::setLanguage(language); }

void dress(QWidget& widget, const Look& look, QSize size) {
    kit::applyPalette(widget, palette(look.dark));
    kit::setDirection(widget, kit::direction(look.language));
    widget.setAutoFillBackground(true);
    widget.ensurePolished();
    // Without a valid size, the size hint is used, raised to at least 1x1 so capture never gets an
    // empty image.
    widget.resize(size.isValid() ? size : widget.sizeHint().expandedTo(QSize(1, 1)));
    widget.show();
    // Processes pending events so that polish, layout and show have settled before any capture.
    QApplication::processEvents();
}

QImage capture(QWidget& widget) {
    // The image is twice the logical size at ratio 2, so render draws logical coordinates at
    // double density. A 120x80 widget gives 240x160 pixels.
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    // The image is pre-filled with the window colour, so areas the widget leaves unpainted match
    // its background.
    image.fill(widget.palette().color(QPalette::Window));
    widget.render(&image);
    return image;
}

void shootAll(const std::string& name, const std::function<std::unique_ptr<QWidget>(const Look&)>& make, QSize size) {
    // The folder comes from the QUILLAVEN_KIT_SHOTS build definition and is created if it is
    // missing.
    const std::filesystem::path folder(QUILLAVEN_KIT_SHOTS);
    std::filesystem::create_directories(folder);
    for (const Look& look : looks()) {
        // The language is set before make runs, so fonts built inside the factory already follow
        // the look.
        useLanguage(look.language);
        auto widget = make(look);
        dress(*widget, look, size);
        // The file is named from the shot name, a dash and the look's tag, with a .png extension.
        capture(*widget).save(QString::fromStdString((folder / (name + "-" + look.tag() + ".png")).string()));
    }
    useLanguage(Language::persian);
}

namespace {

// Compares red, green and blue only; alpha is ignored.
bool close(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

template <typename F>
void eachPixel(const QImage& image, const QRectF& area, F f) {
    const double ratio = image.devicePixelRatio();
    // Converts the logical area to device pixels: at ratio 2, (10, 10, 5, 5) becomes (20, 20, 10,
    // 10). toAlignedRect rounds outward, and the intersection clips to the image so no pixel
    // outside it is read.
    const QRect pixels = QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio)
                             .toAlignedRect()
                             .intersected(image.rect());
    // QRect's bottom and right are inclusive, hence the <= comparisons.
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x) f(image.pixelColor(x, y));
}

}  // namespace

bool hasColor(const QImage& image, const QRectF& area, const QColor& color, int tolerance) {
    bool found = false;
    // Scanning continues after a match; only the final flag matters.
    eachPixel(image, area, [&](QColor c) { found = found || close(c, color, tolerance); });
    return found;
}

int inkCount(const QImage& image, const QRectF& area, const QColor& background, int tolerance) {
    int count = 0;
    // Counts each pixel that is further than the tolerance from the background in any channel.
    eachPixel(image, area, [&](QColor c) { count += close(c, background, tolerance) ? 0 : 1; });
    return count;
}

}  // namespace qv::test
