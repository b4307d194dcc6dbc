/*
 * Builds the Price limits page: two switches, then for each selected rate a group box with an
 * above field and a below field. load rebuilds the groups only when the rate list differs from
 * shown_, then refreshes titles, enabled state and field texts. It skips any field the user has
 * modified and not yet committed. commit parses such a field when editing finishes, or when
 * commitEdits runs, writes the number through edit, and rewrites the field with the limit in
 * force.
 */
#include "Taldorix/Settings/LimitsPage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Settings/SettingsControls.h"
#include "Taldorix/Store/AppStore.h"

namespace qv {

LimitsPage::LimitsPage(SettingsContext& context, QWidget* parent) : SettingsPage(context, parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    alerts_ = new settings::SwitchRow(this);
    sound_ = new settings::SwitchRow(this);
    column->addWidget(alerts_);
    column->addWidget(sound_);
    groupsLayout_ = new QVBoxLayout;
    groupsLayout_->setSpacing(18);
    column->addLayout(groupsLayout_);
    note_ = settings::note(this);
    column->addWidget(note_);
    connect(alerts_, &settings::SwitchRow::toggled, this, [this](bool on) { edit([&](Preferences& p) { p.alerts = on; }); });
    connect(sound_, &settings::SwitchRow::toggled, this, [this](bool on) { edit([&](Preferences& p) { p.alertSound = on; }); });
}

// A linear search by rate id that returns nullptr for a rate with no group.
QGroupBox* LimitsPage::group(const std::string& id) const {
    for (const Group& g : groups_)
        if (g.id == id) return g.box;
    return nullptr;
}

// Same search; above chooses the upper field, otherwise the lower one.
QLineEdit* LimitsPage::field(const std::string& id, bool above) const {
    for (const Group& g : groups_)
        if (g.id == id) return above ? g.above : g.below;
    return nullptr;
}

void LimitsPage::commit(const std::string& id, bool above, QLineEdit& field) {
    // editingFinished also fires when focus leaves an untouched field; that case changes nothing.
    if (!field.isModified()) return;
    // Cleared before edit, so a load started from here treats the field as settled rather than
    // skipping it.
    field.setModified(false);
    const std::optional<double> value = settings::parseLimit(field.text().toStdString());
    if (value) edit([&](Preferences& p) { settings::setLimit(p, id, above, *value); });
    // Shows the limit in force: the new one, or the old one when the text was not a number.
    field.setText(QString::fromStdString(
        settings::limitText(settings::limit(context_.draft.draft(), id, above), context_.draft.language())));
}

void LimitsPage::commitEdits() {
    for (Group& g : groups_) {
        commit(g.id, true, *g.above);
        commit(g.id, false, *g.below);
    }
}

void LimitsPage::load(const Preferences& draft) {
    const Language language = draft.language;
    alerts_->set(t(Texts::Settings::alertsSwitch), draft.alerts);
    sound_->set(t(Texts::Settings::alertSound), draft.alertSound, draft.alerts);

    // Any difference rebuilds, including a change of order only.
    if (draft.assets != shown_) {
        for (Group& g : groups_) {
            groupsLayout_->removeWidget(g.box);
            // Hidden at once and deleted later, because this may run while one of its fields is
            // still emitting.
            g.box->hide();
            g.box->deleteLater();
        }
        groups_.clear();
        for (const std::string& id : draft.assets) {
            // The fields start without a parent and are given the box as parent in the loop below.
            Group g{id, new QGroupBox(this), nullptr, nullptr, new QLineEdit, new QLineEdit};
            g.box->setObjectName(QString::fromStdString("limits-" + id));
            auto* row = new QHBoxLayout(g.box);
            row->setContentsMargins(8, 8, 8, 8);
            g.aboveTitle = settings::label(g.box);
            g.belowTitle = settings::label(g.box);
            for (auto [title, field, above] : {std::tuple{g.aboveTitle, g.above, true}, std::tuple{g.belowTitle, g.below, false}}) {
                field->setParent(g.box);
                field->setMaxLength(64);
                field->setObjectName(QString::fromStdString(id + (above ? "-above" : "-below")));
                title->setBuddy(field);
                row->addWidget(title);
                row->addWidget(field, 1);
                // id and field are captured by value; the field is a child of its box and goes
                // with it.
                connect(field, &QLineEdit::editingFinished, this, [this, id, above, field] { commit(id, above, *field); });
            }
            groupsLayout_->addWidget(g.box);
            groups_.push_back(g);
        }
        shown_ = draft.assets;
    }
    for (Group& g : groups_) {
        g.box->setTitle(QString::fromStdString(settings::assetTitle(context_.store.catalog(), g.id, language)));
        // With alerts off, every rate's limits are greyed out.
        g.box->setEnabled(draft.alerts);
        settings::setText(*g.aboveTitle, t(Texts::Settings::above));
        settings::setText(*g.belowTitle, t(Texts::Settings::below));
        for (auto [field, above] : {std::pair{g.above, true}, std::pair{g.below, false}}) {
            // Read as the rate's title and then "above" or "below", since the box title is not
            // part of the field's name.
            field->setAccessibleName(g.box->title() + QStringLiteral(" ") + (above ? g.aboveTitle : g.belowTitle)->text());
            // What the user is typing stays until it is committed.
            if (field->isModified()) continue;
            const QString shown = QString::fromStdString(settings::limitText(settings::limit(draft, g.id, above), language));
            if (field->text() != shown) field->setText(shown);
        }
    }
    settings::setText(*note_, t(Texts::Settings::limitsNote));
}

}  // namespace qv
