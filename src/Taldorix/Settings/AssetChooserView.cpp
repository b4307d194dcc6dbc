/*
 * Builds the rate chooser: a header with a title, a selection counter and a close button, a search
 * field, and a scrolling list of ChooserRow widgets, one per catalog entry that
 * settings::chooserResults returns for the search text. Typing rebuilds the rows from scratch.
 * Each rebuild, and each change of the SettingsDraft, runs refresh, which re-applies the
 * translated texts, the layout direction, the counter and every row's title, symbol, checked and
 * enabled state from the draft. Clicking a row toggles that id in the draft's assets, and the
 * row's look follows through the draft's changed signal. The catalog is held by reference and must
 * outlive the view.
 */
#include "Taldorix/Settings/AssetChooserView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

#include "NativeWidgetsUI/Kit/AssetLogo.h"
#include "NativeWidgetsUI/Kit/Palette.h"
#include "Platform/Appearance.h"
#include "Taldorix/Calendar/NativeEmptyState.h"
#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/PushButton.h"
#include "Taldorix/Settings/ChooserRow.h"
#include "Taldorix/Settings/SettingsControls.h"
#include "Taldorix/Settings/SettingsDraft.h"
#include "Taldorix/Store/AppStore.h"
#include "WidgetCore/Asset.h"

namespace qv {

AssetChooserView::AssetChooserView(AppStore& store, SettingsDraft& draft, const std::vector<Asset>& catalog,
                                   std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), store_(store), draft_(draft), catalog_(catalog), dismiss_(std::move(dismiss)) {
    setObjectName("asset-chooser");
    kit::setFont(*this, 14);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 12, 12, 0);
    title_ = settings::label(this, 15, true);
    counter_ = settings::label(this, 14);
    counter_->setForegroundRole(QPalette::PlaceholderText);
    close_ = new kit::PushButton(this);
    header->addWidget(title_);
    header->addStretch(1);
    header->addWidget(counter_);
    header->addWidget(close_);
    column->addLayout(header);
    // Close only calls dismiss_; an empty function leaves the view open.
    connect(close_, &QPushButton::clicked, this, [this] {
        if (dismiss_) dismiss_();
    });

    search_ = new QLineEdit(this);
    search_->setClearButtonEnabled(true);
    search_->setMaxLength(200);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(12, 0, 12, 0);
    searchRow->addWidget(search_);
    column->addLayout(searchRow);
    // Each keystroke discards every row and builds the list again rather than hiding rows that no
    // longer match.
    connect(search_, &QLineEdit::textChanged, this, [this] { rebuild(); });

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inside = new QWidget(scroll);
    auto* insideLayout = new QVBoxLayout(inside);
    insideLayout->setContentsMargins(8, 8, 8, 8);
    insideLayout->setSpacing(3);
    // The empty state sits above the list, and refresh shows it only when no row matched; its
    // texts are set there in the draft's language.
    empty_ = new NativeEmptyState("magnifyingglass", {}, {}, inside);
    insideLayout->addWidget(empty_);
    list_ = new QWidget(inside);
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(3);
    insideLayout->addWidget(list_);
    insideLayout->addStretch(1);
    scroll->setWidget(inside);
    // With autofill off on both the viewport and the inner widget, the chooser's own background
    // shows through the scroll area.
    scroll->viewport()->setAutoFillBackground(false);
    inside->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    // Any edit made through the draft, including a click on a row here, re-runs refresh, so marks,
    // the counter and enabled states stay current.
    connect(&draft_, &SettingsDraft::changed, this, &AssetChooserView::refresh);
    rebuild();
}

// Linear scan of the current matches; gives null for an id the search has filtered out.
settings::ChooserRow* AssetChooserView::row(const std::string& id) const {
    for (const auto& [rowId, view] : rows_)
        if (rowId == id) return view;
    return nullptr;
}

// Returns the rows in list order; the pointers go stale at the next rebuild, which deletes the old
// rows.
std::vector<settings::ChooserRow*> AssetChooserView::rows() const {
    std::vector<settings::ChooserRow*> all;
    for (const auto& entry : rows_) all.push_back(entry.second);
    return all;
}

void AssetChooserView::rebuild() {
    // deleteLater keeps old rows alive until control returns to the event loop; rows_ is cleared
    // at once, so nothing here touches them again.
    for (auto& entry : rows_) entry.second->deleteLater();
    rows_.clear();
    for (const Asset* asset : settings::chooserResults(catalog_, search_->text().toStdString())) {
        auto* view = new settings::ChooserRow(list_);
        // The id is copied into the lambdas by value, so they do not depend on the search results
        // once this loop ends.
        const std::string id = asset->id;
        view->setObjectName(QString::fromStdString("choose-" + id));
        view->setLogo([this, id](QPainter& p, const QRectF& frame) {
            // The saved settings colour the logos, not the copy.
            const Palette palette(store_.preferences(), Appearance::current().dark);
            // The palette is computed at every paint, so a switch between light and dark shows on
            // the next repaint.
            AssetLogo::paint(p, frame, id, palette.accent);
        });
        connect(view, &QAbstractButton::clicked, this, [this, id] {
            // The click does not check the row itself, because ChooserRow ignores nextCheckState;
            // the checked state arrives through refresh.
            draft_.edit([&](Preferences& p) { settings::toggleAsset(p.assets, id); });
        });
        listLayout_->addWidget(view);
        rows_.emplace_back(id, view);
    }
    // New rows have no text or state until refresh runs.
    refresh();
}

void AssetChooserView::refresh() {
    const Language language = draft_.language();
    setLayoutDirection(kit::direction(language));
    settings::setText(*title_, draft_.t(Texts::Settings::chooserTitle));
    close_->setText(draft_.t(Texts::Settings::close));
    search_->setPlaceholderText(draft_.t(Texts::Settings::chooserSearch));
    search_->setAccessibleName(draft_.t(Texts::Settings::chooserSearch));
    const auto& selected = draft_.draft().assets;
    settings::setText(*counter_, QString::fromStdString(settings::counterText(selected.size(), language)));
    empty_->set("magnifyingglass", draft_.t(Texts::Settings::chooserEmpty), draft_.t(Texts::Settings::chooserEmptyDetail));
    empty_->setVisible(rows_.empty());
    for (const auto& [id, view] : rows_) {
        // Titles come from the full catalog by id; an id that is not in the catalog shows as the
        // raw id.
        const auto found = std::find_if(catalog_.begin(), catalog_.end(), [&](const Asset& a) { return a.id == id; });
        view->setTitles(found == catalog_.end() ? QString::fromStdString(id)
                                                : QString::fromStdString(found->title(language)),
                        {});
        const bool chosen = std::find(selected.begin(), selected.end(), id) != selected.end();
        view->setSymbol(chosen ? "checkmark.circle.fill" : "plus.circle");
        view->setChosen(chosen);
        // settings::chooserRowEnabled decides from the current selection whether this row may be
        // clicked.
        view->setEnabled(settings::chooserRowEnabled(selected, id));
        // The setters return early when nothing changed, so this forces a repaint and lets the
        // logo pick up new colours.
        view->update();
    }
}

}  // namespace qv
