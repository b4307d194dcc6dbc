/*
 * Lays out the gallery in points. A title and hint go across the top. Each widget kind gets one
 * column with its name and description, and the kind's families are stacked below as preview
 * frames. An optional remove button sits at the bottom. Persian mirrors the columns and
 * right-aligns text and previews, and hit tests run against the resulting frames.
 */
#include "QuillavenWidgets/GalleryModel.h"

#include "NativeWidgetsUI/Kit/Text.h"
#include "WidgetCore/Preferences.h"

namespace qv::widgets {
namespace {

// Picks the Persian or the English text; both are UTF-8 literals.
QString tr(bool fa, const char* persian, const char* english) { return QString::fromUtf8(fa ? persian : english); }

FaceLabel label(const Preferences& p, const QString& text, const QRectF& frame, double size, bool bold,
                const QColor& color, bool rtl, int lines = 1) {
    FaceLabel l;
    l.text = text;
    l.frame = frame;
    l.font = FaceFont::face(p, size, bold);
    l.color = color;
    l.rtl = rtl;
    // Horizontal alignment follows the reading direction; text is always centred vertically in its
    // frame.
    l.alignment = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    l.maxLines = lines;
    return l;
}

QString familyTitle(bool fa, WidgetFamily f) {
    switch (f) {
    case WidgetFamily::small: return tr(fa, "کوچک", "Small");
    case WidgetFamily::medium: return tr(fa, "متوسط", "Medium");
    case WidgetFamily::large: return tr(fa, "بزرگ", "Large");
    }
    // Reached only for a value outside the three families, giving an empty title.
    return {};
}

}  // namespace

GalleryModel GalleryModel::make(const Preferences& p, bool dark, const std::string& removeTarget) {
    GalleryModel m;
    const bool fa = p.language.isPersian();
    m.rtl = fa;
    m.colors = WidgetColors(p, dark);
    const double columnWidth = familySize(WidgetFamily::medium).width();
    // Room for two medium-width columns with margins at both sides and between them: 3 by 24 plus
    // twice the column width.
    const double width = 3 * margin + 2 * columnWidth;
    m.windowTitle = tr(fa, "افزودن ویجت", "Add widget");
    m.title = label(p, m.windowTitle, QRectF(margin, margin, width - 2 * margin, 30), 20, true, m.colors.foreground, fa);
    m.hint = label(p, tr(fa, "روی یک ویجت کلیک کنید تا روی دسکتاپ قرار بگیرد. برای جابه‌جایی، ویجت را بکشید.",
                         "Click a widget to place it on the desktop. Drag a placed widget to move it."),
                   QRectF(margin, margin + 34, width - 2 * margin, 20), 12, false, m.colors.secondary, fa);

    double bottom = 0;
    // Below the title (24 to 54) and the hint (58 to 78); captions then take 90 to 112 and 114 to
    // 150, and previews start at 158.
    const double top = margin + 66;
    const auto& kinds = widgetKinds();
    for (std::size_t column = 0; column < kinds.size(); ++column) {
        const KindInfo& kind = kinds[column];
        // Persian reads from the right: the first kind takes the right column.
        const std::size_t slot = fa ? kinds.size() - 1 - column : column;
        const double x = margin + double(slot) * (columnWidth + margin);
        m.captions.push_back(label(p, QString::fromUtf8(kind.displayName.data(), int(kind.displayName.size())),
                                   QRectF(x, top, columnWidth, 22), 14, true, m.colors.foreground, fa));
        m.captions.push_back(label(p, QString::fromUtf8(kind.description.data(), int(kind.description.size())),
                                   QRectF(x, top + 24, columnWidth, 36), 11, false, m.colors.secondary, fa, 2));
        double y = top + 68;
        for (WidgetFamily family : kind.families) {
            const QSizeF size = familySize(family);
            // In Persian a family narrower than the column is pushed to the column's right edge.
            const double left = fa ? x + columnWidth - size.width() : x;
            m.items.push_back({kind.kind, family, QRectF(QPointF(left, y), size),
                               QString::fromUtf8(kind.displayName.data(), int(kind.displayName.size())) + " · " +
                                   familyTitle(fa, family)});
            // Leaves `spacing` after the last preview too; the final height takes it back off.
            y += size.height() + spacing;
        }
        // The taller column decides where the remove button and the window end.
        bottom = std::max(bottom, y);
    }
    if (!removeTarget.empty()) {
        m.removeTarget = removeTarget;
        // 180 by 32, at the left margin in Persian and the right margin otherwise, just below the
        // columns.
        const QRectF button(fa ? margin : width - margin - 180, bottom + 4, 180, 32);
        m.removeButton = button;
        FaceLabel l = label(p, tr(fa, "حذف این ویجت از دسکتاپ", "Remove this widget"), button, 13, true,
                            m.colors.negative, fa);
        l.alignment = Qt::AlignCenter;
        m.removeLabel = l;
        bottom = button.bottom() + spacing;
    }
    // Content bottom plus the bottom margin less the trailing spacing; e.g. bottom 400 gives 400 +
    // 24 - 16 = 408.
    m.size = QSizeF(width, bottom + margin - spacing);
    return m;
}

const GalleryModel::Item* GalleryModel::itemAt(const QPointF& point) const {
    // Returns a pointer into `items`, valid only while this model is neither changed nor replaced.
    for (const auto& item : items)
        if (item.frame.contains(point)) return &item;
    return nullptr;
}

bool GalleryModel::removeAt(const QPointF& point) const { return removeButton && removeButton->contains(point); }

}  // namespace qv::widgets
