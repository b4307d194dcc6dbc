/*
 * Builds the converter window as a scrolling column of header, input form, result card, source row
 * and note, and keeps it as a view over a ConverterSession it owns. User input is forwarded to the
 * session; the session's changed signal calls refresh(), which rewrites every text, visibility and
 * enabled state from session_->screen() and opens the currency chooser when the state asks for
 * one. applyLook() reapplies palette, direction and fonts whenever preferences or the system
 * scheme change and then calls refresh(). Showing the window starts the session's loads and tick.
 */
#include "Taldorix/Converter/ConverterWindow.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "NativeWidgetsUI/Kit/Palette.h"
#include "Taldorix/Converter/ConverterChooser.h"
#include "Taldorix/Converter/ConverterParts.h"
#include "Taldorix/Kit/Accessibility.h"
#include "Taldorix/Kit/Cards.h"
#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/OutsideText.h"
#include "Taldorix/Kit/SchemeWatcher.h"
#include "Taldorix/Kit/Spinner.h"
#include "Taldorix/Kit/Symbols.h"
#include "Taldorix/Store/AppStore.h"
#include "Taldorix/Texts/ConverterTexts.h"
#include "WidgetCore/Preferences.h"
#include "WidgetCore/Resources.h"

namespace qv {
namespace {

using Key = Texts::Converter;
using converter::CapsuleButton;
using converter::CurrencyButton;
using converter::NumberView;
using converter::RoundSymbolButton;

QString qs(const std::string& text) { return QString::fromStdString(text); }

// Plain text format keeps currency names and messages from being read as rich text markup.
QLabel* label(QWidget* parent, bool wrap = true) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(wrap);
    return l;
}

// Copies the colour of `from` into WindowText for the active, inactive and disabled groups, so a
// label drawn in WindowText shows, say, the placeholder colour. It reads the current palette, so
// it runs after applyPalette in applyLook.
void setRole(QWidget& widget, QPalette::ColorRole from) {
    QPalette p = widget.palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::WindowText, p.color(group, from));
    widget.setPalette(p);
}

QToolButton* actionButton(QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Returns the colour with its alpha replaced, e.g. alpha(accent, 0.1) for the result card's tint.
QColor alpha(QColor c, double a) {
    c.setAlphaF(a);
    return c;
}

}  // namespace

// The session and the scheme watcher are children of the window and go when it does.
ConverterWindow::ConverterWindow(AppStore& store, ConverterSession::Options options, ConverterState initial,
                                 QWidget* parent)
    : QWidget(parent),
      store_(store),
      session_(new ConverterSession(store, std::move(options), std::move(initial), this)),
      scheme_(new kit::SchemeWatcher(this)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    // The controls inside take the keyboard; the area itself is no stop of its own.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll_);

    auto* content = new QWidget(scroll_);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(22);
    buildHeader(content);
    buildForm(content);
    buildResult(content);
    buildBottom(content);
    note_ = label(content);
    // The note is inserted before the trailing stretch, so it sits right under the bottom row
    // while spare height collects below it.
    column->addStretch(1);
    column->insertWidget(column->count() - 1, note_);
    scroll_->setWidget(content);

    setAutoFillBackground(true);
    connect(session_, &ConverterSession::changed, this, &ConverterWindow::refresh);
    connect(&store_, &AppStore::preferencesChanged, this, &ConverterWindow::applyLook);
    connect(scheme_, &kit::SchemeWatcher::schemeChanged, this, &ConverterWindow::applyLook);
    // The first applyLook also runs refresh(), which fills every text before the window is shown.
    applyLook();
}

ConverterWindow::~ConverterWindow() {
    // The chooser is a QPointer, null once the dialog has closed and deleted itself; one still
    // open is deleted here, before QWidget's destructor removes the children.
    if (chooser_) delete chooser_.data();
}

void ConverterWindow::buildHeader(QWidget* content) {
    auto* row = new QHBoxLayout;
    row->setSpacing(18);
    row->addWidget(new converter::ScaleTile(content), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    title_ = label(content);
    subtitle_ = label(content);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    // Each builder appends to the column layout the constructor set on `content`, so the sections
    // appear in call order.
    static_cast<QVBoxLayout*>(content->layout())->addLayout(row);
}

void ConverterWindow::buildForm(QWidget* content) {
    form_ = new kit::Card(content, 22);
    form_->setBorder(true);
    auto* column = new QVBoxLayout(form_);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(14);
    amountLabel_ = label(form_);
    column->addWidget(amountLabel_);

    amount_ = new QLineEdit(form_);
    amount_->setFrame(false);
    kit::setDirection(*amount_, Qt::LeftToRight);  // numbers are typed left to right in both languages
    // textEdited fires only for user edits, not for the setText in refresh(), so writing the
    // session's amount back into the field never loops back.
    connect(amount_, &QLineEdit::textEdited, this, [this](const QString& text) {
        session_->setAmount(text.toStdString());
    });
    column->addWidget(amount_);

    auto* pair = new QHBoxLayout;
    pair->setSpacing(12);
    fromButton_ = new CurrencyButton(form_);
    // The swap button is 42 px across with a symbol of size 17.
    swap_ = new RoundSymbolButton("arrow.left.arrow.right", 42, 17, form_);
    toButton_ = new CurrencyButton(form_);
    pair->addWidget(fromButton_, 1);
    pair->addWidget(swap_, 0, Qt::AlignVCenter);
    pair->addWidget(toButton_, 1);
    column->addLayout(pair);
    connect(fromButton_, &QAbstractButton::clicked, this, [this] { session_->openChooser(true); });
    connect(toButton_, &QAbstractButton::clicked, this, [this] { session_->openChooser(false); });
    connect(swap_, &QAbstractButton::clicked, this, [this] { session_->swap(); });

    auto* presets = new QHBoxLayout;
    presets->setSpacing(7);
    for (const auto& preset : converterPresets()) {
        auto* button = new CapsuleButton(form_);
        // The preset is captured as stored, in ASCII digits, even when its button label is shown
        // with Persian digits.
        connect(button, &QAbstractButton::clicked, this, [this, preset] { session_->setAmount(preset); });
        presets->addWidget(button);
        presets_.push_back(button);
    }
    presets->addStretch(1);
    column->addLayout(presets);
    static_cast<QVBoxLayout*>(content->layout())->addWidget(form_);
}

void ConverterWindow::buildResult(QWidget* content) {
    result_ = new kit::Card(content, 24);
    auto* column = new QVBoxLayout(result_);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);
    resultTitle_ = label(result_);
    column->addWidget(resultTitle_);

    // The result shrinks to half its size before it breaks onto two lines; the rate line below
    // stops at 0.7.
    resultAmount_ = new NumberView(kit::font(36, true), QPalette::WindowText, 0.5, result_);
    failurePlaceholder_ = label(result_, false);
    failurePlaceholder_->setText(QStringLiteral("—"));
    resultError_ = label(result_);
    destination_ = label(result_);
    divider_ = new QWidget(result_);
    divider_->setFixedHeight(1);
    divider_->setAutoFillBackground(true);
    rateLine_ = new NumberView(kit::font(13, true), QPalette::WindowText, 0.7, result_);
    rateLine_->setAlwaysLeft(true);
    kit::setDirection(*rateLine_, Qt::LeftToRight);
    // Every result widget is added once here; refresh() shows either the success widgets or the
    // placeholder and error.
    for (QWidget* w : std::initializer_list<QWidget*>{resultAmount_, failurePlaceholder_, resultError_, destination_,
                                                      divider_, rateLine_})
        column->addWidget(w);

    quoteRow_ = new QWidget(result_);
    auto* quote = new QHBoxLayout(quoteRow_);
    quote->setContentsMargins(0, 0, 0, 0);
    quote->setSpacing(6);
    quoteSymbol_ = new kit::SymbolView("clock", 12, quoteRow_);
    quoteTime_ = label(quoteRow_);
    quote->addWidget(quoteSymbol_, 0, Qt::AlignVCenter);
    quote->addWidget(quoteTime_, 1);
    column->addWidget(quoteRow_);
    refreshFailed_ = label(result_);
    column->addWidget(refreshFailed_);

    actions_ = new QWidget(result_);
    auto* actions = new QHBoxLayout(actions_);
    actions->setContentsMargins(0, 0, 0, 0);
    copy_ = actionButton(actions_);
    share_ = actionButton(actions_);
    actions->addWidget(copy_);
    actions->addStretch(1);
    actions->addWidget(share_);
    column->addWidget(actions_);
    // Linux has no share sheet: Share puts the same line on the clipboard.
    connect(copy_, &QToolButton::clicked, this, &ConverterWindow::copyToClipboard);
    // Copy and Share both call copyToClipboard, so both put the same line on the clipboard.
    connect(share_, &QToolButton::clicked, this, &ConverterWindow::copyToClipboard);
    static_cast<QVBoxLayout*>(content->layout())->addWidget(result_);
}

void ConverterWindow::buildBottom(QWidget* content) {
    auto* row = new QHBoxLayout;
    sourceLabel_ = label(content, false);
    sourcePicker_ = new QComboBox(content);
    sourcePicker_->setMaximumWidth(290);
    sourceLabel_->setBuddy(sourcePicker_);
    // Each item carries its source key as data, so refresh() can relabel items per language while
    // the key sent to the session stays the same.
    for (const auto& key : converterSources()) sourcePicker_->addItem(QString(), qs(key));
    // activated fires only for the user's choice, not for setCurrentIndex in refresh(), so syncing
    // the picker does not call setSource again.
    connect(sourcePicker_, &QComboBox::activated, this, [this](int index) {
        session_->setSource(sourcePicker_->itemData(index).toString().toStdString());
    });
    spinner_ = new kit::Spinner(content);
    refresh_ = actionButton(content);
    connect(refresh_, &QToolButton::clicked, this, [this] { session_->refresh(); });
    row->addWidget(sourceLabel_);
    row->addWidget(sourcePicker_);
    row->addStretch(1);
    row->addWidget(spinner_);
    row->addWidget(refresh_);
    static_cast<QVBoxLayout*>(content->layout())->addLayout(row);
}

void ConverterWindow::applyLook() {
    const Preferences& preferences = store_.preferences();
    const Language language = preferences.language;
    const Palette palette(preferences, scheme_->dark());
    kit::applyPalette(*this, palette);
    // The window's direction reaches its children, so the amount field and rate line are set back
    // to left to right right after it.
    setLayoutDirection(kit::direction(language));
    kit::setDirection(*amount_, Qt::LeftToRight);
    kit::setDirection(*rateLine_, Qt::LeftToRight);

    title_->setFont(kit::font(27, true));
    subtitle_->setFont(kit::font(13));
    setRole(*subtitle_, QPalette::PlaceholderText);
    amountLabel_->setFont(kit::font(12, true));
    setRole(*amountLabel_, QPalette::PlaceholderText);
    amount_->setFont(kit::font(30, true));
    // The field's Base colour is set to the card colour so the field's background matches the form
    // card.
    QPalette field = amount_->palette();
    field.setColor(QPalette::Base, palette.card);
    amount_->setPalette(field);
    QPalette formColours = form_->palette();
    formColours.setColor(QPalette::Mid, alpha(palette.border, 0.5));
    form_->setPalette(formColours);
    result_->setGradient(alpha(palette.accent, 0.1), palette.card);
    resultTitle_->setFont(kit::font(13, true));
    setRole(*resultTitle_, QPalette::Highlight);
    resultAmount_->setNumberFont(kit::font(36, true));
    rateLine_->setNumberFont(kit::font(13, true));
    failurePlaceholder_->setFont(kit::font(36, true));
    setRole(*failurePlaceholder_, QPalette::PlaceholderText);
    resultError_->setFont(kit::font(13));
    setRole(*resultError_, QPalette::PlaceholderText);
    destination_->setFont(kit::font(15));
    setRole(*destination_, QPalette::PlaceholderText);
    QPalette line = divider_->palette();
    line.setColor(QPalette::Window, palette.border);
    divider_->setPalette(line);
    quoteTime_->setFont(kit::font(10));
    refreshFailed_->setFont(kit::font(11));
    setRole(*refreshFailed_, QPalette::BrightText);
    for (QToolButton* b : {copy_, share_}) {
        b->setFont(kit::font(12));
        setRole(*b, QPalette::Highlight);
        QPalette p = b->palette();
        p.setColor(QPalette::ButtonText, palette.accent);
        b->setPalette(p);
    }
    sourceLabel_->setFont(kit::font(12));
    sourcePicker_->setFont(kit::font(12));
    refresh_->setFont(kit::font(12));
    note_->setFont(kit::font(11));
    setRole(*note_, QPalette::PlaceholderText);
    for (auto* preset : presets_) preset->setFont(kit::font(11));
    // Every text, icon and role colour set in refresh() follows the new palette and language.
    refresh();
}

ConverterCurrencyChooser* ConverterWindow::chooser() const { return chooser_.data(); }

void ConverterWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // start() runs only once, so showing the window again adds no second tick or reload.
    session_->start();
}

void ConverterWindow::refresh() {
    const Language language = session_->language();
    // The whole window is rebuilt from one ConverterScreen, so no widget keeps state of its own
    // besides the field's text and the open chooser.
    const ConverterScreen screen = session_->screen();
    const ConverterState& state = session_->state();
    const auto t = [language](Key key) { return Texts::qtext(language, key); };

    title_->setText(t(Key::title));
    subtitle_->setText(t(Key::subtitle));
    amountLabel_->setText(t(Key::amountLabel));
    amount_->setPlaceholderText(t(Key::amountPlaceholder));
    amount_->setAccessibleName(t(Key::amountAccessible));
    // The field is written only when it differs from the state, so ordinary typing keeps the
    // cursor; a preset, which the field has not seen, is written in.
    if (amount_->text().toStdString() != state.amount) amount_->setText(qs(state.amount));

    const auto setCurrency = [](CurrencyButton* button, const CurrencyFace& face) {
        button->set(face.id, qs(face.caption), qs(face.title), qs(face.code));
        button->setAccessibleName(qs(face.accessible));
    };
    setCurrency(fromButton_, screen.from);
    setCurrency(toButton_, screen.to);
    kit::setPlainToolTip(*swap_, t(Key::swapHelp));
    swap_->setAccessibleName(t(Key::swapHelp));
    // presets_ and presetLabels both come from converterPresets(), so they have the same length
    // and order.
    for (std::size_t i = 0; i < presets_.size(); ++i) {
        presets_[i]->setText(qs(screen.presetLabels[i]));
        presets_[i]->setAccessibleName(Texts::qformat(language, Key::presetAccessible, {screen.presetLabels[i]}));
        presets_[i]->updateGeometry();
    }

    const ResultFace& r = screen.result;
    resultTitle_->setText(t(Key::resultTitle));
    resultAmount_->setVisible(r.success);
    failurePlaceholder_->setVisible(!r.success);
    resultError_->setVisible(!r.success);
    for (QWidget* w : {static_cast<QWidget*>(destination_), divider_, static_cast<QWidget*>(rateLine_), actions_})
        w->setVisible(r.success);
    resultAmount_->setText(qs(r.amount));
    resultError_->setText(qs(r.error));
    result_->setAccessibleName(Texts::qformat(language, Key::resultAccessible, {r.success ? r.amount : r.error}));
    destination_->setText(kit::outsideText(qs(r.destination), 200, false));
    rateLine_->setText(qs(r.rateLine));
    quoteRow_->setVisible(r.success && r.quoteTime.has_value());
    // Digit runs in the quote time are set left to right, so its Gregorian date keeps its order in
    // a right-to-left line.
    quoteTime_->setText(r.quoteTime ? converter::isolateNumbers(qs(*r.quoteTime)) : QString());
    quoteSymbol_->setSymbol(r.stale ? "clock.badge.exclamationmark" : "clock");
    // A stale quote turns the clock symbol and its text to BrightText; a fresh one shows them in
    // the placeholder colour.
    quoteSymbol_->setRole(r.stale ? QPalette::BrightText : QPalette::PlaceholderText);
    setRole(*quoteTime_, r.stale ? QPalette::BrightText : QPalette::PlaceholderText);
    refreshFailed_->setVisible(r.success && r.refreshFailed);
    refreshFailed_->setText(t(Key::refreshFailed));
    const QColor accent = kit::accent(*this);
    copy_->setText(qs(r.copyLabel));
    // A failed result has an empty copy symbol; the plain copy icon stands in, although the
    // actions row is hidden then.
    copy_->setIcon(kit::symbolIcon(r.copySymbol.empty() ? "doc.on.doc" : r.copySymbol, 14, accent));
    copy_->setAccessibleName(qs(r.copyLabel));
    share_->setText(t(Key::share));
    share_->setIcon(kit::symbolIcon("square.and.arrow.up", 14, accent));
    kit::setPlainToolTip(*share_, t(Key::shareHelp));
    share_->setAccessibleName(t(Key::share));

    sourceLabel_->setText(t(Key::sourceLabel));
    sourcePicker_->setAccessibleName(t(Key::sourceLabel));
    for (int i = 0; i < sourcePicker_->count(); ++i)
        sourcePicker_->setItemText(i, qs(sourceOption(converterSources()[std::size_t(i)], language)));
    // For an unknown source key sourceIndex is -1, which leaves the combo box with no current
    // item.
    sourcePicker_->setCurrentIndex(screen.sourceIndex);
    spinner_->setVisible(screen.loading);
    spinner_->setRunning(screen.loading);
    spinner_->setAccessibleName(t(Key::loadingAccessible));
    refresh_->setText(t(Key::refresh));
    refresh_->setIcon(kit::symbolIcon("arrow.clockwise", 14, kit::foreground(*this)));
    refresh_->setEnabled(screen.refreshEnabled);
    refresh_->setAccessibleName(t(Key::refresh));
    note_->setText(t(Key::note));

    // The chooser opens from the state: clicking a currency sets the session's chooser, changed
    // calls refresh(), and the dialog is created once while chooser_ is still null.
    if (state.chooser && !chooser_) openChooser();
}

void ConverterWindow::openChooser() {
    const ConverterState& state = session_->state();
    // A true chooser edits `from`, so the dialog starts on that side's current id.
    const std::string current = *state.chooser ? state.from : state.to;
    chooser_ = new ConverterCurrencyChooser(CurrencyConverter::currencies(session_->catalog()), current,
                                            session_->language(), this);
    // The dialog deletes itself on close, and the QPointer chooser_ then reads null, so the next
    // request opens a fresh one.
    chooser_->setAttribute(Qt::WA_DeleteOnClose);
    kit::applyPalette(*chooser_, Palette(store_.preferences(), scheme_->dark()));
    // A pick both sets the side and clears the session's chooser; the closeChooser call that
    // follows from finished then changes nothing.
    connect(chooser_, &ConverterCurrencyChooser::picked, this, [this](const std::string& id) { session_->choose(id); });
    connect(chooser_, &QDialog::finished, this, [this] { session_->closeChooser(); });
    chooser_->present();
}

void ConverterWindow::copyToClipboard() {
    const std::string text = session_->copyResult();
    // Without a result nothing is written, so the clipboard keeps what it held.
    if (text.empty()) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard is cleared before the new text is set.
    clipboard->clear();
    clipboard->setText(qs(text));
}

std::unique_ptr<QWidget> makeConverterWindow(AppStore& store) {
    ConverterSession::Options options;
    // Only the catalog is filled in; prices, clock and intervals keep their defaults, so quotes
    // come through the store's market client.
    options.catalog = Resources::catalog();
    return std::make_unique<ConverterWindow>(store, std::move(options));
}

}  // namespace qv
