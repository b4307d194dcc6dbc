/*
 * Paints a WidgetModel with a QPainter, using only the frames and colors the model carries. The
 * background is drawn through SurfaceCache under a key mixed from its colors and radius, so an
 * unchanged look is reused rather than redrawn. Tools, header and footer are drawn at their model
 * frames; the footer is drawn relative to a given origin, so its own view can paint it at (0, 0).
 * paintWidgetFace composes the whole face in order: background, hover tools at toolOpacity, the
 * settings tool, the header, the cards at their frames and the footer.
 */
#include "Taldorix/Widget/WidgetPainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "NativeWidgetsUI/Kit/AntiqueScaleIcon.h"
#include "NativeWidgetsUI/Kit/Colors.h"
#include "NativeWidgetsUI/Kit/SymbolImages.h"
#include "NativeWidgetsUI/Kit/Text.h"
#include "Taldorix/Widget/RateCardPainter.h"
#include "Taldorix/Widget/Shapes.h"
#include "Taldorix/Widget/SurfaceCache.h"
#include "Taldorix/Widget/WidgetModel.h"

namespace qv {
namespace {

using shapes::rounded;

// The material is filled first and the tinted background over it, then the border ring with a
// gradient from borderLight at the top left to borderShade at the bottom right. save/restore keeps
// antialiasing from leaking into later drawing.
void drawBackground(QPainter& painter, const WidgetModel& m, const QRectF& bounds) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = rounded(bounds, m.radius);
    if (m.material) painter.fillPath(shape, *m.material);
    painter.fillPath(shape, m.background);
    QLinearGradient border(bounds.topLeft(), bounds.bottomRight());
    border.setColorAt(0, m.borderLight);
    border.setColorAt(1, m.borderShade);
    painter.fillPath(shapes::innerBorder(bounds, m.radius, 0.7), border);
    painter.restore();
}

}  // namespace

void paintWidgetBackground(QPainter& painter, const WidgetModel& m) {
    // The cache key starts from a fixed seed and mixes in each color's 64-bit RGBA. Transparent
    // stands in when there is no material, so faces with equal colors and radius map to the same
    // key.
    std::uint64_t look = 0xCBF29CE484222325ull;
    for (const QColor& c : {m.background, m.material.value_or(QColor(Qt::transparent)), m.borderLight, m.borderShade})
        look = SurfaceCache::mix(look, c.rgba64());
    // The radius enters the key in hundredths, truncated: 16 becomes 1600.
    look = SurfaceCache::mix(look, std::uint64_t(m.radius * 100));
    SurfaceCache::paint(painter, QRectF(QPointF(0, 0), m.size), 0, look,
                        [&](QPainter& p, const QRectF& r) { drawBackground(p, m, r); });
}

void paintWidgetTool(QPainter& painter, const WidgetModel& m, int index) {
    // Any index at or past the hover tools' count selects the settings tool, which is why 5 means
    // settings.
    const WidgetModel::Tool& tool = index < int(m.tools.size()) ? m.tools[std::size_t(index)] : m.settings;
    // An empty symbol marks the converter, drawn as a 14 by 14 scale icon centred in the tool's
    // frame.
    if (tool.symbol.empty()) {
        const QRectF icon(tool.frame.center().x() - 7, tool.frame.center().y() - 7, 14, 14);
        AntiqueScaleIcon::paint(painter, icon, m.toolColor, 1, 0);
    } else {
        SymbolImages::paint(painter, tool.frame, tool.symbol, 12, m.toolColor, SymbolImages::Weight::medium);
    }
}

void paintWidgetHeader(QPainter& painter, const WidgetModel& m) {
    const WidgetModel::Header& h = m.header;
    Text::Style title;
    title.font = h.titleFont.font();
    title.color = h.titleColor;
    // Right alignment matches titleFrame, which make() lays out ending just left of the dot.
    title.alignment = Qt::AlignRight | Qt::AlignVCenter;
    title.minimumScale = 0.8;
    Text::draw(painter, h.titleFrame, h.title, title);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(h.dotColor);
    painter.drawEllipse(h.dotFrame);
    painter.restore();
    SymbolImages::paint(painter, h.iconFrame, "chart.line.uptrend.xyaxis", 12, h.iconColor,
                        SymbolImages::Weight::semibold);
}

void paintWidgetFooter(QPainter& painter, const WidgetFooterModel& f, QPointF origin) {
    painter.save();
    // Everything below uses frames in the footer's own coordinates. The translate places them, and
    // restore undoes it along with the pen and brush changes.
    painter.translate(origin);
    painter.setRenderHint(QPainter::Antialiasing);
    Text::Style style;
    style.font = f.font.font();
    // While busy, the footer shows the busy text and a rounded progress bar. The filled part is
    // the bar's width times progress, e.g. 200 × 0.25 = 50, and a zero-width fill is skipped
    // rather than drawn as an empty path.
    if (f.busy) {
        style.color = f.accent;
        style.alignment = Qt::AlignCenter;
        Text::draw(painter, f.busyTextFrame, f.busyText, style);
        const double r = f.barFrame.height() / 2;
        painter.fillPath(rounded(f.barFrame, r), f.track);
        QRectF done = f.barFrame;
        done.setWidth(f.barFrame.width() * f.progress);
        if (done.width() > 0) painter.fillPath(rounded(done, r), f.accent);
    } else {
        // When not busy, the footer shows the source text, a halo with the status dot drawn over
        // it, and the date right-aligned, which may shrink to 0.6 scale.
        style.color = f.secondary;
        Text::draw(painter, f.sourceFrame, f.source, style);
        painter.setPen(Qt::NoPen);
        painter.setBrush(f.haloColor);
        painter.drawEllipse(f.haloFrame);
        painter.setBrush(f.dotColor);
        painter.drawEllipse(f.dotFrame);
        style.alignment = Qt::AlignRight | Qt::AlignVCenter;
        style.minimumScale = 0.6;
        Text::draw(painter, f.dateFrame, f.date, style);
    }
    painter.restore();
}

void paintWidgetFace(QPainter& painter, const WidgetModel& m) {
    paintWidgetBackground(painter, m);
    // At zero opacity the hover tools are skipped entirely; the settings tool below is always
    // drawn.
    if (m.toolOpacity > 0) {
        painter.save();
        painter.setOpacity(m.toolOpacity);
        for (int i = 0; i < int(m.tools.size()); ++i) paintWidgetTool(painter, m, i);
        painter.restore();
    }
    paintWidgetTool(painter, m, 5);
    paintWidgetHeader(painter, m);
    // Cards are drawn at the top left of their frames, relying on cards and cardFrames having
    // equal length as make() and between() produce them.
    for (std::size_t i = 0; i < m.cards.size(); ++i) paintRateCard(painter, m.cards[i], m.cardFrames[i].topLeft());
    paintWidgetFooter(painter, m.footer, m.footerFrame.topLeft());
}

}  // namespace qv
