/*
 * Builds the prayer city chooser: a search field over a scrolling list of ChooserRow widgets, one
 * per city that PrayerTimes::search returns. Typing rebuilds the rows. Any change of the
 * SettingsDraft re-runs refresh, which sets the texts in the draft's language, shows the empty
 * note when nothing matched, and marks the row whose id equals the draft's prayerCity. Clicking a
 * row writes its id into the draft and then calls dismiss_. The city list is held by reference and
 * the rows keep pointers into its elements, so it must outlive the view and stay unchanged while
 * the view exists.
 */
#include "Taldorix/Settings/CityChooserView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Settings/ChooserRow.h"
#include "Taldorix/Settings/SettingsControls.h"
#include "Taldorix/Settings/SettingsDraft.h"
#include "WidgetCore/PrayerTimes.h"

namespace qv {

CityChooserView::CityChooserView(SettingsDraft& draft, const std::vector<PrayerCity>& cities,
                                 std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), draft_(draft), cities_(cities), dismiss_(std::move(dismiss)) {
    setObjectName("city-chooser");
    kit::setFont(*this, 14);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 14, 0, 0);
    column->setSpacing(12);

    search_ = new QLineEdit(this);
    search_->setClearButtonEnabled(true);
    search_->setMaxLength(200);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(14, 0, 14, 0);
    searchRow->addWidget(search_);
    column->addLayout(searchRow);
    // Each keystroke discards all rows and builds them again from the search results.
    connect(search_, &QLineEdit::textChanged, this, [this] { rebuild(); });

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inside = new QWidget(scroll);
    auto* insideLayout = new QVBoxLayout(inside);
    insideLayout->setContentsMargins(8, 8, 8, 8);
    insideLayout->setSpacing(4);
    // A plain label here; refresh sets its text and shows it only when nothing matched.
    empty_ = settings::label(inside);
    empty_->setForegroundRole(QPalette::PlaceholderText);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setContentsMargins(30, 30, 30, 30);
    insideLayout->addWidget(empty_);
    list_ = new QWidget(inside);
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(4);
    insideLayout->addWidget(list_);
    insideLayout->addStretch(1);
    scroll->setWidget(inside);
    scroll->viewport()->setAutoFillBackground(false);
    inside->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    connect(&draft_, &SettingsDraft::changed, this, &CityChooserView::refresh);
    rebuild();
}

// Matches through the stored city pointer; gives null for a city the current search filtered out.
settings::ChooserRow* CityChooserView::row(const std::string& id) const {
    for (const auto& [city, view] : rows_)
        if (city->id == id) return view;
    return nullptr;
}

std::vector<settings::ChooserRow*> CityChooserView::rows() const {
    std::vector<settings::ChooserRow*> all;
    for (const auto& entry : rows_) all.push_back(entry.second);
    return all;
}

void CityChooserView::rebuild() {
    // Old rows live until the event loop runs again; rows_ is emptied at once, so they are never
    // touched again here.
    for (auto& entry : rows_) entry.second->deleteLater();
    rows_.clear();
    // The search gives copies, so each match is mapped back to the element of cities_ with the
    // same id; a match with no such element gets no row.
    const std::vector<PrayerCity> found = PrayerTimes::search(cities_, search_->text().toStdString());
    for (const PrayerCity& match : found) {
        // Rows point into the list the view was given, which outlives it.
        const auto at = std::find_if(cities_.begin(), cities_.end(), [&](const PrayerCity& c) { return c.id == match.id; });
        if (at == cities_.end()) continue;
        const PrayerCity* city = &*at;
        auto* view = new settings::ChooserRow(list_);
        view->setObjectName(QString::fromStdString("city-" + city->id));
        connect(view, &QAbstractButton::clicked, this, [this, city] {
            // The id is copied first; the draft is edited before dismiss_ runs, so the copy
            // already holds the city when the chooser closes.
            const std::string id = city->id;
            draft_.edit([&](Preferences& p) { p.prayerCity = id; });
            if (dismiss_) dismiss_();
        });
        listLayout_->addWidget(view);
        rows_.emplace_back(city, view);
    }
    refresh();
}

void CityChooserView::refresh() {
    const Language language = draft_.language();
    setLayoutDirection(kit::direction(language));
    search_->setPlaceholderText(draft_.t(Texts::Settings::citySearch));
    search_->setAccessibleName(draft_.t(Texts::Settings::citySearch));
    settings::setText(*empty_, draft_.t(Texts::Settings::noCity));
    // The empty text shows only when the search left no rows.
    empty_->setVisible(rows_.empty());
    for (const auto& [city, view] : rows_) {
        const QString persian = QString::fromStdString(city->name);
        const QString english = QString::fromStdString(city->nameEN);
        // In Persian the Persian name is the title and the English name is the detail line; in
        // other languages the two swap, so each row shows both names.
        view->setTitles(language.isPersian() ? persian : english, language.isPersian() ? english : persian);
        const bool chosen = draft_.draft().prayerCity == city->id;
        // Rows that are not chosen get an empty symbol, which draws nothing.
        view->setSymbol(chosen ? "checkmark.circle.fill" : "");
        view->setChosen(chosen);
    }
}

}  // namespace qv
