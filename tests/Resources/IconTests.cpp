/*
 * Checks the icon resources in two ways. First, each symbol name in kSymbols must name an SVG that
 * Qt's renderer accepts, and its drawing must cover a plausible share of a 48 px canvas. Second,
 * the keys of icons.json and the SVG files in the icons folder must each match that same set
 * exactly. Drawing needs a GUI application, so the rendering test calls ensureGuiApplication
 * before it builds any renderer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include "ResourceSupport.h"

using qv::test::ensureGuiApplication;
using qv::test::readJson;
using qv::test::resourcePath;

namespace {

// Every system symbol image the views draw.
const std::set<std::string> kSymbols = {
    "arrow.clockwise", "arrow.clockwise.circle", "arrow.counterclockwise", "arrow.down.circle",
    "arrow.down.right", "arrow.left.arrow.right", "arrow.up.right", "bell", "bell.slash", "calendar",
    "calendar.badge.clock", "calendar.badge.plus", "chart.line.uptrend.xyaxis", "chart.xyaxis.line",
    "checkmark", "checkmark.circle", "checkmark.circle.fill", "checkmark.shield.fill", "chevron.down",
    "chevron.left", "chevron.right", "chevron.up", "circle.grid.2x2", "clock", "clock.badge.exclamationmark",
    "doc.on.doc", "exclamationmark.circle", "exclamationmark.triangle", "globe", "line.3.horizontal", "link",
    "list.bullet", "magnifyingglass", "mappin.and.ellipse", "megaphone.fill", "minus", "minus.circle.fill",
    "moon.stars.fill", "note.text", "paintpalette", "plus", "plus.circle", "plus.circle.fill",
    "rectangle.on.rectangle", "slider.horizontal.3", "sparkle", "square.and.arrow.down",
    "square.and.arrow.up", "square.grid.2x2", "trash", "waveform.path", "wifi.exclamationmark", "xmark",
    "xmark.circle.fill",
};

// Renders an icon at 48 px; returns the share of pixels it covers.
double coverage(QSvgRenderer& renderer) {
    // Premultiplied ARGB filled with transparent, so any pixel the icon never touches keeps alpha
    // 0 and counts as empty.
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    // The painter must end before pixels are read, so that all drawing has reached the image.
    painter.end();
    // A pixel counts only above alpha 64 of 255, so faint antialiased edges are left out; the
    // canvas has 2304 pixels, so the test's 0.03 floor needs about 70 of them covered.
    int covered = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 64) ++covered;
    // For example, 576 covered pixels out of 2304 give a share of 0.25.
    return covered / double(image.width() * image.height());
}

}  // namespace

TEST(Icons, EverySymbolHasAnSvgThatQtDraws) {
    ensureGuiApplication();
    for (const auto& symbol : kSymbols) {
        SCOPED_TRACE(symbol);
        // The renderer loads by file path; a missing or unparsable file leaves it invalid.
        QSvgRenderer renderer(QString::fromStdString(resourcePath("icons/" + symbol + ".svg").string()));
        // An ASSERT ends the whole test at the first bad symbol, so later symbols go unchecked in
        // that run.
        ASSERT_TRUE(renderer.isValid());
        const double share = coverage(renderer);
        EXPECT_GT(share, 0.03) << "draws something";
        EXPECT_LT(share, 0.9) << "leaves room for its shape";
    }
}

TEST(Icons, NameMapCoversExactlyTheSymbolsWithTheirSources) {
    // Each value must be a string that is either "own" or starts with "lucide:"; rfind at position
    // 0 acts as a prefix test.
    const auto map = readJson("icons/icons.json");
    std::set<std::string> mapped;
    for (const auto& [symbol, source] : map.items()) {
        mapped.insert(symbol);
        ASSERT_TRUE(source.is_string()) << symbol;
        const auto text = source.get<std::string>();
        EXPECT_TRUE(text == "own" || text.rfind("lucide:", 0) == 0) << symbol << " " << text;
    }
    EXPECT_EQ(mapped, kSymbols);

    std::set<std::string> files;
    // Only top-level .svg files count, and stem drops just the last extension, so
    // "xmark.circle.fill.svg" gives "xmark.circle.fill"; other files such as the license are
    // checked separately.
    for (const auto& entry : std::filesystem::directory_iterator(resourcePath("icons"))) {
        if (entry.path().extension() == ".svg") files.insert(entry.path().stem().string());
    }
    EXPECT_EQ(files, kSymbols);
    EXPECT_TRUE(std::filesystem::exists(resourcePath("icons/LICENSE-lucide.txt")));
}
