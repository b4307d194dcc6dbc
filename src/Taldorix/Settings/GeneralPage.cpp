/*
 * Builds the General page as one column of controls, and in load refills their texts and
 * selections from the draft copy. Each picker and segmented control reports an index that is
 * looked up in a fixed key array and written to the copy through edit; load maps the stored key
 * back to an index with indexOf. The calendar switch is the exception: it calls the calendarWidget
 * action at once and then reloads, so it always shows the store's visibility. The rate chooser is
 * a popover made on demand and tracked by chooser_; the view's assetPicker flag stays set from
 * opening until the popover reports dismissal.
 */
#include "Taldorix/Settings/GeneralPage.h"

#include <array>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/PushButton.h"
#include "Taldorix/Kit/Popover.h"
#include "Taldorix/Kit/SegmentedControl.h"
#include "Taldorix/Kit/Switch.h"
#include "Taldorix/Kit/Symbols.h"
#include "Taldorix/Settings/AssetChooserView.h"
#include "Taldorix/Settings/SettingsControls.h"
#include "Taldorix/Settings/WatchlistList.h"
#include "Taldorix/Store/AppStore.h"
#include "WidgetCore/Resources.h"
#include "WidgetCore/SourceBrand.h"

namespace qv {
namespace {

// The order must match the segment labels built in load, because a segment's index is its key's
// position here: 0 "vantiro" goes with the recommended label, 3 "tgju" with "TGJU". fonts and
// calendars likewise match their picker label lists.
constexpr std::array<const char*, 4> sources = {"vantiro", "bonbast", "talair", "tgju"};
constexpr std::array<const char*, 2> fonts = {"yekan", "arad"};
constexpr std::array<const char*, 3> calendars = {"both", "jalali", "gregorian"};

// A linear search that returns the key's position, or -1 when the key is not in the array. For
// example, "arad" in fonts gives 1, and an unknown font gives -1, which is handed on unchanged as
// the selection.
template <std::size_t N>
int indexOf(const std::array<const char*, N>& keys, const std::string& key) {
    for (std::size_t i = 0; i < N; ++i)
        if (key == keys[i]) return int(i);
    return -1;
}

}  // namespace

GeneralPage::GeneralPage(SettingsContext& context, QWidget* parent) : SettingsPage(context, parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);

    auto* calendarBlock = new QVBoxLayout;
    calendarBlock->setSpacing(7);
    calendar_ = new settings::SwitchRow(this);
    calendar_->toggle()->setObjectName("calendar-widget-visibility");
    calendarNote_ = settings::note(this);
    calendarBlock->addWidget(calendar_);
    calendarBlock->addWidget(calendarNote_);
    column->addLayout(calendarBlock);
    // Not part of the copy: the panel shows or hides at once and remembers it.
    connect(calendar_, &settings::SwitchRow::toggled, this, [this](bool on) {
        // The action may be unset. The reload then sets the switch from the store rather than from
        // the click, so the switch returns to its old state unless the visibility really changed.
        if (context_.actions.calendarWidget) context_.actions.calendarWidget(on);
        load(context_.draft.draft());
    });
    // Also keeps the switch in step when the calendar is shown or hidden from outside this page.
    connect(&context_.store, &AppStore::calendarWidgetVisibleChanged, this, [this] { load(context_.draft.draft()); });

    column->addWidget(settings::divider(this));

    sourceBox_ = new QGroupBox(this);
    auto* sourceLayout = new QVBoxLayout(sourceBox_);
    sourceLayout->setContentsMargins(8, 8, 8, 8);
    source_ = new kit::SegmentedControl(sourceBox_);
    source_->setObjectName("source");
    sourceLayout->addWidget(source_);
    column->addWidget(sourceBox_);
    connect(source_, &kit::SegmentedControl::currentChanged, this, [this](int index) {
        // Ignores indices that map to no source, such as -1.
        if (index < 0 || index >= int(sources.size())) return;
        edit([&](Preferences& p) { p.source = sources[std::size_t(index)]; });
    });

    auto* heading = new QHBoxLayout;
    heading_ = settings::label(this, 14, true);
    counter_ = settings::label(this, 14);
    counter_->setObjectName("rate-counter");
    counter_->setForegroundRole(QPalette::PlaceholderText);
    heading->addWidget(heading_);
    heading->addStretch(1);
    heading->addWidget(counter_);
    column->addLayout(heading);

    list_ = new WatchlistList(context_, this);
    column->addWidget(list_);

    auto* addRow = new QHBoxLayout;
    add_ = new kit::PushButton(this);
    add_->setObjectName("add-rate");
    addRow->addWidget(add_);
    addRow->addStretch(1);
    column->addLayout(addRow);
    connect(add_, &QPushButton::clicked, this, &GeneralPage::openChooser);

    hint_ = settings::note(this);
    column->addWidget(hint_);

    font_ = new settings::PickerRow(this);
    language_ = new settings::PickerRow(this);
    date_ = new settings::PickerRow(this);
    column->addWidget(font_);
    column->addWidget(language_);
    column->addWidget(date_);
    connect(font_, &settings::PickerRow::chosen, this, [this](int i) {
        if (i >= 0 && i < int(fonts.size())) edit([&](Preferences& p) { p.font = fonts[std::size_t(i)]; });
    });
    connect(language_, &settings::PickerRow::chosen, this, [this](int i) {
        // Index 0 is Persian and 1 is English, the same order as the labels load gives this
        // picker.
        if (i >= 0 && i < 2) edit([&](Preferences& p) { p.language = i == 0 ? Language::persian : Language::english; });
    });
    connect(date_, &settings::PickerRow::chosen, this, [this](int i) {
        if (i >= 0 && i < int(calendars.size())) edit([&](Preferences& p) { p.calendar = calendars[std::size_t(i)]; });
    });
}

// Disconnecting first means nothing the popover emits while it is being deleted reaches the
// dismissal lambda, which writes to context_ and chooser_.
GeneralPage::~GeneralPage() {
    // The chooser belongs to the window and outlives this page's members otherwise.
    if (chooser_) {
        disconnect(chooser_, nullptr, this, nullptr);
        delete chooser_;
    }
}

void GeneralPage::openChooser() {
    // Only one chooser at a time, and none when canAddRate rejects the copy; load disables the add
    // button by the same rule.
    if (chooser_ || !settings::canAddRate(context_.draft.draft())) return;
    auto* popover = new kit::Popover(window());
    // The view gets a callback that closes its own popover.
    auto* view = new AssetChooserView(context_.store, context_.draft, Resources::catalog(), [popover] { popover->close(); });
    popover->setContent(view);
    popover->setContentSize(AssetChooserView::size);
    popover->setLayoutDirection(kit::direction(context_.draft.language()));
    chooser_ = popover;
    context_.draft.view().assetPicker = true;
    // deleteLater rather than delete, because this runs inside the popover's own signal. Resetting
    // chooser_ lets openChooser make a new one next time.
    connect(popover, &kit::Popover::dismissed, this, [this] {
        context_.draft.view().assetPicker = false;
        if (chooser_) chooser_->deleteLater();
        chooser_ = nullptr;
        context_.draft.viewChanged();
    });
    popover->showFor(add_, kit::PopoverEdge::above);
    view->search()->setFocus();
    // Announced only after the flag is set and the popover is shown, so listeners see assetPicker
    // as true.
    context_.draft.viewChanged();
}

void GeneralPage::load(const Preferences& draft) {
    const Language language = draft.language;
    // The switch reads the store, not the copy, because it acts immediately instead of waiting for
    // Save.
    calendar_->set(t(Texts::Settings::calendarSwitch), context_.store.calendarWidgetVisible());
    settings::setText(*calendarNote_, t(Texts::Settings::calendarNote));

    sourceBox_->setTitle(t(Texts::Settings::sourceTitle));
    const QStringList sourceLabels = {t(Texts::Settings::sourceRecommended), QStringLiteral("Bonbast"),
                                      QString::fromStdString(SourceBrand::display("talair")), QStringLiteral("TGJU")};
    // Segments are replaced only when a label changed, such as after a language switch.
    if (source_->segments() != sourceLabels) source_->setSegments(sourceLabels);
    {
        // Blocks currentChanged, so showing the stored source does not run edit again.
        const QSignalBlocker quiet(source_);
        // A source missing from sources passes -1.
        source_->setCurrentIndex(indexOf(sources, draft.source));
    }
    source_->setAccessibleName(t(Texts::Settings::sourceTitle));

    settings::setText(*heading_, t(Texts::Settings::selectedRates));
    settings::setText(*counter_, QString::fromStdString(settings::counterText(draft.assets.size(), language)));
    list_->load(draft.assets);

    add_->setText(t(Texts::Settings::addRate));
    add_->setIcon(kit::symbolIcon("plus.circle.fill", 16, kit::accent(*this)));
    add_->setEnabled(settings::canAddRate(draft));
    settings::setText(*hint_, t(Texts::Settings::listHint));

    font_->set(t(Texts::Settings::fontLabel), {t(Texts::Settings::fontYekan), t(Texts::Settings::fontArad)},
               indexOf(fonts, draft.font));
    // Each language is named in its own script, whatever the interface language is.
    language_->set(t(Texts::Settings::languageLabel), {QStringLiteral("فارسی"), QStringLiteral("English")},
                   language.isPersian() ? 0 : 1);
    date_->set(t(Texts::Settings::dateLabel),
               {t(Texts::Settings::dateBoth), t(Texts::Settings::dateJalali), t(Texts::Settings::dateGregorian)},
               indexOf(calendars, draft.calendar));
    // An open chooser follows the new language's direction.
    if (chooser_) chooser_->setLayoutDirection(kit::direction(language));
}

}  // namespace qv
