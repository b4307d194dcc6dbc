#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "NativeWidgetsUI/Kit/FaceLabel.h"
#include "NativeWidgetsUI/Kit/SymbolImages.h"
#include "NativeWidgetsUI/Kit/WidgetColors.h"
#include "WidgetCore/Instant.h"
#include "WidgetCore/Language.h"

namespace qv {

struct WidgetSnapshot;

// What the calendar face shows, with every frame worked out: the day's reminders on the left,
// the Jalali month grid (always right to left) on the right, and a title row in the large
// layout. Frames are in points from the top-left corner of the face.
struct NativeCalendarModel {
    struct Options {
        Instant date;  // the day shown as today
        bool large = false;
        bool dark = false;
    };

    struct Symbol {
        std::string name;
        double size = 0;
        QColor color;
        QRectF frame;
        SymbolImages::Weight weight = SymbolImages::Weight::regular;
    };

    struct Row {
        std::string id;
        std::string link;
        QRectF frame;
        QRectF dot;
        QColor dotColor;
        bool dotFilled = false;
        FaceLabel title;
        FaceLabel time;
        QString accessibilityLabel;
    };

    struct Day {
        Instant date;
        QRectF frame;
        FaceLabel jalali;
        std::optional<FaceLabel> gregorian;  // large layout only
        std::vector<QRectF> dotFrames;
        std::vector<QColor> dots;            // at most three
        bool today = false;
        bool outside = false;
        bool friday = false;
        bool past = false;
        QColor fill;                         // the accent for today, else clear
        double cornerRadius = 0;
        double opacity = 1;
        std::string link;
        Language language;
        // The Jalali and the Gregorian date, made when asked (date formatting is slow).
        QString accessibilityLabel() const;
    };

    WidgetColors colors;
    bool large = false;
    bool fa = false;
    QSizeF size;

    std::optional<FaceLabel> title;
    std::optional<Symbol> titleSymbol;

    QRectF remindersPane;
    QColor paneFill;  // clear in the large layout
    double paneRadius = 12;
    FaceLabel today;
    FaceLabel count;
    QRectF countCapsule;
    QColor countFill;
    std::vector<Row> rows;
    std::optional<FaceLabel> more;
    std::string moreLink;
    std::optional<Symbol> emptySymbol;
    std::optional<FaceLabel> emptyText;

    QRectF divider;
    QColor dividerColor;

    QRectF monthPane;
    FaceLabel monthTitle;
    std::array<FaceLabel, 7> weekdays;  // Saturday first, the rightmost column
    std::vector<Day> days;              // 28, 35 or 42
    int gridRows = 0;
    std::optional<FaceLabel> gregorianDate;

    static NativeCalendarModel make(const WidgetSnapshot& snapshot, const Options& options, const QSizeF& size);
    // The colour of a note colour name; the accent for any other name.
    static QColor noteColor(const std::string& name, const QColor& accent);
    // The link under a point of the face, or nothing.
    std::optional<std::string> link(const QPointF& point) const;
};

}  // namespace qv
