#pragma once

// A page of the Settings window: load() shows the copy (texts, values and enabled states, with
// no edits fired back), and the page's controls write the copy through the draft only.

#include <QWidget>

#include "Taldorix/Settings/SettingsDraft.h"

namespace qv {

class SettingsPage : public QWidget {
    Q_OBJECT
public:
    SettingsPage(SettingsContext& context, QWidget* parent = nullptr) : QWidget(parent), context_(context) {}

    virtual void load(const Preferences& draft) = 0;
    // Takes what is typed into fields that have not committed yet (Save with Return).
    virtual void commitEdits() {}

protected:
    QString t(Texts::Settings key) const { return context_.draft.t(key); }
    void edit(const std::function<void(Preferences&)>& change) { context_.draft.edit(change); }

    SettingsContext& context_;
};

}  // namespace qv
