/*
 * A Settings page for the widget's look and for how its floating window behaves. The constructor
 * builds every control once and connects each one to edit with a function that changes one
 * Preferences field. load fills texts, selections and colours from a draft, and it blocks the
 * signals of the segmented control and the check boxes while it sets them, so loading does not
 * send edits back. ThemeCard paints one preset in its own colours and mirrors its layout for
 * right-to-left text.
 */
#include "Taldorix/Settings/AppearancePage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include "NativeWidgetsUI/Kit/Palette.h"
#include "Platform/Appearance.h"
#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/PushButton.h"
#include "Taldorix/Kit/SegmentedControl.h"
#include "Taldorix/Kit/Symbols.h"
#include "Taldorix/Kit/TextLine.h"
#include "Taldorix/Settings/ColorRules.h"
#include "Taldorix/Settings/InlineColor.h"
#include "Taldorix/Settings/SettingsControls.h"
#include "WidgetCore/PersianText.h"
#include "WidgetCore/Theme.h"

namespace qv {
namespace {

// A theme preset drawn in its own colours: an accent tile, a bar of its text colour and its
// name; the chosen one carries a check mark and a 2 pt border in the desktop's accent.
class ThemeCard : public QAbstractButton {
public:
    // Checkable so that load can mark the chosen preset with setChecked. The object name is
    // "theme-" followed by the preset's id.
    ThemeCard(Theme theme, QWidget* parent) : QAbstractButton(parent), theme_(std::move(theme)) {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setObjectName(QString::fromStdString("theme-" + theme_.id));
    }
    const Theme& theme() const { return theme_; }
    // Room for the name on two lines; never narrower than its longest word.
    QSize sizeHint() const override { return {120, 12 + 18 + 8 + 5 + 8 + 2 * QFontMetrics(nameFont()).height() + 12}; }
    // Width: the widest word, plus 12 on each side for the name's margins, plus 2 for the 1-pixel
    // inset. A 60-pixel word gives 86.
    QSize minimumSizeHint() const override {
        const QFontMetrics metrics(nameFont());
        int widest = 0;
        for (const QString& word : text().split(QChar(u' '), Qt::SkipEmptyParts))
            widest = std::max(widest, metrics.horizontalAdvance(word));
        return {widest + 24 + 2, sizeHint().height()};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by one pixel so the stroked border is not clipped at the widget's edge.
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath shape;
        shape.addRoundedRect(r, 12, 12);
        p.fillPath(shape, settings::colorFromHex(theme_.background));
        const QColor accent = settings::colorFromHex(theme_.accent);
        const QColor ink = settings::colorFromHex(theme_.foreground);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Mirrors a rectangle horizontally. On a 120-wide card, the tile at x 12 to 30 moves to 90
        // to 108.
        auto place = [&](QRectF f) {
            if (rtl) f.moveLeft(width() - f.right());
            return f;
        };
        QPainterPath tile;
        tile.addRoundedRect(place(QRectF(12, 12, 18, 18)), 5, 5);
        p.fillPath(tile, accent);
        // The check mark sits in the top corner opposite the tile.
        if (isChecked())
            p.drawPixmap(place(QRectF(width() - 12 - 18, 12, 18, 18)).topLeft(),
                         kit::symbolPixmap("checkmark.circle.fill", 18, accent, devicePixelRatioF()));
        QColor bar = ink;
        bar.setAlphaF(0.7);
        QPainterPath barShape;
        barShape.addRoundedRect(place(QRectF(12, 38, 50, 5)), 3, 3);
        p.fillPath(barShape, bar);
        p.setPen(ink);
        const QFont face = nameFont();
        p.setFont(face);
        const int lineHeight = QFontMetrics(face).height();
        const QStringList lines = nameLines(width() - 24);
        for (int i = 0; i < lines.size(); ++i) {
            const QRectF name = place(QRectF(12, 51 + i * lineHeight, width() - 24, lineHeight));
            kit::drawLine(p, name, (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, lines[i], *this);
        }
        if (isChecked()) {
            // This blue is used when the desktop reports no accent colour.
            const QColor desktopAccent = Appearance::current().accent.value_or(QColor("#3478F6"));
            p.strokePath(shape, QPen(desktopAccent, 2));
        } else {
            QColor line = kit::foreground(*this);
            // Focus shows as a stronger outline: 0.4 opacity instead of 0.06.
            line.setAlphaF(hasFocus() ? 0.4 : 0.06);
            p.strokePath(shape, QPen(line, 1));
        }
    }

private:
    static QFont nameFont() { return kit::font(10, true); }
    // The name wrapped at words onto at most two lines, the second cut when it must be.
    QStringList nameLines(int width) const {
        QStringList lines;
        const QFontMetrics metrics(nameFont());
        QString line;
        const QStringList words = text().split(QChar(u' '), Qt::SkipEmptyParts);
        for (int i = 0; i < words.size(); ++i) {
            const QString longer = line.isEmpty() ? words[i] : line + QChar(u' ') + words[i];
            if (line.isEmpty() || metrics.horizontalAdvance(longer) <= width) {
                line = longer;
                continue;
            }
            lines << line;
            line = words.mid(i).join(QChar(u' '));
            break;
        }
        if (!line.isEmpty()) lines << metrics.elidedText(line, Qt::ElideRight, width);
        return lines;
    }

    Theme theme_;
};

// Every check box on the page uses a 14 pt font.
QCheckBox* checkBox(QWidget* parent) {
    auto* box = new QCheckBox(parent);
    kit::setFont(*box, 14);
    return box;
}

}  // namespace

AppearancePage::AppearancePage(SettingsContext& context, QWidget* parent) : SettingsPage(context, parent) {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(22);
    auto* look = new QVBoxLayout;
    look->setSpacing(20);
    auto* window = new QVBoxLayout;
    window->setSpacing(12);
    page->addLayout(look);
    page->addLayout(window);

    auto* glassBlock = new QVBoxLayout;
    glassBlock->setSpacing(6);
    glass_ = new settings::SwitchRow(this);
    glassNote_ = settings::note(this);
    glassBlock->addWidget(glass_);
    glassBlock->addWidget(glassNote_);
    look->addLayout(glassBlock);
    // The page's two column layouts are stacked: the look controls first, then the floating-window
    // options.
    connect(glass_, &settings::SwitchRow::toggled, this, [this](bool on) { edit([&](Preferences& p) { p.glassWidget = on; }); });

    auto* sizeRow = new QHBoxLayout;
    sizeTitle_ = settings::label(this);
    size_ = new kit::SegmentedControl(this);
    size_->setObjectName("size");
    sizeRow->addWidget(sizeTitle_);
    sizeRow->addWidget(size_, 1);
    look->addLayout(sizeRow);
    connect(size_, &kit::SegmentedControl::currentChanged, this,
            [this](int i) { edit([&](Preferences& p) { p.compact = i == 1; }); });

    grid_ = new QGridLayout;
    grid_->setVerticalSpacing(10);
    int index = 0;
    // Presets fill three columns in order; the fifth preset (index 4) lands at row 1, column 1.
    // Each card captures its own id by value.
    for (const Theme& theme : Theme::presets()) {
        auto* card = new ThemeCard(theme, this);
        const std::string id = theme.id;
        connect(card, &QAbstractButton::clicked, this, [this, id] { edit([&](Preferences& p) { settings::chooseTheme(p, id); }); });
        grid_->addWidget(card, index / 3, index % 3);
        cards_.push_back(card);
        ++index;
    }
    for (int c = 0; c < 3; ++c) grid_->setColumnStretch(c, 1);
    look->addLayout(grid_);

    colorBox_ = new QGroupBox(this);
    auto* colorStack = new QVBoxLayout(colorBox_);
    colorStack->setContentsMargins(10, 10, 10, 10);
    colorStack->setSpacing(12);
    // Pointers to members let one loop build the background, text and accent rows.
    std::string Preferences::*fields[3] = {&Preferences::background, &Preferences::foreground, &Preferences::accent};
    for (int i = 0; i < 3; ++i) {
        std::string Preferences::*field = fields[i];
        // The getter reads the draft at each call, not a copy taken when the page was built.
        ColorBinding binding{[this, field] { return context_.draft.draft().*field; },
                             [this, field](const std::string& value) { edit([&](Preferences& p) { p.*field = value; }); }};
        colors_[i] = new InlineColor(std::move(binding), colorBox_);
        colorStack->addWidget(colors_[i]);
    }
    look->addWidget(colorBox_);

    heading_ = settings::label(this, 15, true);
    launch_ = checkBox(this);
    placement_ = new settings::PickerRow(this);
    drag_ = new settings::SwitchRow(this);
    dragNote_ = settings::note(this);
    reset_ = new kit::PushButton(this);
    reset_->setObjectName("reset-position");
    auto* resetRow = new QHBoxLayout;
    resetRow->addWidget(reset_);
    resetRow->addStretch(1);
    workspaces_ = checkBox(this);
    tray_ = checkBox(this);
    window->addWidget(heading_);
    window->addWidget(launch_);
    window->addWidget(placement_);
    window->addWidget(drag_);
    window->addWidget(dragNote_);
    window->addLayout(resetRow);
    window->addWidget(workspaces_);
    window->addWidget(tray_);
    connect(launch_, &QCheckBox::toggled, this, [this](bool on) { edit([&](Preferences& p) { p.floatingWidgetOnLaunch = on; }); });
    // Indices 0 to 3 match the four placement labels set in load; any other index is ignored.
    connect(placement_, &settings::PickerRow::chosen, this, [this](int i) {
        if (i >= 0 && i <= 3) edit([&](Preferences& p) { settings::setPlacement(p, i); });
    });
    connect(drag_, &settings::SwitchRow::toggled, this, [this](bool on) { edit([&](Preferences& p) { p.dragEnabled = on; }); });
    // At once, from the saved placement, whatever the copy holds.
    connect(reset_, &QPushButton::clicked, this, [this] {
        // The action is optional; nothing happens while it is unset.
        if (context_.actions.resetPosition) context_.actions.resetPosition();
    });
    connect(workspaces_, &QCheckBox::toggled, this, [this](bool on) { edit([&](Preferences& p) { p.allSpaces = on; }); });
    connect(tray_, &QCheckBox::toggled, this, [this](bool on) { edit([&](Preferences& p) { p.menuBarPrice = on; }); });
}

void AppearancePage::load(const Preferences& draft) {
    const Language language = draft.language;
    glass_->set(t(Texts::Settings::glass), draft.glassWidget);
    settings::setText(*glassNote_, t(Texts::Settings::glassNote));
    settings::setText(*sizeTitle_, t(Texts::Settings::size));
    const QStringList sizes = {t(Texts::Settings::fullCards), t(Texts::Settings::compact)};
    // The segments are replaced only when their texts differ, as after a change of language.
    if (size_->segments() != sizes) size_->setSegments(sizes);
    {
        // Without the blocker, setting the index would emit currentChanged and write the same
        // value back through edit.
        const QSignalBlocker quiet(size_);
        size_->setCurrentIndex(draft.compact ? 1 : 0);
    }
    size_->setAccessibleName(t(Texts::Settings::size));
    for (QAbstractButton* button : cards_) {
        const Theme& theme = static_cast<ThemeCard*>(button)->theme();
        // Persian names pass through PersianText::clean, and any other language shows the English
        // name.
        const QString name = QString::fromStdString(language.isPersian() ? PersianText::clean(theme.name) : theme.nameEN);
        button->setText(name);
        button->setAccessibleName(name);
        // A card is checked only when its id equals the draft's theme, so a theme that matches no
        // preset leaves every card unchecked.
        button->setChecked(draft.theme == theme.id);
        // The painting depends on the text and the checked state, so the card is repainted.
        button->update();
    }

    colorBox_->setTitle(t(Texts::Settings::customColors));
    // The fallback colours come from the palette for the draft under the desktop's current dark
    // setting, given to each row as hex.
    const Palette palette(draft, Appearance::current().dark);
    const struct {
        Texts::Settings title;
        QColor fallback;
    } rows[3] = {{Texts::Settings::background, palette.background},
                 {Texts::Settings::text, palette.foreground},
                 {Texts::Settings::accent, palette.accent}};
    for (int i = 0; i < 3; ++i) colors_[i]->load(t(rows[i].title), settings::hexOf(rows[i].fallback), language);

    settings::setText(*heading_, t(Texts::Settings::floatingHeading));
    // Each check box gets its text and then its value, with its own blocker around setChecked.
    for (auto [box, text, on] : {std::tuple{launch_, Texts::Settings::floatingOnLaunch, draft.floatingWidgetOnLaunch},
                                 std::tuple{workspaces_, Texts::Settings::allWorkspaces, draft.allSpaces},
                                 std::tuple{tray_, Texts::Settings::trayPrice, draft.menuBarPrice}}) {
        box->setText(t(text));
        const QSignalBlocker quiet(box);
        box->setChecked(on);
    }
    // The picker's selection is the index settings::placement derives from the draft, in the same
    // order as the four labels.
    placement_->set(t(Texts::Settings::placement),
                    {t(Texts::Settings::placementFloating), t(Texts::Settings::placementTopmost),
                     t(Texts::Settings::placementDesktopTop), t(Texts::Settings::placementDesktopBottom)},
                    settings::placement(draft));
    drag_->set(t(Texts::Settings::dragMove), draft.dragEnabled);
    settings::setText(*dragNote_, t(Texts::Settings::dragNote));
    reset_->setText(t(Texts::Settings::resetPosition));
}

}  // namespace qv
