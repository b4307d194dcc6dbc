/*
 * Builds and shows the tray's popup menu from a RateMenuModel. Any store change that reaches
 * refresh() makes a new model, and only a model that differs from the current one rebuilds the
 * whole widget tree. The menu items are DrawnButtons painted by lambdas, laid out from the leading
 * edge and mirrored for right-to-left. Clicks go to the callbacks of RateMenuActions; most of them
 * close the menu first. popUp() places the window next to the tray icon and keeps it inside the
 * screen's free area.
 */
#include "Taldorix/Launch/RateMenuView.h"

#include "Taldorix/Launch/MenuText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include "NativeWidgetsUI/Kit/AntiqueScaleIcon.h"
#include "NativeWidgetsUI/Kit/AssetBadge.h"
#include "NativeWidgetsUI/Kit/Palette.h"
#include "Platform/Appearance.h"
#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/Symbols.h"
#include "Taldorix/Kit/TextLine.h"
#include "Taldorix/Shell/WindowCoordinator.h"
#include "Taldorix/Store/AppStore.h"
#include "Taldorix/Updater/UpdateManager.h"
#include "WidgetCore/MarketState.h"
#include "WidgetCore/Preferences.h"

namespace qv {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// Multiplies the colour's own alpha rather than replacing it, so a colour that is already half
// transparent at opacity 0.1 ends at 0.05.
QColor alpha(QColor color, double opacity) {
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

void roundedFill(QPainter& painter, const QRectF& rect, double radius, const QColor& color) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, color);
}

// A button drawn by a function of its own rectangle (items of the menu with their own look).
class DrawnButton : public QAbstractButton {
public:
    using Draw = std::function<void(QPainter&, const QRectF&, bool rightToLeft)>;
    // Fixed height and an expanding width let each button fill the row of its layout; the paint
    // lambda gets the whole rectangle and the reading direction.
    DrawnButton(Draw draw, int height, QWidget* parent) : QAbstractButton(parent), draw_(std::move(draw)) {
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        draw_(painter, QRectF(rect()), layoutDirection() == Qt::RightToLeft);
        // Buttons have no native focus frame, so keyboard focus is shown as a 1.5-wide accent ring
        // just inside the edge.
        if (hasFocus()) {
            painter.setPen(QPen(kit::accent(*this), 1.5));
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 9, 9);
        }
    }

private:
    Draw draw_;
};

// `inner` laid out from the leading edge: mirrored for right-to-left.
QRectF lead(const QRectF& outer, double x, double width, double y, double height, bool rtl) {
    // Mirrors a leading offset for right-to-left. In a rect 344 wide starting at 0, x 9 and width
    // 26 give left 9 in left-to-right and left 344 − 9 − 26 = 309 in right-to-left.
    return rtl ? QRectF(outer.right() - x - width, y, width, height) : QRectF(outer.left() + x, y, width, height);
}

void drawText(QPainter& painter, const QRectF& frame, const QString& text, const QFont& font, const QColor& color,
              bool rtl, Qt::Alignment vertical = Qt::AlignVCenter) {
    painter.setFont(font);
    painter.setPen(color);
    // Text too wide for the frame is cut with an ellipsis at the text's end before it is drawn in
    // the chosen direction.
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, frame.width());
    kit::drawLine(painter, frame, vertical | (rtl ? Qt::AlignRight : Qt::AlignLeft), shown,
                  rtl ? Qt::RightToLeft : Qt::LeftToRight);
}

}  // namespace

// Every action captures the store or the coordinator by reference, so both must outlive the
// returned actions and any menu that holds them.
RateMenuActions RateMenuActions::of(AppStore& store, WindowCoordinator& coordinator) {
    RateMenuActions a;
    a.settings = [&coordinator] { coordinator.settings(); };
    a.refresh = [&store] { store.reconnect(); };
    a.calendar = [&coordinator] { coordinator.calendar(std::nullopt); };
    a.showWidget = [&coordinator] { coordinator.show(); };
    a.showCalendarWidget = [&coordinator] { coordinator.showCalendarWidget(); };
    a.history = [&coordinator](const std::string& id) { coordinator.history(id); };
    a.hide = [&coordinator] { coordinator.hide(); };
    a.resetPosition = [&coordinator] { coordinator.resetPosition(); };
    a.converter = [&coordinator] { coordinator.converter(); };
    a.checkUpdates = [&store] { store.updater().check(true); };
    a.quit = [] { QCoreApplication::quit(); };
    // Opens the maker's address as an https link in the desktop's handler.
    a.openMaker = [] { QDesktopServices::openUrl(QUrl(QStringLiteral("https://") + QString::fromLatin1(makerAddress))); };
    return a;
}

// A popup window closes itself when the user clicks elsewhere; the frame and the system shadow are
// left off because the menu draws its own rounded background.
RateMenuWindow::RateMenuWindow(AppStore& store, RateMenuActions actions, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      store_(store),
      actions_(std::move(actions)) {
    setObjectName(QStringLiteral("RateMenuWindow"));
    setFixedWidth(int(RateMenuModel::width));
    // Translucency follows the appearance at construction time; paintEvent tests this attribute to
    // choose rounded or square drawing.
    setAttribute(Qt::WA_TranslucentBackground, Appearance::current().translucent());
    // The shortcut belongs to this window, so Ctrl+Q quits only while the menu has focus.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, [this] {
        if (actions_.quit) actions_.quit();
    });
    // Each of these four store signals leads to refresh(), which rebuilds only when the new model
    // differs.
    for (auto signal : {&AppStore::preferencesChanged, &AppStore::marketChanged, &AppStore::catalogChanged,
                        &AppStore::connectedChanged})
        connect(&store_, signal, this, &RateMenuWindow::refresh);
    // The first call always builds, because content_ is still null.
    refresh();
}

void RateMenuWindow::refresh() {
    RateMenuModel next = RateMenuModel::make(store_.preferences(), store_.market(), store_.catalog(), store_.connected(),
                                             Appearance::current().reduceTransparency);
    // A null content_ forces the first build even when the new model equals the default one.
    if (content_ && next == model_) return;  // nothing shown changed: nothing is rebuilt
    model_ = std::move(next);
    build();
}

QWidget* RateMenuWindow::tile(const std::string& symbol, const std::string& text, double tint, bool scaleIcon,
                              std::function<void()> action) {
    const QString label = qs(text);
    // The converter tile, which uses the scale icon, has no chevron; other tiles take the chevron
    // of the model's reading direction.
    const std::string chevron = scaleIcon ? std::string() : model_.chevron;
    auto* button = new DrawnButton(
        [this, symbol, label, tint, scaleIcon, chevron](QPainter& p, const QRectF& r, bool rtl) {
            // Colours are read from content_ when painting happens, so they follow the palette of
            // the latest build.
            const QColor accent = kit::accent(*content_), fg = kit::foreground(*content_);
            roundedFill(p, r, 11, alpha(accent, tint));
            const double y = r.center().y();
            const QRectF icon = lead(r, scaleIcon ? 9 : 11, 14, y - 7, 14, rtl);
            if (scaleIcon)
                AntiqueScaleIcon::paint(p, icon, accent, 1, 0);
            else
                p.drawPixmap(icon.toRect(), kit::symbolPixmap(symbol, 14, fg, devicePixelRatioF()));
            // The text starts after the icon: 11 + 14 + 6 = 31 for a symbol tile, 9 + 14 + 10 = 33
            // for the scale tile.
            const double textStart = (scaleIcon ? 9 : 11) + 14 + (scaleIcon ? 10 : 6);
            // Leaving 30 at the trailing end keeps the label clear of the chevron, which sits 23
            // from that end.
            drawText(p, lead(r, textStart, r.width() - textStart - 30, r.top(), r.height(), rtl), label,
                     kit::font(scaleIcon ? 13 : 11, true), fg, rtl);
            if (!chevron.empty())
                p.drawPixmap(lead(r, r.width() - 11 - 12, 12, y - 6, 12, rtl).toRect(),
                             kit::symbolPixmap(chevron, 12, fg, devicePixelRatioF()));
        },
        scaleIcon ? 32 : 36, content_);
    button->setAccessibleName(label);
    // An empty action is allowed; the click then does nothing.
    connect(button, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action) action();
    });
    return button;
}

void RateMenuWindow::build() {
    // Deleting the old content removes all of its child buttons and layouts, along with their
    // connections, before the new tree is built.
    delete content_;
    const Preferences& prefs = store_.preferences();
    // The palette is fixed for this build and copied into the lambdas; a dark-mode change shows
    // only after the next rebuild.
    const Palette palette(prefs, Appearance::current().dark);
    const bool rtl = model_.language.rightToLeft();
    kit::applyPalette(*this, palette);
    setLayoutDirection(kit::direction(model_.language));

    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("RateMenuContent"));
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    // then runs the action and leaves the menu open; closeThen closes the menu first and then runs
    // the action. Both wrappers allow an empty function.
    const auto then = [](const std::function<void()>& f) {
        return [f] {
            if (f) f();
        };
    };
    const auto closeThen = [this](const std::function<void()>& f) {
        return [this, f] {
            close();
            if (f) f();
        };
    };
    const auto textButton = [this](const std::string& text, std::function<void()> action) {
        auto* b = new QPushButton(menuText(qs(text)), content_);
        b->setFont(kit::font(11));
        connect(b, &QPushButton::clicked, this, [action = std::move(action)] {
            if (action) action();
        });
        return b;
    };

    // A. Header.
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->setContentsMargins(10, 8, 10, 0);
    auto* symbol = new kit::SymbolView("chart.line.uptrend.xyaxis", 16, content_);
    header->addWidget(symbol);
    auto* name = new QLabel(QStringLiteral("Quillaven"), content_);
    name->setFont(kit::font(14, true));
    header->addWidget(name);
    header->addStretch(1);
    const bool connected = model_.connected;
    // The connection dot is a DrawnButton with no click handler. It takes no focus and keeps the
    // arrow cursor, so it acts only as an indicator with a tooltip and an accessible name.
    auto* dot = new DrawnButton(
        [palette, connected](QPainter& p, const QRectF& r, bool) {
            const QColor c = connected ? palette.positive : palette.negative;
            const QPointF centre = r.center();
            p.setPen(Qt::NoPen);
            p.setBrush(alpha(c, 0.1));
            p.drawEllipse(centre, 5, 5);
            p.setBrush(c);
            p.drawEllipse(centre, 2.75, 2.75);
        },
        16, content_);
    dot->setFixedWidth(16);
    dot->setFocusPolicy(Qt::NoFocus);
    dot->setCursor(Qt::ArrowCursor);
    dot->setObjectName(QStringLiteral("ConnectionIndicator"));
    dot->setAccessibleName(qs(model_.connectionLabel));
    // Tooltips are escaped so that text which looks like HTML is shown as it is written.
    dot->setToolTip(qs(model_.connectionTooltip).toHtmlEscaped());
    header->addWidget(dot);
    column->addLayout(header);

    // B. Quick actions.
    auto* quick = new QHBoxLayout;
    quick->setSpacing(8);
    // The actions are paired by index with model_.quick; the array must keep the same length and
    // order as those four entries.
    const std::function<void()> quickActions[] = {actions_.settings, actions_.refresh, actions_.calendar,
                                                  actions_.settings};
    for (std::size_t i = 0; i < model_.quick.size(); ++i) {
        const std::string icon = model_.quick[i].symbol;
        auto* b = new DrawnButton(
            [this, icon](QPainter& p, const QRectF& r, bool) {
                const QColor accent = kit::accent(*content_);
                roundedFill(p, r, 9, alpha(accent, 0.1));
                p.drawPixmap(QRectF(r.center().x() - 7, r.center().y() - 7, 14, 14).toRect(),
                             kit::symbolPixmap(icon, 14, accent, devicePixelRatioF()));
            },
            32, content_);
        b->setToolTip(qs(model_.quick[i].title).toHtmlEscaped());
        b->setAccessibleName(qs(model_.quick[i].title));
        connect(b, &QAbstractButton::clicked, this, closeThen(quickActions[i]));
        quick->addWidget(b);
    }
    column->addLayout(quick);

    // C, D. The two panels.
    auto* floating = textButton(model_.showFloating, closeThen(actions_.showWidget));
    column->addWidget(floating, 0, Qt::AlignHCenter);
    column->addWidget(tile("calendar.badge.clock", model_.calendarWidget, 0.08, false,
                           closeThen(actions_.showCalendarWidget)));

    // E. Rates.
    auto* rates = new QVBoxLayout;
    rates->setSpacing(5);
    for (const RateMenuModel::Row& row : model_.rows) {
        // A row with a dollar line is 64 high instead of 48, which makes room for the third text
        // line.
        const bool dollar = row.dollarLine.has_value();
        auto* b = new DrawnButton(
            [this, row, palette](QPainter& p, const QRectF& r, bool rowRtl) {
                roundedFill(p, r, 11, palette.card);
                const double y = r.center().y();
                AssetBadge(row.id, palette, BadgeMotion::still).paint(p, lead(r, 9, 26, y - 13, 26, rowRtl));
                // The text column starts after the badge, x = 9 + 26 + 8 = 43. It stops before the
                // chart icon and margins, so in a rect 312 wide w = 312 − 43 − 28 = 241.
                const double x = 9 + 26 + 8, w = r.width() - x - 9 - 11 - 8;
                const double lines = row.dollarLine ? 3 : 2;
                // The text block is placed around the row centre: with three lines it runs from y
                // − 23 to y + 23, ending with the 12-high dollar line at top + 34.
                const double top = y - (lines == 3 ? 23 : 15);
                drawText(p, lead(r, x, w, top, 14, rowRtl), qs(row.title), kit::font(11, true), palette.foreground,
                         rowRtl);
                drawText(p, lead(r, x, w, top + 16, 16, rowRtl), qs(row.price), kit::font(13, true),
                         palette.foreground, rowRtl);
                if (row.dollarLine)
                    drawText(p, lead(r, x, w, top + 34, 12, rowRtl), qs(*row.dollarLine), kit::font(9),
                             palette.secondary, rowRtl);
                p.drawPixmap(lead(r, r.width() - 9 - 11, 11, y - 5.5, 11, rowRtl).toRect(),
                             kit::symbolPixmap("chart.xyaxis.line", 11, palette.accent, devicePixelRatioF()));
            },
            dollar ? 64 : 48, content_);
        b->setToolTip(qs(row.tooltip).toHtmlEscaped());
        b->setAccessibleName(qs(row.accessibleName));
        // The id is copied so the click handler does not depend on the row, which goes away on the
        // next rebuild.
        const std::string id = row.id;
        connect(b, &QAbstractButton::clicked, this, closeThen([this, id] {
                    if (actions_.history) actions_.history(id);
                }));
        rates->addWidget(b);
    }
    column->addLayout(rates);

    // F. Divider.
    auto* divider = new QFrame(content_);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, palette.border);
    divider->setPalette(dividerPalette);
    column->addWidget(divider);

    // G. Widget placement.
    auto* placement = new QHBoxLayout;
    placement->setContentsMargins(5, 0, 5, 0);
    // Hide and reset position keep the menu open, so their effect on the widget can be seen at
    // once.
    placement->addWidget(textButton(model_.hide, then(actions_.hide)));
    placement->addStretch(1);
    placement->addWidget(textButton(model_.resetPosition, then(actions_.resetPosition)));
    column->addLayout(placement);

    // H. Converter.
    column->addWidget(tile({}, model_.converter, 0.06, true, closeThen(actions_.converter)));

    // I. Update and quit.
    auto* ending = new QHBoxLayout;
    ending->setContentsMargins(5, 0, 5, 0);
    ending->addWidget(textButton(model_.checkUpdates, then(actions_.checkUpdates)));
    ending->addStretch(1);
    auto* quit = textButton(model_.quit, then(actions_.quit));
    QPalette quitPalette = quit->palette();
    quitPalette.setColor(QPalette::ButtonText, palette.negative);
    quit->setPalette(quitPalette);
    // The quit button's tooltip names the same Ctrl+Q shortcut, in the platform's native notation.
    quit->setToolTip(QKeySequence(Qt::CTRL | Qt::Key_Q).toString(QKeySequence::NativeText));
    ending->addWidget(quit);
    column->addLayout(ending);

    // J. Credit line.
    const QString lead = qs(model_.poweredBy);
    auto* credit = new DrawnButton(
        [lead, palette](QPainter& p, const QRectF& r, bool) {
            // After a 3-point top inset, the 48-high button leaves 45 points, split into three
            // 15-point lines: the powered-by text, the maker's name and the address.
            const QRectF area = r.adjusted(0, 3, 0, 0);
            const double third = area.height() / 3;
            const auto line = [&](int i, const QString& text, const QFont& font, const QColor& color) {
                p.setFont(font);
                p.setPen(color);
                kit::drawLine(p, QRectF(area.left(), area.top() + i * third, area.width(), third), Qt::AlignCenter, text,
                              kit::textDirection(text));
            };
            line(0, lead, kit::font(9), palette.secondary);
            line(1, QString::fromLatin1(makerName), kit::font(11, true), palette.accent);
            line(2, QString::fromLatin1(makerAddress), kit::font(10), palette.secondary);
        },
        48, content_);
    credit->setAccessibleName(lead + QLatin1Char(' ') + QString::fromLatin1(makerName));
    connect(credit, &QAbstractButton::clicked, this, closeThen(actions_.openMaker));
    column->addWidget(credit);

    // The content is sized from the layout's size hint, and the window's height is then fixed to
    // that same height, so the window always fits its items exactly.
    content_->setGeometry(0, 0, width(), column->sizeHint().height());
    content_->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    setFixedHeight(column->sizeHint().height());
    content_->resize(width(), height());
    content_->show();
    update();
}

void RateMenuWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette palette(store_.preferences(), Appearance::current().dark);
    // Without translucency the rounded corners would show as black, so the whole rectangle is
    // filled opaque.
    if (!testAttribute(Qt::WA_TranslucentBackground)) {
        painter.fillRect(rect(), palette.background);  // without a compositor: opaque, square corners
        return;
    }
    // The background is drawn with radius 20 at the model's opacity, 1 when transparency is
    // reduced.
    roundedFill(painter, QRectF(rect()), 20, alpha(palette.background, model_.backgroundOpacity));
}

void RateMenuWindow::keyPressEvent(QKeyEvent* event) {
    // Escape closes the menu; every other key goes to QWidget's usual handling.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void RateMenuWindow::popUp(const QRect& anchor) {
    // The screen under the anchor is used, then the primary screen, and then a fixed fallback area
    // when there is no screen at all.
    QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    // Below the icon when it sits in the upper half, above it otherwise; centred on it.
    int x = anchor.center().x() - width() / 2;
    // An icon above the screen's middle puts the menu 4 points below it; otherwise the menu goes 4
    // points above, measured by its own height.
    int y = anchor.center().y() < area.center().y() ? anchor.bottom() + 4 : anchor.top() - height() - 4;
    // The std::max keeps the clamp's upper bound at or above the lower one when the menu is wider
    // or taller than the area; the window then sits at the area's left or top.
    x = std::clamp(x, area.left(), std::max(area.left(), area.right() - width() + 1));
    y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() - height() + 1));
    move(x, y);
    show();
    raise();
    activateWindow();
}

}  // namespace qv
