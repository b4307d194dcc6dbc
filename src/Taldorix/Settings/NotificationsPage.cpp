/*
 * Builds the Notifications page: the price pop-up settings, the change colours and sound, and the
 * prayer sound with its city, preview button and today's times. Each picker's index maps through a
 * fixed array to the value written to the copy with edit. load maps stored values back to indices,
 * falling back to 0 when nothing matches. The city chooser follows the same popover pattern as the
 * General page's rate chooser, using the view's cityPicker flag. loadTimes rebuilds the row of
 * prayer times only when their texts change, and runs both from load and whenever the store's
 * clock changes.
 */
#include "Taldorix/Settings/NotificationsPage.h"

#include <array>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Taldorix/Kit/Cards.h"
#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/PushButton.h"
#include "Taldorix/Kit/Popover.h"
#include "Taldorix/Kit/Symbols.h"
#include "Taldorix/Settings/CityChooserView.h"
#include "Taldorix/Settings/SettingsControls.h"
#include "Taldorix/Store/AppStore.h"
#include "WidgetCore/PrayerTimes.h"

namespace qv {
namespace {

// The picker order must match the labels in load: 0 is top right, 1 is bottom right.
constexpr std::array<const char*, 2> positions = {"top-right", "bottom-right"};
constexpr std::array<PopupDuration, 3> durations = {PopupDuration::normal, PopupDuration::longer,
                                                    PopupDuration::extended};
// Seconds for each change-colour choice; 0 is off. Load labels index 0 "off" and formats the
// others from these numbers, so the labels read 30, 60 and 120.
constexpr std::array<int, 4> colourSeconds = {0, 30, 60, 120};

}  // namespace

NotificationsPage::NotificationsPage(SettingsContext& context, QWidget* parent) : SettingsPage(context, parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);

    popup_ = new settings::SwitchRow(this);
    popupNote_ = settings::note(this);
    position_ = new settings::PickerRow(this);
    duration_ = new settings::PickerRow(this);
    animation_ = new settings::SwitchRow(this);
    colors_ = new settings::PickerRow(this);
    sound_ = new settings::SwitchRow(this);
    chimeNote_ = settings::note(this);
    prayer_ = new settings::SwitchRow(this);
    for (QWidget* w : std::initializer_list<QWidget*>{popup_, popupNote_, position_, duration_, animation_, colors_,
                                                      sound_, chimeNote_})
        column->addWidget(w);
    column->addWidget(settings::divider(this));
    column->addWidget(prayer_);

    auto* cityRow = new QHBoxLayout;
    city_ = new kit::PushButton(this);
    city_->setObjectName("prayer-city");
    preview_ = new kit::PushButton(this);
    preview_->setObjectName("preview-sound");
    cityRow->addWidget(city_);
    cityRow->addStretch(1);
    cityRow->addWidget(preview_);
    column->addLayout(cityRow);

    timesBox_ = new kit::Card(this, 12);
    timesBox_->setObjectName("prayer-times");
    timesLayout_ = new QHBoxLayout(timesBox_);
    timesLayout_->setContentsMargins(12, 12, 12, 12);
    column->addWidget(timesBox_);
    prayerNote_ = settings::note(this);
    column->addWidget(prayerNote_);

    connect(popup_, &settings::SwitchRow::toggled, this, [this](bool on) { edit([&](Preferences& p) { p.pricePopup = on; }); });
    connect(position_, &settings::PickerRow::chosen, this, [this](int i) {
        if (i >= 0 && i < int(positions.size())) edit([&](Preferences& p) { p.popupPosition = positions[std::size_t(i)]; });
    });
    connect(duration_, &settings::PickerRow::chosen, this, [this](int i) {
        if (i >= 0 && i < int(durations.size())) edit([&](Preferences& p) { p.popupTiming = durations[std::size_t(i)]; });
    });
    connect(animation_, &settings::SwitchRow::toggled, this,
            [this](bool on) { edit([&](Preferences& p) { p.popupAnimation = on; }); });
    connect(colors_, &settings::PickerRow::chosen, this, [this](int i) {
        if (i >= 0 && i < int(colourSeconds.size()))
            edit([&](Preferences& p) { settings::setChangeColors(p, colourSeconds[std::size_t(i)]); });
    });
    connect(sound_, &settings::SwitchRow::toggled, this, [this](bool on) { edit([&](Preferences& p) { p.changeSound = on; }); });
    connect(prayer_, &settings::SwitchRow::toggled, this, [this](bool on) { edit([&](Preferences& p) { p.prayerSound = on; }); });
    connect(city_, &QPushButton::clicked, this, &NotificationsPage::openChooser);
    // Plays at once, whatever the switch says; the copy is untouched.
    connect(preview_, &QPushButton::clicked, this, [this] { context_.store.playPrayerSound(); });
    // Only the times are refreshed on a clock change, not the whole page.
    connect(&context_.store, &AppStore::nowChanged, this, [this] { loadTimes(context_.draft.draft()); });
}

// Disconnecting first means nothing the popover emits while it is being deleted reaches the
// dismissal lambda.
NotificationsPage::~NotificationsPage() {
    // The chooser belongs to the window and outlives this page's members otherwise.
    if (chooser_) {
        disconnect(chooser_, nullptr, this, nullptr);
        delete chooser_;
    }
}

void NotificationsPage::openChooser() {
    // Only one chooser at a time; unlike the rate chooser, it has no other condition.
    if (chooser_) return;
    auto* popover = new kit::Popover(window());
    auto* view = new CityChooserView(context_.draft, PrayerTimes::cities(), [popover] { popover->close(); });
    popover->setContent(view);
    popover->setContentSize(CityChooserView::size);
    popover->setLayoutDirection(kit::direction(context_.draft.language()));
    chooser_ = popover;
    context_.draft.view().cityPicker = true;
    // deleteLater because this runs inside the popover's own signal; clearing chooser_ lets the
    // button open a new one.
    connect(popover, &kit::Popover::dismissed, this, [this] {
        context_.draft.view().cityPicker = false;
        if (chooser_) chooser_->deleteLater();
        chooser_ = nullptr;
        context_.draft.viewChanged();
    });
    // Anchored below the city button.
    popover->showFor(city_, kit::PopoverEdge::below);
    view->search()->setFocus();
    // Announced after the flag is set and the popover is shown.
    context_.draft.viewChanged();
}

void NotificationsPage::load(const Preferences& draft) {
    const Language language = draft.language;
    popup_->set(t(Texts::Settings::pricePopup), draft.pricePopup);
    settings::setText(*popupNote_, t(Texts::Settings::popupNote));
    position_->set(t(Texts::Settings::popupPosition), {t(Texts::Settings::topRight), t(Texts::Settings::bottomRight)},
                   draft.popupPosition == "bottom-right" ? 1 : 0, draft.pricePopup);
    // A timing not in durations shows as the first choice.
    int timing = 0;
    for (std::size_t i = 0; i < durations.size(); ++i)
        if (durations[i] == draft.popupTiming) timing = int(i);
    duration_->set(t(Texts::Settings::popupDuration),
                   {t(Texts::Settings::durationNormal), t(Texts::Settings::durationLong),
                    t(Texts::Settings::durationExtended)},
                   timing, draft.pricePopup);
    animation_->set(t(Texts::Settings::popupAnimation), draft.popupAnimation, draft.pricePopup);

    QStringList colourLabels{t(Texts::Settings::off)};
    int colour = 0;
    for (std::size_t i = 1; i < colourSeconds.size(); ++i)
        colourLabels << Texts::qformat(language, Texts::Settings::colorsOn, {colourSeconds[i]});
    for (std::size_t i = 0; i < colourSeconds.size(); ++i)
        if (colourSeconds[i] == settings::changeColors(draft)) colour = int(i);
    colors_->set(t(Texts::Settings::changeColors), colourLabels, colour);
    sound_->set(t(Texts::Settings::changeSound), draft.changeSound);
    settings::setText(*chimeNote_, t(Texts::Settings::chimeNote));
    prayer_->set(t(Texts::Settings::prayerSwitch), draft.prayerSound);

    const std::optional<PrayerCity> city = PrayerTimes::city(draft.prayerCity);
    // An unknown city leaves an empty name in the button text.
    const std::string name = city ? (language.isPersian() ? city->name : city->nameEN) : std::string();
    city_->setText(Texts::qformat(language, Texts::Settings::cityButton, {name}));
    city_->setIcon(kit::symbolIcon("magnifyingglass", 16, kit::foreground(*this)));
    preview_->setText(t(Texts::Settings::previewSound));
    loadTimes(draft);
    settings::setText(*prayerNote_, t(Texts::Settings::prayerNote));
    if (chooser_) chooser_->setLayoutDirection(kit::direction(language));
}

// The texts of the last row built, each as the prayer's name, a line break and its clock time.
QStringList NotificationsPage::times() const { return shownTimes_; }

void NotificationsPage::loadTimes(const Preferences& draft) {
    const Language language = draft.language;
    QStringList texts;
    std::vector<PrayerMoment> moments;
    // With no known city, moments stays empty and the row is cleared.
    if (const std::optional<PrayerCity> city = PrayerTimes::city(draft.prayerCity))
        moments = PrayerTimes::times(context_.store.now(), *city);
    for (const PrayerMoment& m : moments)
        texts << QString::fromStdString(settings::prayerName(m.name, language)) +
                     QStringLiteral("\n") + QString::fromStdString(PrayerTimes::clock(m.at, language));
    // The row is kept when the texts are unchanged and the row is already filled. A first call
    // with times always builds it, because shownTimes_ starts empty.
    if (texts == shownTimes_ && timesLayout_->count() > 0) return;
    shownTimes_ = texts;
    // Empties the layout; each cell is deleted later and each layout item at once.
    while (QLayoutItem* item = timesLayout_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    for (const PrayerMoment& m : moments) {
        auto* cell = new QWidget(timesBox_);
        auto* stack = new QVBoxLayout(cell);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(5);
        QLabel* nameLabel = settings::label(cell, 11);
        nameLabel->setText(QString::fromStdString(settings::prayerName(m.name, language)));
        QLabel* timeLabel = settings::label(cell, 13);
        timeLabel->setText(QString::fromStdString(PrayerTimes::clock(m.at, language)));
        for (QLabel* l : {nameLabel, timeLabel}) {
            l->setAlignment(Qt::AlignCenter);
            stack->addWidget(l);
        }
        // One name for the cell, so it reads as the prayer and its time together.
        cell->setAccessibleName(nameLabel->text() + QStringLiteral(" ") + timeLabel->text());
        // Stretch 1 gives every cell an equal share of the row.
        timesLayout_->addWidget(cell, 1);
    }
}

}  // namespace qv
