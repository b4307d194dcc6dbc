// The card as its view draws it, from a still image and badge layers reused across pulse and
// shake frames, against the card drawn directly: the same pixels at rest, close during a pulse
// and a shake, and drawn again whenever anything but the motion changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include <QImage>
#include <QPainter>

#include "NativeWidgetsUI/Kit/AssetBadge.h"
#include "Platform/WidgetFont.h"
#include "Taldorix/Kit/RasterBands.h"
#include "Taldorix/Widget/RateCardImage.h"
#include "Taldorix/Widget/RateCardPainter.h"
#include "Widget/WidgetSupport.h"

namespace qv {
namespace {

using namespace widgettest;

constexpr double margin = 4;

QSize area(const RateCardModel& m) { return (m.size + QSizeF(2 * margin, 2 * margin)).toSize(); }

// The card drawn directly, as it was before the still image existed.
QImage direct(const RateCardModel& m, double ratio) {
    QImage image(area(m) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    RasterBands::paint(image, [&](QPainter& p) { paintRateCard(p, m, {margin, margin}, CardLayers::shapes); });
    QPainter texts(&image);
    paintRateCard(texts, m, {margin, margin}, CardLayers::texts);
    return image;
}

struct Difference {
    int largest = 0;  // of any channel of any pixel
    double mean = 0;  // over all channels of all pixels
};

Difference compare(const QImage& a, const QImage& b) {
    Difference d;
    if (a.size() != b.size()) return {255, 255};
    long total = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int channels[] = {std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                                    std::abs(qBlue(pa[x]) - qBlue(pb[x])), std::abs(qAlpha(pa[x]) - qAlpha(pb[x]))};
            const int most = *std::max_element(std::begin(channels), std::end(channels));
            d.largest = std::max(d.largest, most);
            for (int c : channels) total += c;
        }
    }
    d.mean = total / (double(a.width()) * a.height() * 4);
    return d;
}

// A moving card drawn from kept images is as close to the card drawn directly as that drawing
// is to itself at a scale a few thousandths off: well under half the difference the motion
// itself makes.
void expectMoved(const QImage& drawn, const RateCardModel& m, double ratio) {
    const RateCardModel unmoved = RateCardImage::still(m);
    const QImage expected = direct(m, ratio);
    const Difference d = compare(drawn, expected);
    EXPECT_LT(d.mean, 4);
    EXPECT_LT(d.mean, compare(direct(unmoved, ratio), expected).mean / 2);
}

void save(const QImage& image, const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(QUILLAVEN_WIDGET_OUTPUT);
    std::filesystem::create_directories(folder);
    image.save(QString::fromStdString((folder / (name + ".png")).string()));
}

RateCardModel model(const std::string& language, bool compact, double pulse, BadgeMotion badge) {
    RateCardInput in = card("gold-18k", settings(language, compact));
    // The store sets the price face's language from the settings; here the case does.
    WidgetFont::setLanguage(in.preferences.language);
    in.pulse = pulse;
    in.badge = badge;
    return RateCardModel::make(in, compact ? QSizeF(152, 38) : QSizeF(152, 150));
}

TEST(RateCardImage, DrawsWhatTheCardPainterDraws) {
    const BadgeMotion still = BadgeMotion::still, shaking{1.6, -2.4, 0.7};
    struct Case {
        const char* name;
        double pulse;
        BadgeMotion badge;
    };
    const Case cases[] = {
        {"rest", 1, still},
        {"pulse", 1.028, still},
        {"shake", 1, shaking},
        {"pulse-and-shake", 1.014, shaking},
    };
    for (const char* language : {"en", "fa"})
        for (bool compact : {false, true})
            for (double ratio : {1.0, 2.0})
                for (const Case& c : cases) {
                    const std::string name = std::string("card-image-") + c.name + "-" + language +
                                             (compact ? "-compact" : "-standard") + (ratio == 2 ? "@2x" : "");
                    SCOPED_TRACE(name);
                    const RateCardModel m = model(language, compact, c.pulse, c.badge);
                    ASSERT_EQ(m.scale, c.pulse);
                    RateCardImage image;
                    const QImage drawn = image.render(m, area(m), ratio, {margin, margin});
                    const Difference d = compare(drawn, direct(m, ratio));
                    if (ratio == 2 && !compact) save(drawn, name);
                    if (c.pulse == 1 && c.badge == still) EXPECT_EQ(d.largest, 0);
                    else expectMoved(drawn, m, ratio);
                }
}

// The badge's sparkle sits in its top trailing corner: top right in English, top left in
// Persian, where the whole card is mirrored.
TEST(RateCardImage, TheBadgesSparkleSitsInTheTopTrailingCorner) {
    for (const char* language : {"en", "fa"}) {
        const RateCardModel m = model(language, false, 1, BadgeMotion{0, 0, 1});
        const QRectF frame = m.badgeFrame;
        QImage image(int(frame.right()) + 8, int(frame.bottom()) + 8, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            cardBadge(m).paintLayer(p, frame, AssetBadge::Layer::sparkle);
        }
        double sumX = 0, sumY = 0, count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 0) {
                    sumX += x + 0.5;
                    sumY += y + 0.5;
                    ++count;
                }
        ASSERT_GT(count, 0) << language;
        const bool persian = std::string(language) == "fa";
        EXPECT_EQ(sumX / count > frame.center().x(), !persian) << language << ": sparkle at x " << sumX / count;
        EXPECT_LT(sumY / count, frame.center().y()) << language;
    }
}

TEST(RateCardImage, DrawsTheStillCardAgainOnlyWhenMoreThanTheMotionChanged) {
    struct Step {
        const char* name;
        std::function<void(RateCardInput&)> change;
        bool drawnAgain;
    };
    const Step steps[] = {
        {"pulse", [](RateCardInput& in) { in.pulse = 1.02; }, false},
        {"shake", [](RateCardInput& in) { in.badge = {-1.2, -0.8, 0.3}; }, false},
        {"at rest", [](RateCardInput& in) { in.pulse = 1; in.badge = BadgeMotion::still; }, false},
        {"price", [](RateCardInput& in) { in.rate = fresh("gold-18k", 61250); }, true},
        {"fade step", [](RateCardInput& in) { in.strength = 0.5; }, true},
        {"title", [](RateCardInput& in) { in.asset->nameEN = "Gold"; }, true},
        {"hover", [](RateCardInput& in) { in.hovering = true; }, true},
        {"trail", [](RateCardInput& in) { in.trail.pop_back(); }, true},
        // At rest the badge went into the still image, which must be drawn without it once.
        {"pulse after a rest", [](RateCardInput& in) { in.pulse = 1.01; }, true},
        {"shake again", [](RateCardInput& in) { in.badge = {0.6, -2, 0.8}; }, false},
    };
    RateCardInput in = card("gold-18k", settings("en", false));
    in.pulse = 1.01;
    in.badge = BadgeMotion::still;
    const QSizeF size(152, 150);
    RateCardImage image;
    RateCardModel m = RateCardModel::make(in, size);
    image.render(m, area(m), 1, {margin, margin});
    int draws = image.stillDraws();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(in);
        m = RateCardModel::make(in, size);
        const QImage drawn = image.render(m, area(m), 1, {margin, margin});
        EXPECT_EQ(image.stillDraws() - draws, step.drawnAgain ? 1 : 0);
        draws = image.stillDraws();
        // No stale pixels: at rest exactly the direct drawing, moving close to it.
        if (m.scale == 1 && m.motion == BadgeMotion::still) EXPECT_EQ(compare(drawn, direct(m, 1)).largest, 0);
        else expectMoved(drawn, m, 1);
    }
    // A new pixel ratio is a new image.
    image.render(m, area(m), 2, {margin, margin});
    EXPECT_EQ(image.stillDraws() - draws, 1);
}

// A shaking card's view repaints only what its badge may cover before and after a frame:
// every pixel outside that changes not at all.
TEST(RateCardImage, AShakeChangesNothingOutsideTheBadgesReach) {
    const BadgeMotion motions[] = {BadgeMotion::still, {2.3, 0, 0.1}, {-2.3, -3, 1}, {0.4, -1.5, 0.6},
                                   {-1.1, -0.2, 0.05}, BadgeMotion::still};
    for (const char* language : {"en", "fa"})
        for (bool compact : {false, true})
            for (double ratio : {1.0, 2.0}) {
                SCOPED_TRACE(std::string(language) + (compact ? " compact" : " standard") + " @" +
                             std::to_string(int(ratio)));
                RateCardImage image;
                RateCardModel before = model(language, compact, 1, motions[0]);
                QImage shown = image.render(before, area(before), ratio, {margin, margin});
                for (std::size_t i = 1; i < std::size(motions); ++i) {
                    const RateCardModel after = model(language, compact, 1, motions[i]);
                    const QImage next = image.render(after, area(after), ratio, {margin, margin});
                    const QRectF reach = RateCardImage::badgeReach(before, {margin, margin})
                                             .united(RateCardImage::badgeReach(after, {margin, margin}));
                    const QRect pixels = QRectF(reach.topLeft() * ratio, reach.size() * ratio).toAlignedRect();
                    int outside = 0;
                    for (int y = 0; y < next.height(); ++y)
                        for (int x = 0; x < next.width(); ++x)
                            if (!pixels.contains(x, y) && next.pixel(x, y) != shown.pixel(x, y)) ++outside;
                    EXPECT_EQ(outside, 0) << "frame " << i;
                    EXPECT_LT(reach.width() * reach.height(), after.size.width() * after.size.height() / 2);
                    shown = next.copy();
                    before = after;
                }
            }
}

}  // namespace
}  // namespace qv
