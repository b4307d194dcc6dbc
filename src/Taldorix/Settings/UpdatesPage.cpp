/*
 * Builds the Updates settings page. It shows a fixed product and version header, the install
 * folder path with a button to open it, the open-at-login box with the store's startup warning, a
 * button for the autostart folder, an on/off auto-update picker, the updater's strip and a manual
 * check button. User changes write into the draft through edit(). load() refills every text and
 * control from a draft. The page also reloads itself when the updater's phase or the store's
 * startup warning changes.
 */
#include "Taldorix/Settings/UpdatesPage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QUrl>

#include "Taldorix/Install/Installation.h"
#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/PushButton.h"
#include "Taldorix/Kit/Symbols.h"
#include "Taldorix/Settings/ColorRules.h"
#include "Taldorix/Settings/SettingsControls.h"
#include "Taldorix/Store/AppStore.h"
#include "Taldorix/Updater/UpdateManager.h"
#include "Taldorix/Updater/Views/UpdateStrip.h"
#include "WidgetCore/Build.h"
#include "WidgetCore/XdgPaths.h"

namespace qv {
namespace {

// The shield on the accent at 8 %, radius 18.
class ShieldTile : public QWidget {
public:
    // The 35-pixel symbol plus a 16 margin on each side makes 67; paintEvent draws it at (16, 16).
    explicit ShieldTile(QWidget* parent) : QWidget(parent) { setFixedSize(35 + 32, 35 + 32); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = kit::accent(*this);
        fill.setAlphaF(0.08);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 18, 18);
        p.fillPath(shape, fill);
        p.drawPixmap(QPointF(16, 16), kit::symbolPixmap("checkmark.shield.fill", 35, kit::accent(*this), devicePixelRatioF()));
    }
};

QUrl folderUrl(const std::filesystem::path& folder) { return QUrl::fromLocalFile(QString::fromStdString(folder.string())); }

}  // namespace

std::filesystem::path UpdatesPage::installFolder(const std::filesystem::path& home) {
    // The folder that contains the installed program, taken from Installation::location for this
    // home.
    return Installation::location(home).parent_path();
}

std::filesystem::path UpdatesPage::autostartFolder(const std::filesystem::path& home) {
    const std::optional<std::filesystem::path> config = xdg::configHome();
    // Uses the XDG config folder when set, else home/.config, so a home of /home/u without one
    // gives /home/u/.config/autostart.
    return (config ? *config : home / ".config") / "autostart";
}

UpdatesPage::UpdatesPage(SettingsContext& context, std::filesystem::path home, QWidget* parent)
    : SettingsPage(context, parent), home_(std::move(home)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    auto* headerRow = new QHBoxLayout;
    headerRow->addWidget(new ShieldTile(this));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(6);
    header_ = settings::label(this, 22, true);
    subtitle_ = settings::label(this, 11);
    subtitle_->setForegroundRole(QPalette::PlaceholderText);
    titles->addWidget(header_);
    titles->addWidget(subtitle_);
    headerRow->addLayout(titles, 1);
    column->addLayout(headerRow);
    // Fixed texts: the product and its version, the platforms it runs on.
    header_->setText(QStringLiteral("Quillaven ") + QString::fromStdString(Build::version()));
    subtitle_->setText(QStringLiteral("Linux · X11 / XWayland"));
    // Latin texts keep their ASCII digits (the Persian faces draw every digit in Persian).
    kit::useLatinFace(*header_);
    kit::useLatinFace(*subtitle_);

    path_ = settings::label(this, 11);
    path_->setObjectName("install-path");
    path_->setWordWrap(true);
    path_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The path stays left-to-right and left-aligned even in a right-to-left window, so separators
    // stay in file-system order.
    kit::setDirection(*path_, Qt::LeftToRight);
    path_->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    path_->setText(QString::fromStdString(installFolder(home_).string()));
    kit::useLatinFace(*path_);
    column->addWidget(path_);

    // Each button gets its own row with a trailing stretch, so it keeps its natural width.
    auto button = [&](const char* name) {
        auto* row = new QHBoxLayout;
        auto* b = new kit::PushButton(this);
        b->setObjectName(name);
        row->addWidget(b);
        row->addStretch(1);
        column->addLayout(row);
        return b;
    };
    folder_ = button("open-folder");
    login_ = new QCheckBox(this);
    login_->setObjectName("open-at-login");
    column->addWidget(login_);
    warning_ = settings::note(this);
    warning_->setObjectName("startup-warning");
    column->addWidget(warning_);
    autostart_ = button("open-autostart");
    auto_ = new settings::PickerRow(this);
    column->addWidget(auto_);
    stripBox_ = new QGroupBox(this);
    auto* stripLayout = new QVBoxLayout(stripBox_);
    stripLayout->setContentsMargins(14, 14, 14, 14);
    // The language is read from the draft at each call, so the strip follows an unsaved language
    // change.
    strip_ = new UpdateStrip(context_.store.updater(), [this] { return context_.draft.language().isPersian(); }, false,
                             stripBox_);
    stripLayout->addWidget(strip_);
    column->addWidget(stripBox_);
    check_ = button("check-updates");
    note_ = settings::note(this);
    column->addWidget(note_);

    // The folders open in the file manager at once; whether they exist is the file manager's concern.
    connect(folder_, &QPushButton::clicked, this, [this] {
        if (context_.actions.openUrl) context_.actions.openUrl(folderUrl(installFolder(home_)));
    });
    connect(autostart_, &QPushButton::clicked, this, [this] {
        if (context_.actions.openUrl) context_.actions.openUrl(folderUrl(autostartFolder(home_)));
    });
    connect(login_, &QCheckBox::toggled, this, [this](bool on) { edit([&](Preferences& p) { p.startup = on; }); });
    connect(auto_, &settings::PickerRow::chosen, this, [this](int i) {
        // Index 0 is On and 1 is Off, matching the list built in load; any other index is ignored.
        if (i == 0 || i == 1) edit([&](Preferences& p) { p.autoUpdate = i == 0; });
    });
    // check is called with true on every press of the button.
    connect(check_, &QPushButton::clicked, this, [this] { context_.store.updater().check(true); });
    // Either signal reloads the whole page from the current draft, which also refreshes the strip
    // and the check button.
    connect(&context_.store.updater(), &UpdateManager::phaseChanged, this, [this] { load(context_.draft.draft()); });
    connect(&context_.store, &AppStore::startupWarningChanged, this, [this] { load(context_.draft.draft()); });
}

void UpdatesPage::load(const Preferences& draft) {
    folder_->setText(t(Texts::Settings::openFolder));
    login_->setText(t(Texts::Settings::openAtLogin));
    {
        // Signals are blocked so setting the box from the draft does not fire toggled and write
        // the same value back through edit().
        const QSignalBlocker quiet(login_);
        login_->setChecked(draft.startup);
    }
    const QString warning = QString::fromStdString(context_.store.startupWarning());
    settings::setText(*warning_, warning);
    warning_->setVisible(!warning.isEmpty());
    autostart_->setText(t(Texts::Settings::openAutostart));
    // Picker index 0 stands for autoUpdate true and 1 for false, matching the handler in the
    // constructor.
    auto_->set(t(Texts::Settings::autoUpdate), {t(Texts::Settings::on), t(Texts::Settings::off)}, draft.autoUpdate ? 0 : 1);
    strip_->refresh();
    check_->setText(t(Texts::Settings::checkUpdates));
    // Whether a manual check is allowed depends only on the updater's current phase.
    check_->setEnabled(settings::checkEnabled(context_.store.updater().phase()));
    settings::setText(*note_, t(Texts::Settings::updatesNote));
}

}  // namespace qv
