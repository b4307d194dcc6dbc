/*
 * Tests the update strip's model and widget against a ShownManager, which lets a test set the
 * phase, percent, byte counts, version and detail directly and records each check call instead of
 * reaching a service. The `phases` table drives most tests in a fixed order. The model tests
 * compare the mark, bar, retry flag, labels in both languages, the compact form and byte text. The
 * view tests send mouse events, tie the spinner to visibility, compare painting in a window with
 * painting alone, save screenshots and check which side the bar fills from. The widget language is
 * global, and the last test sets it back.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include "Support/Fakes/FakeClock.h"
#include "Support/WindowPaint.h"
#include "Platform/WidgetFont.h"
#include "Taldorix/Updater/UpdateManager.h"
#include "Taldorix/Updater/UpdateStripModel.h"
#include "Taldorix/Updater/Views/UpdateStrip.h"

namespace qv {
namespace {

using Mark = UpdateStripModel::Mark;

// A manager whose published values the test sets, and whose checks it counts.
class ShownManager : public UpdateManager {
public:
    // Only the running version is set; every other environment field keeps its default.
    explicit ShownManager(const Clock& clock) : UpdateManager(clock, environment()) {}
    using UpdateManager::setPublished;
    std::vector<bool> checks;
    // Publishing `checking` matters: the retry tests expect the spinner to show right after a tap.
    void check(bool manual) override {
        checks.push_back(manual);
        setPublished(UpdatePhase::checking, 0, 0, 0, "", "");
    }

private:
    static Environment environment() {
        Environment env;
        env.runningVersion = "1.4.2";
        return env;
    }
};

struct Shown {
    const char* name;
    UpdatePhase phase;
    int percent;
    std::int64_t received;
    std::int64_t total;
    const char* version;
    const char* detail;
};

// The order matters: entry i is checked against expected[i] in the first test. For rolledback, the
// detail holds the version that failed.
const Shown phases[] = {
    {"idle", UpdatePhase::idle, 0, 0, 0, "", ""},
    {"checking", UpdatePhase::checking, 0, 0, 0, "", ""},
    {"downloading", UpdatePhase::downloading, 42, 21'400'000, 50'900'000, "1.5.0", ""},
    {"verifying", UpdatePhase::verifying, 100, 50'900'000, 50'900'000, "1.5.0", ""},
    {"installing", UpdatePhase::installing, 100, 50'900'000, 50'900'000, "1.5.0", ""},
    {"unpublished", UpdatePhase::unpublished, 0, 0, 0, "", ""},
    {"current", UpdatePhase::current, 0, 0, 0, "", ""},
    {"rolledback", UpdatePhase::rolledBack, 0, 0, 0, "", "1.5.0"},
    {"error", UpdatePhase::error, 0, 0, 0, "", "Update signature or integrity check failed"},
};

TEST(UpdateStripModel, EachPhaseShowsItsMarkBarAndDetail) {
    FakeClock clock;
    ShownManager manager(clock);
    struct Expect {
        Mark mark;
        bool progress;
        bool tapRetries;
    };
    // For example, rolledback shows the check mark without a bar but a tap retries, and error
    // shows the retry mark.
    const Expect expected[] = {
        {Mark::check, false, false},  {Mark::spinner, false, false}, {Mark::spinner, true, false},
        {Mark::spinner, true, false}, {Mark::spinner, true, false},  {Mark::check, false, false},
        {Mark::check, false, false},  {Mark::check, false, true},    {Mark::retry, false, true},
    };
    for (std::size_t i = 0; i < std::size(phases); ++i) {
        const Shown& s = phases[i];
        manager.setPublished(s.phase, s.percent, s.received, s.total, s.version, s.detail);
        // The second argument picks Persian and the third the compact form, as the later calls
        // show.
        const auto m = UpdateStripModel::make(manager, false, false);
        EXPECT_EQ(m.mark, expected[i].mark) << s.name;
        EXPECT_EQ(m.progress, expected[i].progress) << s.name;
        EXPECT_EQ(m.tapRetries, expected[i].tapRetries) << s.name;
        EXPECT_EQ(m.version, s.version) << s.name;
        EXPECT_EQ(m.detail, s.detail) << s.name;
        EXPECT_EQ(m.label, manager.label(false)) << s.name;
        // Byte text appears exactly when the bar does.
        EXPECT_EQ(m.bytes.empty(), !expected[i].progress) << s.name;
        // Compact: one line, the bar, nothing else.
        const auto c = UpdateStripModel::make(manager, false, true);
        EXPECT_EQ(c.labelLines, 1) << s.name;
        EXPECT_TRUE(c.version.empty() && c.bytes.empty() && c.detail.empty()) << s.name;
        EXPECT_EQ(c.progress, expected[i].progress) << s.name;
    }
    manager.setPublished(UpdatePhase::downloading, 42, 21'400'000, 50'900'000, "1.5.0", "");
    EXPECT_EQ(UpdateStripModel::make(manager, false, false).label, "Downloading new version · 42%");
    EXPECT_EQ(UpdateStripModel::make(manager, true, false).label, "در حال دریافت نسخهٔ جدید · 42٪");
    // 21,400,000 and 50,900,000 bytes read as 21.4 MB and 50.9 MB.
    EXPECT_EQ(UpdateStripModel::make(manager, false, false).bytes, "21.4 MB / 50.9 MB");
    EXPECT_TRUE(UpdateStripModel::make(manager, true, false).rightToLeft);
}

// Nothing of this platform's build is published anywhere else: the strip speaks of Linux.
TEST(UpdateStripModel, TheUnpublishedStateSpeaksOfTheLinuxRelease) {
    FakeClock clock;
    ShownManager manager(clock);
    manager.setPublished(UpdatePhase::unpublished, 0, 0, 0, "", "");
    EXPECT_EQ(UpdateStripModel::make(manager, false, false).label, "First Linux release is not published yet");
    EXPECT_EQ(UpdateStripModel::make(manager, true, false).label, "نسخهٔ لینوکس هنوز منتشر نشده است");
}

TEST(UpdateStripModel, ByteCountsAreWrittenInDecimalUnits) {
    struct Case {
        std::int64_t bytes;
        const char* text;
    };
    // Decimal, rounded to the nearest unit: 1499 gives 1 KB and 1500 gives 2 KB. 999,500 rounds up
    // to 1000 KB and so moves to 1 MB. 4,000,000 drops the ".0", 134,217,728 reads as 134.2 MB,
    // and zero is written as "Zero KB", not in bytes.
    const Case cases[] = {
        {0, "Zero KB"},        {1, "1 byte"},         {999, "999 bytes"},      {1000, "1 KB"},
        {1499, "1 KB"},        {1500, "2 KB"},        {999'499, "999 KB"},     {999'500, "1 MB"},
        {4'200'000, "4.2 MB"}, {4'000'000, "4 MB"},   {134'217'728, "134.2 MB"}, {2'500'000'000, "2.5 GB"},
    };
    for (const auto& c : cases) EXPECT_EQ(UpdateStripModel::byteCount(c.bytes), c.text) << c.bytes;
}

TEST(UpdateStripView, TapRetriesOnlyAfterAFailureOrASkippedVersion) {
    FakeClock clock;
    ShownManager manager(clock);
    // The language callback answers false, so the strip is English; the last argument turns
    // compact off.
    UpdateStrip strip(manager, [] { return false; }, false);
    // Sized from heightForWidth so the click point falls inside the strip.
    strip.resize(320, strip.heightForWidth(320));
    for (const Shown& s : phases) {
        // Cleared for each phase, so each expectation sees only its own tap.
        manager.checks.clear();
        manager.setPublished(s.phase, s.percent, s.received, s.total, s.version, s.detail);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 5), QPointF(20, 5), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(20, 5), QPointF(20, 5), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(&strip, &press);
        QApplication::sendEvent(&strip, &release);
        // Matches the tapRetries column: only error and rolledBack retry.
        const bool retries = s.phase == UpdatePhase::error || s.phase == UpdatePhase::rolledBack;
        // A tap retries as a manual check, hence `true`.
        EXPECT_EQ(manager.checks, retries ? std::vector<bool>{true} : std::vector<bool>{}) << s.name;
        // After a retry the strip shows the spinner at once.
        if (retries) {
            EXPECT_EQ(strip.model().mark, Mark::spinner) << s.name;
        }
    }
}

// The whole strip is the tap area: a click on the detail text retries too, while a drag over
// it still selects the text and retries nothing.
TEST(UpdateStripView, AClickOnTheDetailRetriesAndADragOverItSelects) {
    FakeClock clock;
    ShownManager manager(clock);
    UpdateStrip strip(manager, [] { return false; }, false);
    manager.setPublished(UpdatePhase::error, 0, 0, 0, "", "Update signature or integrity check failed");
    strip.resize(340, strip.heightForWidth(340));
    // Shown and exposed so the detail label has real geometry and takes mouse selection.
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    // The first QLabel child is taken to be the detail text.
    auto* detail = strip.findChild<QLabel*>();
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(detail->isVisible());

    const QPoint start(4, detail->height() / 2);
    const QPoint end(detail->width() - 4, detail->height() / 2);
    QTest::mousePress(detail, Qt::LeftButton, {}, start);
    // Two moves so the label sees a drag rather than a click.
    QTest::mouseMove(detail, (start + end) / 2);
    QTest::mouseMove(detail, end);
    QTest::mouseRelease(detail, Qt::LeftButton, {}, end);
    EXPECT_TRUE(manager.checks.empty()) << "a drag selects";
    EXPECT_FALSE(detail->selectedText().isEmpty());

    QTest::mouseClick(detail, Qt::LeftButton, {}, QPoint(detail->width() / 2, detail->height() / 2));
    EXPECT_EQ(manager.checks, std::vector<bool>{true});
    EXPECT_EQ(strip.model().mark, Mark::spinner);
}

// In a window the painter starts left to right; Persian lines must still keep "…" and "٪"
// at their own end, so the strip reads the same there as rendered alone.
TEST(UpdateStripView, PersianLinesReadTheSameInAWindowAsAlone) {
    FakeClock clock;
    ShownManager manager(clock);
    // The global language is left at Persian here; the last test sets it back the same way.
    WidgetFont::setLanguage(Language::persian);
    UpdateStrip strip(manager, [] { return true; }, false);
    strip.setFont(WidgetFont::font(13, false));
    strip.setAutoFillBackground(true);
    for (const Shown& s : phases) {
        manager.setPublished(s.phase, s.percent, s.received, s.total, s.version, s.detail);
        strip.resize(340, strip.heightForWidth(340));
        // Compared per phase, since label, mark and detail all change.
        EXPECT_TRUE(test::paintedInWindow(strip) == test::paintedAlone(strip)) << s.name;
    }
}

TEST(UpdateStripView, TheSpinnerTurnsOnlyWhileTheStripIsOnScreen) {
    FakeClock clock;
    ShownManager manager(clock);
    UpdateStrip strip(manager, [] { return false; }, false);
    manager.setPublished(UpdatePhase::checking, 0, 0, 0, "", "");
    ASSERT_EQ(strip.model().mark, Mark::spinner);
    // Never shown yet, so no spin.
    EXPECT_FALSE(strip.spinning());  // a settings page never opened
    strip.show();
    EXPECT_TRUE(strip.spinning());
    strip.hide();
    EXPECT_FALSE(strip.spinning());
    strip.show();
    // A phase that is not busy stops the spinner even while the strip is visible.
    manager.setPublished(UpdatePhase::current, 0, 0, 0, "", "");
    EXPECT_FALSE(strip.spinning());
}

// Sets the highlight colour so the bar's fill can be found in the image; refresh() comes before
// resize() so the height fits the current phase. The image is double size at device pixel ratio 2.
QImage render(UpdateStrip& strip, bool dark) {
    QPalette palette;
    palette.setColor(QPalette::Window, dark ? QColor("#1e1f24") : QColor("#f5f5f7"));
    palette.setColor(QPalette::WindowText, dark ? QColor("#f2f2f5") : QColor("#1d1d1f"));
    palette.setColor(QPalette::Highlight, QColor("#2f7cf6"));
    strip.setPalette(palette);
    strip.setAutoFillBackground(true);
    strip.refresh();
    strip.resize(340, strip.heightForWidth(340));
    QImage image(strip.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(palette.color(QPalette::Window));
    strip.render(&image);
    return image;
}

TEST(UpdateStripView, RendersEveryPhaseInBothLanguagesAndThemes) {
    FakeClock clock;
    ShownManager manager(clock);
    const std::filesystem::path folder = UPDATER_SCREENSHOTS;
    std::filesystem::create_directories(folder);
    for (const char* language : {"fa", "en"}) {
        WidgetFont::setLanguage(Language::fromCode(language));
        const bool persian = std::string(language) == "fa";
        for (bool compact : {false, true}) {
            // Rebuilt for each language and form, because the language callback and the compact
            // flag are given at construction.
            UpdateStrip strip(manager, [persian] { return persian; }, compact);
            strip.setFont(WidgetFont::font(13, false));
            for (const Shown& s : phases) {
                // The compact form is rendered only for downloading and error.
                if (compact && s.phase != UpdatePhase::downloading &&
                    s.phase != UpdatePhase::error)
                    continue;
                manager.setPublished(s.phase, s.percent, s.received, s.total, s.version, s.detail);
                for (bool dark : {false, true}) {
                    const QImage image = render(strip, dark);
                    const std::string name = std::string("update-strip-") + s.name + (compact ? "-compact" : "") +
                                             "-" + language + (dark ? "-dark" : "-light") + ".png";
                    ASSERT_TRUE(image.save(QString::fromStdString((folder / name).string()))) << name;
                    // The bar's filled part is the accent colour, on the reading side.
                    if (s.phase == UpdatePhase::downloading && !compact) {
                        // RGB32 drops alpha so pixels compare by colour alone.
                        const QImage plain = image.convertToFormat(QImage::Format_RGB32);
                        int accent = 0;
                        // The inner loop breaks at the first matching pixel, so `accent` counts
                        // columns holding the colour. Each such column must lie in the reading
                        // side's half: the right for Persian, the left for English.
                        for (int x = 0; x < plain.width(); ++x)
                            for (int y = 0; y < plain.height(); ++y)
                                if (QColor(plain.pixel(x, y)) == QColor("#2f7cf6")) {
                                    ++accent;
                                    const bool nearStart = persian ? x > plain.width() / 2 : x < plain.width() / 2;
                                    EXPECT_TRUE(nearStart) << name;
                                    break;
                                }
                        EXPECT_GT(accent, 0) << name;
                    }
                }
            }
        }
    }
    // The loop ends on English, so the shared language is set back to Persian.
    WidgetFont::setLanguage(Language::persian);
}

}  // namespace
}  // namespace qv
