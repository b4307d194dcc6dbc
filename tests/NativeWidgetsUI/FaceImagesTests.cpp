/*
 * Renders every widget face to 2x PNG images for people to look at, and checks each image's size,
 * pixel ratio and that it is not blank. The rates face is drawn in each family, language, light or
 * dark appearance and mode. The calendar face is drawn with a full, an empty and an unavailable
 * snapshot, and once more as the desktop panel. The first two go through WidgetEntry. The desktop
 * panel paints NativeWidgetBackground and NativeCalendarView directly into its own image. Every
 * image goes through check(), which saves the file before any size or content expectation, so a
 * failing face is still on disk to inspect.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <QImage>
#include <QPainter>

#include "FaceFixtures.h"
#include "NativeWidgetsUI/Calendar/NativeCalendarView.h"
#include "NativeWidgetsUI/Kit/NativeWidgetBackground.h"
#include "NativeWidgetsUI/WidgetEntry.h"
#include "Platform/Appearance.h"

using namespace qv;

namespace {

// Comes from a compile definition; check() creates the directory on first use, so nothing else has
// to exist beforehand.
const std::filesystem::path kOutput = QUILLAVEN_FACES_OUTPUT;

// Share of pixels that differ from the top-left one.
double drawnShare(const QImage& image) {
    // The corner pixel stands for the background: a 100 x 100 image with 2000 pixels of another
    // colour gives 0.2, and a single-colour image gives 0.
    const QRgb corner = image.pixel(0, 0);
    long differ = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != corner) ++differ;
    return double(differ) / (double(image.width()) * image.height());
}

// Every face is expected at twice its point size, so a 650 x 390 point panel must be 1300 x 780
// pixels with a device pixel ratio of 2; SCOPED_TRACE tags every failure with the image's name.
void check(const QImage& image, const QSizeF& points, const std::string& name) {
    SCOPED_TRACE(name);
    std::filesystem::create_directories(kOutput);
    // ASSERT returns from check() when saving fails, so the size and content expectations are
    // skipped for that image only.
    ASSERT_TRUE(image.save(QString::fromStdString((kOutput / (name + ".png")).string())));
    EXPECT_EQ(image.width(), int(points.width() * 2));
    EXPECT_EQ(image.height(), int(points.height() * 2));
    EXPECT_EQ(image.devicePixelRatio(), 2);
    // More than 5% of the pixels must differ from the corner, which a face that drew nothing but
    // its background would fail.
    EXPECT_GT(drawnShare(image), 0.05) << "not blank";
}

// Only dark is set; every other switch keeps Appearance's defaults.
Appearance appearance(bool dark) {
    Appearance a;
    a.dark = dark;
    return a;
}

}  // namespace

// Written for people to look at: build/tests/NativeWidgetsUI/faces/*.png.
TEST(FaceImages, RatesInEveryFamilyLanguageAndAppearance) {
    // 2 languages x 2 appearances x 3 families x 3 modes gives 36 rates images per run.
    for (const char* language : {"fa", "en"})
        for (bool dark : {false, true})
            for (WidgetFamily family : {WidgetFamily::small, WidgetFamily::medium, WidgetFamily::large}) {
                const WidgetSnapshot snapshot = test::faceSnapshot(language);
                const std::string base = std::string("rates-") + familyName(family) + "-" + language +
                                         (dark ? "-dark" : "-light");
                // The three modes are the normal face, the placeholder and the gallery preview,
                // told apart by the file suffix.
                const struct {
                    const char* suffix;
                    bool placeholder, preview;
                } modes[] = {{"", false, false}, {"-placeholder", true, false}, {"-preview", false, true}};
                for (const auto& mode : modes) {
                    // Both the placeholder and the preview draw the gallery preview snapshot built
                    // from the fixture's preferences; only the normal mode draws the fixture
                    // itself.
                    const WidgetSnapshot& shown =
                        mode.preview || mode.placeholder
                            ? WidgetSnapshot::galleryPreview(snapshot.preferences, test::faceDate())
                            : snapshot;
                    check(WidgetEntry::ratesImage(shown, test::faceDate(), family, mode.placeholder, mode.preview,
                                                  appearance(dark)),
                          familySize(family), base + mode.suffix);
                }
            }
}

// The calendar face is drawn only in the medium and large families, three images each: the fixture
// with 7, then with 0, as its second argument, and that empty one again with notesUnavailable set.
TEST(FaceImages, CalendarInEveryFamilyLanguageAndAppearance) {
    for (const char* language : {"fa", "en"})
        for (bool dark : {false, true})
            for (WidgetFamily family : {WidgetFamily::medium, WidgetFamily::large}) {
                const std::string base = std::string("calendar-") + familyName(family) + "-" + language +
                                         (dark ? "-dark" : "-light");
                check(WidgetEntry::calendarImage(test::faceSnapshot(language, 7), test::faceDate(), family,
                                                 appearance(dark)),
                      familySize(family), base);
                WidgetSnapshot empty = test::faceSnapshot(language, 0);
                check(WidgetEntry::calendarImage(empty, test::faceDate(), family, appearance(dark)),
                      familySize(family), base + "-empty");
                // The same empty snapshot is reused, so the -unavailable image differs from -empty
                // by this flag alone.
                empty.notesUnavailable = true;
                check(WidgetEntry::calendarImage(empty, test::faceDate(), family, appearance(dark)),
                      familySize(family), base + "-unavailable");
            }
}

// The desktop calendar panel draws the large layout at 650 x 390 with 20 points of padding.
TEST(FaceImages, CalendarAsTheDesktopPanel) {
    for (const char* language : {"fa", "en"}) {
        const QSizeF size(650, 390);
        // The pixel buffer is twice the point size, as check() expects.
        QImage image(int(size.width() * 2), int(size.height() * 2), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        // 2835 dots per metre is about 72 dots per inch.
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        // Starting transparent means the background painted next decides the corner colour
        // drawnShare compares with.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        const WidgetSnapshot snapshot = test::faceSnapshot(language, 4);
        const Appearance light;
        // The background fills the whole 650 x 390 rect; the view is inset 20 points on every
        // side, so it gets 650 - 40 = 610 by 390 - 40 = 350.
        NativeWidgetBackground(snapshot.preferences, light).paint(painter, QRectF(QPointF(0, 0), size));
        NativeCalendarView{snapshot, test::faceDate(), true}.paint(painter, QRectF(20, 20, 610, 350), false);
        // The painter is ended before check() saves the image, so all drawing is finished first.
        painter.end();
        check(image, size, std::string("calendar-desktop-") + language);
    }
}
