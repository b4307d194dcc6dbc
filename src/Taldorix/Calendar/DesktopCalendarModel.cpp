/*
 * Builds the desktop calendar panel's layout from the preferences and the light or dark scheme,
 * and tells which part lies under a point. `make` places the header row through one helper that
 * measures from the leading edge, so the same offsets mirror for right-to-left languages. The face
 * fills what remains below the header. `partAt` reads only the frames that `make` produced, so
 * call it on a model from `make`.
 */
#include "Taldorix/Calendar/DesktopCalendarModel.h"

#include "NativeWidgetsUI/Kit/WidgetColors.h"
#include "Taldorix/Texts/DesktopCalendarTexts.h"
#include "WidgetCore/Preferences.h"

namespace qv {

DesktopCalendarModel DesktopCalendarModel::make(const Preferences& preferences, bool dark) {
    const WidgetColors colors(preferences, dark);
    const Language language = preferences.language;
    DesktopCalendarModel m;
    m.rtl = language.rightToLeft();
    m.dragEnabled = preferences.dragEnabled;

    // The header row runs from the leading edge: hide, add, then the title taking the rest,
    // its text at the trailing edge.
    const QRectF header(padding, padding, width - 2 * padding, headerHeight);
    // Offsets run from the header's leading edge. With the header spanning x 20 to 630, the hide
    // button (offset 0, width 20) lands at x 20 in left-to-right and at 630 − 0 − 20 = 610 in
    // right-to-left.
    auto fromLeading = [&](double offset, double w) {
        return m.rtl ? QRectF(header.right() - offset - w, header.top(), w, header.height())
                     : QRectF(header.left() + offset, header.top(), w, header.height());
    };
    m.hide = {fromLeading(0, buttonSize), "xmark.circle.fill", colors.secondary,
              Texts::qtext(language, Texts::DesktopCalendar::hideHelp)};
    m.add = {fromLeading(buttonSize + buttonSpacing, buttonSize), "plus.circle.fill", colors.accent,
             Texts::qtext(language, Texts::DesktopCalendar::addHelp)};
    // Skips two buttons and their spacing: 2 × (20 + 8) = 56, so the title spans 610 − 56 = 554 pt
    // up to the trailing edge.
    const double titleOffset = 2 * (buttonSize + buttonSpacing);
    m.title.text = Texts::qtext(language, Texts::DesktopCalendar::title);
    m.title.frame = fromLeading(titleOffset, header.width() - titleOffset);
    m.title.font = FaceFont::face(preferences, 11, true);
    m.title.color = colors.secondary;
    // The title's text sits at the trailing edge, which is the left in right-to-left and the right
    // otherwise.
    m.title.alignment = (m.rtl ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    m.title.rtl = m.rtl;

    // The face starts at 20 + 20 + 12 = 52, so it is 610 × (390 − 20 − 52) = 610 × 318 pt.
    const double faceTop = header.bottom() + rowSpacing;
    m.face = QRectF(padding, faceTop, width - 2 * padding, height - padding - faceTop);
    m.border = QColor(255, 255, 255, 51);
    return m;
}

// The header frames do not overlap (hide 0–20, add 28–48, title 56–610 from the leading edge).
// Gaps between buttons and the outer padding therefore give none.
DesktopCalendarModel::Part DesktopCalendarModel::partAt(const QPointF& point) const {
    if (hide.frame.contains(point)) return Part::hide;
    if (add.frame.contains(point)) return Part::add;
    if (title.frame.contains(point)) return Part::title;
    if (face.contains(point)) return Part::face;
    return Part::none;
}

}  // namespace qv
