#include "Taldorix/Calendar/CalendarGrid.h"

#include <algorithm>
#include <cmath>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QPainterPath>
#include <QPixmapCache>
#include <QImage>

#include "NativeWidgetsUI/Kit/Colors.h"
#include "Taldorix/Kit/KitStyle.h"
#include "WidgetCore/IranianCalendar.h"

namespace qv {
namespace {

constexpr double radius = 12;

double columnWidth(double width) { return std::max(10.0, (width - 6 * CalendarGrid::columnGap) / 7); }

// Column 0 (Saturday) at the right edge.
double columnX(double width, int column) {
    const double w = columnWidth(width);
    return width - (column + 1) * w - column * CalendarGrid::columnGap;
}

QRectF cell(const QSizeF& size, double dayHeight, int index) {
    const int row = index / 7, column = index % 7;
    const double y = CalendarGrid::weekdayHeight + CalendarGrid::rowGap + row * (dayHeight + CalendarGrid::rowGap);
    return {columnX(size.width(), column), y, columnWidth(size.width()), dayHeight};
}

QPainterPath rounded(const QRectF& rect, double r) {
    QPainterPath path;
    path.addRoundedRect(rect, r, r);
    return path;
}

// A soft shadow under today's tile: layers that fade outward stand in for a blur.
constexpr double shadowMargin = 8;

void paintShadow(QPainter& p, const QRectF& rect, const QColor& accent) {
    constexpr int layers = 6;
    const QRectF base = rect.translated(0, 2);
    for (int i = layers; i >= 1; --i) {
        const double spread = i;
        const double weight = 0.15 * (1.0 - double(i) / (layers + 1)) / 2.2;
        p.fillPath(rounded(base.adjusted(-spread, -spread, spread, spread), radius + spread),
                   Colors::withOpacity(accent, weight));
    }
}

// A tile's shadow, fill and border, drawn once per look and size and then copied: most tiles
// share one of a handful of looks, and copying is far cheaper than filling and stroking.
QPixmap background(const QSizeF& size, const DayTile& t, const QColor& accent, qreal ratio) {
    const QString key = QStringLiteral("calendar-tile:%1x%2@%3:%4:%5:%6:%7:%8")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(ratio)
                            .arg(t.fill.rgba())
                            .arg(t.border.rgba())
                            .arg(t.borderWidth)
                            .arg(t.today)
                            .arg(accent.rgba());
    QPixmap art;
    if (QPixmapCache::find(key, &art)) return art;
    const QSizeF full(size.width() + 2 * shadowMargin, size.height() + 2 * shadowMargin);
    art = QPixmap((full * ratio).toSize());
    art.setDevicePixelRatio(ratio);
    art.fill(Qt::transparent);
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(QPointF(shadowMargin, shadowMargin), size);
    if (t.today) paintShadow(p, r, accent);
    p.fillPath(rounded(r, radius), t.fill);
    const double inset = t.borderWidth / 2;
    p.setPen(QPen(t.border, t.borderWidth));
    p.setBrush(Qt::NoBrush);
    p.drawPath(rounded(r.adjusted(inset, inset, -inset, -inset), radius - inset));
    p.end();
    QPixmapCache::insert(key, art);
    return art;
}

// Day numbers are the same few short texts in a few fonts and colours: each is drawn once
// and copied after (large glyphs would otherwise be filled as outlines on every paint).
QImage textArt(const QString& text, const QFont& font, const QColor& color, qreal ratio) {
    static QHash<QString, QImage> drawn;
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(font.key()).arg(color.rgba()).arg(ratio).arg(text);
    const auto found = drawn.constFind(key);
    if (found != drawn.constEnd()) return *found;
    if (drawn.size() > 600) drawn.clear();
    const QFontMetricsF metrics(font);
    const QSizeF size(std::ceil(metrics.horizontalAdvance(text)) + 2, std::ceil(metrics.height()));
    QImage art((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    art.setDevicePixelRatio(ratio);
    art.fill(Qt::transparent);
    QPainter p(&art);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    p.setPen(color);
    p.drawText(QPointF(1, metrics.ascent()), text);
    p.end();
    return *drawn.insert(key, art);
}

double snap(double value, qreal ratio) { return std::round(value * ratio) / ratio; }

// Where `art` of `size` goes in `rect` under `alignment` (centred unless right or bottom).
QRectF placed(const QRectF& rect, const QSizeF& size, Qt::Alignment alignment) {
    double x = rect.left() + (rect.width() - size.width()) / 2;
    if (alignment & Qt::AlignRight) x = rect.right() - size.width() + 1;
    double y = rect.top() + (rect.height() - size.height()) / 2;
    if (alignment & Qt::AlignBottom) y = rect.bottom() - size.height();
    return {QPointF(x, y), size};
}

void drawArt(QPainter& p, const QPointF& at, const QImage& art) {
    const qreal ratio = p.device()->devicePixelRatio();
    p.drawImage(QPointF(snap(at.x(), ratio), snap(at.y(), ratio)), art);
}

void drawText(QPainter& p, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
              Qt::Alignment alignment) {
    const QImage art = textArt(text, font, color, p.device()->devicePixelRatio());
    drawArt(p, placed(rect, art.deviceIndependentSize(), alignment).topLeft(), art);
}

void paintTile(QPainter& p, const QRectF& r, const DayTile& t, const CalendarGridContent& c) {
    p.setOpacity(t.opacity);
    // Whole pixels: a copy at a fractional offset would be resampled.
    const QPointF at(std::round(r.left() - shadowMargin), std::round(r.top() - shadowMargin));
    p.drawPixmap(at, background(r.size(), t, c.accent, p.device()->devicePixelRatio()));

    const qreal ratio = p.device()->devicePixelRatio();
    QColor number = t.number;
    number.setAlphaF(float(number.alphaF() * t.numberOpacity));
    const QImage jalali = textArt(t.jalali, t.today ? c.todayFont : c.numberFont, number, ratio);
    const QImage gregorian = textArt(t.gregorian, c.gregorianFont, c.secondary, ratio);
    const auto [jalaliBox, gregorianBox] =
        CalendarGrid::numberBoxes(r, jalali.deviceIndependentSize(), gregorian.deviceIndependentSize());
    // The Jalali number in the middle, the Gregorian number at the bottom right.
    drawArt(p, jalaliBox.topLeft(), jalali);
    drawArt(p, gregorianBox.topLeft(), gregorian);

    // Note marks at the bottom left, leaving room for the Gregorian number.
    p.setPen(Qt::NoPen);
    if (!t.marks.empty()) {
        const double count = double(t.marks.size());
        const double room = std::max(0.0, r.width() - 6 - 26);
        const double width = std::min(13.0, std::max(0.0, (room - 2 * (count - 1)) / count));
        double x = r.left() + 6;
        const double y = r.bottom() - 5 - 3;
        for (const QColor& mark : t.marks) {
            p.setBrush(mark);
            p.drawRoundedRect(QRectF(x, y, width, 3), 1.5, 1.5);
            x += width + 2;
        }
    }
    if (t.today) {
        p.setBrush(c.accent);
        p.drawRoundedRect(QRectF(r.center().x() - 16, r.top() + 5, 32, 3), 1.5, 1.5);
    }
    p.setOpacity(1);
}

}  // namespace

namespace {

// The tiles are sized in the window's pixels, so their numbers take the same sizes in pixels
// (the window's other faces are points on the screen): the numbers then sit in their tiles as
// designed, clear of the today bar and the Gregorian number.
QFont tileFont(double size, bool bold = false) {
    QFont font = kit::font(size, bold);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96;
    if (dpi > 0) font.setPointSizeF(size * 72 / dpi);
    return font;
}

}  // namespace

std::pair<QRectF, QRectF> CalendarGrid::numberBoxes(const QRectF& tile, const QSizeF& jalali, const QSizeF& gregorian) {
    const QRectF gregorianBox =
        placed(QRectF(tile.left(), tile.top(), tile.width() - 6, tile.height() - 4), gregorian, Qt::AlignRight | Qt::AlignBottom);
    QRectF jalaliBox = placed(tile, jalali, Qt::AlignCenter);
    // A short tile (a small window) has no room for both in their places: the Jalali number
    // rises above the Gregorian one, not past the today bar, and then moves to its side.
    const double gap = 1;
    if (jalaliBox.intersects(gregorianBox.adjusted(-gap, -gap, gap, gap))) {
        const double top = std::max(tile.top() + 8, gregorianBox.top() - gap - jalali.height());
        jalaliBox.moveTop(std::min(jalaliBox.top(), top));
    }
    if (jalaliBox.intersects(gregorianBox.adjusted(-gap, -gap, gap, gap))) {
        const double room = gregorianBox.left() - gap - tile.left();
        jalaliBox.moveLeft(tile.left() + std::max(0.0, (room - jalali.width()) / 2));
    }
    return {jalaliBox, gregorianBox};
}

CalendarGridContent CalendarGridContent::of(const DayTileInputs& inputs, const CalendarNotes& notes) {
    const Palette& p = inputs.palette;
    CalendarGridContent c;
    c.tiles = dayTiles(inputs, notes);
    c.weekdays = CalendarWindowModel::weekdayLabels(inputs.language);
    c.weekdayInk = p.secondary;
    c.fridayInk = p.negative;
    c.accent = p.accent;
    c.secondary = p.secondary;
    c.weekdayFont = tileFont(13);
    c.numberFont = tileFont(20);
    c.todayFont = tileFont(24, true);
    c.gregorianFont = kit::latinFont(tileFont(10));  // Gregorian days keep their ASCII digits
    return c;
}

CalendarGrid::CalendarGrid(QWidget* parent) : QWidget(parent) {
    kit::installAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setLayoutDirection(Qt::LeftToRight);
    // Never taller than its tiles ask; a squeezed window may give it less (see shownDayHeight).
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
}

bool CalendarGrid::setContent(CalendarGridContent content) {
    if (content == content_) return false;
    const auto chosenKey = [this] {
        const int i = chosenIndex();
        return i >= 0 ? content_.tiles[std::size_t(i)].key : std::string();
    };
    const std::string focusedBefore = chosenKey();
    content_ = std::move(content);
    describe();
    update();
    // A keyboard move picks another day: screen readers follow the focused tile.
    if (chosenKey() != focusedBefore) kit::announceFocusedItem(*this);
    return true;
}

bool CalendarGrid::setDayHeight(double height) {
    if (height == dayHeight_) return false;
    dayHeight_ = height;
    updateGeometry();
    update();
    return true;
}

QSize CalendarGrid::sizeHint() const {
    return {7 * 60 + 6 * int(columnGap), int(std::ceil(weekdayHeight + 6 * (rowGap + dayHeight_)))};
}

QSize CalendarGrid::minimumSizeHint() const {
    return {7 * 10 + 6 * int(columnGap), int(std::ceil(weekdayHeight + 6 * (rowGap + 36)))};
}

double CalendarGrid::shownDayHeight() const {
    return std::max(1.0, std::min(dayHeight_, (height() - weekdayHeight) / 6 - rowGap));
}

QRectF CalendarGrid::tileRect(int index) const { return cell(size(), shownDayHeight(), index); }

int CalendarGrid::tileAt(const QPointF& point) const {
    for (int i = 0; i < int(content_.tiles.size()); ++i)
        if (tileRect(i).contains(point)) return i;
    return -1;
}

void CalendarGrid::paint(QPainter& p, const QSizeF& size, double dayHeight, const CalendarGridContent& c) {
    p.setRenderHint(QPainter::Antialiasing);
    for (int column = 0; column < 7; ++column) {
        const QRectF label(columnX(size.width(), column), 0, columnWidth(size.width()), weekdayHeight);
        drawText(p, label, c.weekdays[std::size_t(column)], c.weekdayFont, column == 6 ? c.fridayInk : c.weekdayInk,
                 Qt::AlignCenter);
    }
    for (int i = 0; i < int(c.tiles.size()); ++i) paintTile(p, cell(size, dayHeight, i), c.tiles[std::size_t(i)], c);
}

void CalendarGrid::paintEvent(QPaintEvent*) {
    ++paints_;
    QPainter painter(this);
    paint(painter, size(), shownDayHeight(), content_);
    // Keyboard focus rings the chosen day, which the arrow keys move.
    const int chosen = chosenIndex();
    if (hasFocus() && chosen >= 0) {
        painter.setPen(QPen(Colors::withOpacity(content_.accent, 0.55), 2, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(rounded(tileRect(chosen).adjusted(-3, -3, 3, 3), radius + 3));
    }
}

void CalendarGrid::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    kit::announceFocusedItem(*this);
    update();
}

void CalendarGrid::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void CalendarGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    pressTile(tileAt(event->position()));
}

void CalendarGrid::pressTile(int index) {
    if (index >= 0 && index < int(content_.tiles.size())) emit daySelected(content_.tiles[std::size_t(index)].date);
}

void CalendarGrid::keyPressEvent(QKeyEvent* event) {
    // The grid runs right to left: the left arrow goes to the next day.
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left: step = 1; break;
    case Qt::Key_Right: step = -1; break;
    case Qt::Key_Up: step = -7; break;
    case Qt::Key_Down: step = 7; break;
    default: return QWidget::keyPressEvent(event);
    }
    const int from = chosenIndex();
    if (from < 0) return;
    emit daySelected(IranianCalendar::gregorian().addingDays(content_.tiles[std::size_t(from)].date, step));
}

kit::PaintedItem CalendarGrid::paintedItem(int index) const {
    const DayTile& tile = content_.tiles.at(std::size_t(index));
    kit::PaintedItem item;
    item.name = tile.spoken;
    item.description = tile.spokenDetail;
    item.frame = tileRect(index).toAlignedRect();
    item.selected = tile.chosen;
    return item;
}

int CalendarGrid::chosenIndex() const {
    for (int i = 0; i < int(content_.tiles.size()); ++i)
        if (content_.tiles[std::size_t(i)].chosen) return i;
    return -1;
}

void CalendarGrid::describe() {
    const int chosen = chosenIndex();
    setAccessibleDescription(chosen >= 0 ? content_.tiles[std::size_t(chosen)].spoken : QString());
}

}  // namespace qv
