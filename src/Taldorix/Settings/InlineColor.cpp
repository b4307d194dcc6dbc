/*
 * Implements the custom-colour row and its spectrum editor. Every control writes the colour text
 * through ColorBinding::set: the reset button, the hex field, the colour dialog, the quick
 * colours, and the spectrum on each drag or slider step. The spectrum keeps its own hue,
 * saturation and brightness and reads the text back only in synchronize. InlineColor calls
 * synchronize when the editor opens, and from load when the text changed or an empty text's theme
 * fallback changed. Two local widget classes do the painting: the area with its marker, and the
 * filled swatch and quick-colour buttons.
 */
#include "Taldorix/Settings/InlineColor.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QToolButton>

#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/Symbols.h"
#include "Taldorix/Settings/SettingsControls.h"
#include "Taldorix/Texts/SettingsTexts.h"
#include "WidgetCore/Preferences.h"

namespace qv {
namespace {

// The hue slider runs 0 to 1000, so step 250 is hue 0.25.
constexpr int hueSteps = 1000;

// The hue at full saturation and brightness, converted through the same text conversion that
// commit writes.
QColor pureHue(double hue) { return settings::colorFromHex(settings::hexOf(settings::Hsb{hue, 1, 1})); }

// The saturation (across) and brightness (down) area of one hue, with its marker.
class SpectrumArea : public QWidget {
public:
    SpectrumArea(InlineSpectrum& spectrum, QWidget* parent) : QWidget(parent), spectrum_(spectrum) {
        setCursor(Qt::CrossCursor);
        setMinimumHeight(60);
    }

protected:
    // The area is layered: the pure hue, then white fading out from left to right (saturation
    // rises across), then black fading in from top to bottom (brightness falls down).
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect());
        QPainterPath shape;
        shape.addRoundedRect(r, 9, 9);
        p.setClipPath(shape);
        const settings::Hsb& c = spectrum_.state();
        p.fillRect(r, pureHue(c.hue));
        QLinearGradient across(r.topLeft(), r.topRight());
        across.setColorAt(0, Qt::white);
        across.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(r, across);
        QLinearGradient down(r.topLeft(), r.bottomLeft());
        down.setColorAt(0, QColor(0, 0, 0, 0));
        down.setColorAt(1, Qt::black);
        p.fillRect(r, down);
        // Clipping ends before the marker, so the marker may overhang the rounded edge at extreme
        // values.
        p.setClipping(false);
        // For example, saturation 0.55 and brightness 0.9 in a 200 × 100 area put the marker
        // centre at (110, 10).
        const QPointF centre(r.width() * c.saturation, r.height() * (1 - c.brightness));
        const QRectF marker(centre.x() - 6, centre.y() - 6, 12, 12);
        p.setBrush(QColor(0, 0, 0, 31));
        p.setPen(QPen(Qt::white, 2));
        p.drawEllipse(marker.adjusted(1, 1, -1, -1));
    }
    // A press picks with any button; a drag picks only while the left button is held.
    void mousePressEvent(QMouseEvent* event) override { spectrum_.pick(event->position()); }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (event->buttons() & Qt::LeftButton) spectrum_.pick(event->position());
    }

private:
    InlineSpectrum& spectrum_;
};

// A button that only paints a filled shape: the swatch (rounded rectangle) or a quick colour
// (circle).
class ColorButton : public QToolButton {
public:
    // color is called on every paint, so the button follows the current value without storing it.
    // outline is the border's alpha when the button has no focus.
    ColorButton(QSize size, bool round, std::function<QColor()> color, double outline, QWidget* parent)
        : QToolButton(parent), round_(round), color_(std::move(color)), outline_(outline) {
        setFixedSize(size);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by half a pixel so the 1-pixel outline falls inside the button.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        if (round_) shape.addEllipse(r);
        else shape.addRoundedRect(r, 6, 6);
        p.fillPath(shape, color_());
        QColor line = kit::foreground(*this);
        line.setAlphaF(hasFocus() ? 0.6 : outline_);
        p.strokePath(shape, QPen(line, 1));
    }

private:
    bool round_;
    std::function<QColor()> color_;
    double outline_;
};

}  // namespace

InlineSpectrum::InlineSpectrum(ColorBinding value, QWidget* parent) : QWidget(parent), value_(std::move(value)) {
    kit::setDirection(*this, Qt::LeftToRight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    area_ = new SpectrumArea(*this, this);
    area_->setObjectName("spectrum-area");
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName("spectrum-hue");
    slider_->setRange(0, hueSteps);
    column->addWidget(area_, 1);
    column->addWidget(slider_);
    // Each step writes the new hue at once, with the saturation and brightness the editor already
    // holds.
    connect(slider_, &QSlider::valueChanged, this, [this](int step) {
        hsb_.hue = double(step) / hueSteps;
        commit();
    });
}

void InlineSpectrum::setLanguage(Language language) {
    area_->setAccessibleName(Texts::qtext(language, Texts::Settings::colorArea));
    slider_->setAccessibleName(Texts::qtext(language, Texts::Settings::colorHue));
}

void InlineSpectrum::pick(QPointF point) {
    // areaPoint keeps the point inside the area and keeps the current hue.
    hsb_ = settings::areaPoint(point.x(), point.y(), area_->width(), area_->height(), hsb_.hue);
    commit();
}

void InlineSpectrum::commit() {
    // The text is written only when a setter exists, but the area repaints either way.
    if (value_.set) value_.set(settings::hexOf(hsb_));
    area_->update();
}

void InlineSpectrum::synchronize(const std::string& fallback) {
    // A missing getter counts as an empty text, which shows the fallback. A text that is not a
    // colour yet, such as a half-typed one, yields nothing, and the editor keeps its state.
    const std::optional<settings::Hsb> read = settings::synchronize(value_.get ? value_.get() : "", fallback);
    if (!read) return;
    hsb_ = *read;
    // Blocks valueChanged, so moving the slider here does not commit and rewrite the text. The hue
    // is rounded to a step: 0.6667 becomes 667.
    const QSignalBlocker quiet(slider_);
    slider_->setValue(int(std::lround(hsb_.hue * hueSteps)));
    QPalette tint = slider_->palette();
    // Tints the slider's filled part with the current pure hue.
    tint.setColor(QPalette::Highlight, pureHue(hsb_.hue));
    slider_->setPalette(tint);
    area_->update();
}

InlineColor::InlineColor(ColorBinding value, QWidget* parent) : QWidget(parent), value_(std::move(value)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* row = new QHBoxLayout;
    title_ = settings::label(this, 13);
    swatch_ = new ColorButton(QSize(34, 24), false, [this] { return shown(); }, 0.15, this);
    swatch_->setObjectName("swatch");
    reset_ = new QToolButton(this);
    reset_->setObjectName("reset-color");
    reset_->setAutoRaise(true);
    row->addWidget(title_);
    row->addStretch(1);
    row->addWidget(swatch_);
    row->addWidget(reset_);
    column->addLayout(row);
    connect(swatch_, &QToolButton::clicked, this, [this] { setExpanded(!expanded_); });
    // The empty text means the theme's colour.
    connect(reset_, &QToolButton::clicked, this, [this] { value_.set(""); });

    editor_ = new QWidget(this);
    auto* editor = new QVBoxLayout(editor_);
    editor->setContentsMargins(0, 0, 0, 0);
    editor->setSpacing(10);
    // The spectrum gets its own copy of the same binding, so both read and write the same text.
    spectrum_ = new InlineSpectrum(value_, editor_);
    spectrum_->setFixedHeight(150);
    editor->addWidget(spectrum_);

    auto* fields = new QHBoxLayout;
    well_ = new QToolButton(editor_);
    well_->setObjectName("color-well");
    hex_ = new QLineEdit(editor_);
    hex_->setObjectName("hex");
    hex_->setPlaceholderText(QStringLiteral("#RRGGBB"));
    hex_->setFixedWidth(90);
    kit::setDirection(*hex_, Qt::LeftToRight);
    // The Latin face: a colour is typed with the digits it shows.
    hex_->setFont(kit::latinFont(kit::font(11)));
    fields->addWidget(well_);
    fields->addWidget(hex_);
    fields->addStretch(1);
    editor->addLayout(fields);
    // textEdited fires only for user typing, not for setText in load. Each keystroke is written,
    // including text that is not yet a colour.
    connect(hex_, &QLineEdit::textEdited, this, [this](const QString& text) { value_.set(text.toStdString()); });
    connect(well_, &QToolButton::clicked, this, [this] {
        // The dialog starts from the colour shown, deletes itself when closed, and writes only a
        // colour the user selects.
        auto* dialog = new QColorDialog(shown(), this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setOption(QColorDialog::ShowAlphaChannel, false);
        dialog->setWindowTitle(title_->text());
        connect(dialog, &QColorDialog::colorSelected, this, [this](const QColor& c) { value_.set(settings::hexOf(c)); });
        dialog->open();
    });

    auto* quick = new QHBoxLayout;
    // Seven matches both quickColors and quick_.
    for (int i = 0; i < 7; ++i) {
        // Copied so that each lambda owns its own text.
        const std::string hex = quickColors[i];
        quick_[i] = new ColorButton(QSize(22, 22), true, [hex] { return settings::colorFromHex(hex); }, 0.10, editor_);
        quick_[i]->setAccessibleName(QString::fromStdString(hex));
        quick_[i]->setToolTip(QString::fromStdString(hex));
        connect(quick_[i], &QToolButton::clicked, this, [this, hex] { value_.set(hex); });
        quick->addWidget(quick_[i]);
    }
    quick->addStretch(1);
    editor->addLayout(quick);
    column->addWidget(editor_);
    editor_->hide();
}

QColor InlineColor::shown() const {
    const std::string value = value_.get ? value_.get() : std::string();
    // An empty text shows the fallback.
    return settings::colorFromHex(value.empty() ? fallback_ : value);
}

void InlineColor::setExpanded(bool expanded) {
    // Repeating the current state does nothing, so the editor resynchronizes only on a real
    // opening.
    if (expanded_ == expanded) return;
    expanded_ = expanded;
    editor_->setVisible(expanded);
    // The editor starts from the colour shown, each time it opens.
    if (expanded) spectrum_->synchronize(fallback_);
}

void InlineColor::load(const QString& title, const std::string& fallback, Language language) {
    language_ = language;
    settings::setText(*title_, title);
    const std::string value = value_.get ? value_.get() : std::string();
    // An empty text stays empty when the theme changes, so a changed fallback must resynchronize
    // the editor on its own. For example, with "" and a fallback going from one theme colour to
    // another, followTheme is true.
    const bool followTheme = value.empty() && fallback != fallback_;
    fallback_ = fallback;
    swatch_->setAccessibleName(title);
    swatch_->setToolTip(title);
    reset_->setIcon(kit::symbolIcon("arrow.counterclockwise", 16, kit::foreground(*this)));
    reset_->setToolTip(Texts::qtext(language, Texts::Settings::resetColor));
    reset_->setAccessibleName(Texts::qformat(language, Texts::Settings::resetNamed, {title}));
    well_->setIcon(kit::symbolIcon("paintpalette", 16, kit::foreground(*this)));
    well_->setAccessibleName(Texts::qformat(language, Texts::Settings::colorWell, {title}));
    well_->setToolTip(well_->accessibleName());
    spectrum_->setLanguage(language);
    spectrum_->setAccessibleName(title);
    // The field holds this colour as text; without a name it would be read as its placeholder.
    hex_->setAccessibleName(title);
    // The field shows the value as typed, in red while it is not a colour.
    const QString text = QString::fromStdString(value);
    // Set only when different, so a reload during typing does not replace the field's text or move
    // its cursor.
    if (hex_->text() != text) hex_->setText(text);
    QPalette ink = hex_->palette();
    // Text that is not a colour is drawn in red.
    ink.setColor(QPalette::Text, Preferences::validColor(value) ? kit::foreground(*this) : QColor(0xFF, 0x3B, 0x30));
    hex_->setPalette(ink);
    // An open editor is refreshed when the text changed since the last load or the theme colour it
    // follows changed.
    if (expanded_ && (value != lastValue_ || followTheme)) spectrum_->synchronize(fallback_);
    // Recorded even while the editor is closed; opening it later synchronizes through setExpanded
    // instead.
    lastValue_ = value;
    swatch_->update();
}

}  // namespace qv
