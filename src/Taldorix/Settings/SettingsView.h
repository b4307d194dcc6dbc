#pragma once

// The Settings window's content: the sidebar with the six pages and the version line, the page
// under its header in a card, the live preview beside the Appearance page, the store's error
// line and Cancel and Save. Every page edits one working copy of the preferences; Save hands
// it to the store and closes only when the store took it, Cancel drops it. The window follows
// the copy at once: texts, direction and colours.

#include <map>
#include <memory>

#include <QWidget>

#include "Taldorix/Settings/SettingsDraft.h"

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace qv {

class AppStore;
class NativeWidgetInstallation;
class SettingsPage;
class WidgetPreview;
class WindowCoordinator;

namespace kit {
class Card;
class SymbolView;
}

class SettingsView : public QWidget {
    Q_OBJECT
public:
    SettingsView(AppStore& store, SettingsActions actions, SettingsTab tab = SettingsTab::widgets,
                 QWidget* parent = nullptr);
    ~SettingsView() override;

    SettingsDraft& draft() { return draft_; }
    SettingsTab tab() const { return draft_.view().tab; }
    void selectTab(SettingsTab tab);
    SettingsPage* page() const { return page_; }
    QAbstractButton* tabButton(SettingsTab tab) const;
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* errorLine() const { return error_; }
    QWidget* previewColumn() const { return previewColumn_; }
    WidgetPreview* preview() const { return preview_; }

    void save();
    void cancel();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placePreview();
    QWidget* buildSidebar();
    void refresh();
    void placePage();

    AppStore& store_;
    SettingsActions actions_;
    SettingsDraft draft_;
    SettingsContext context_;
    std::map<SettingsTab, QAbstractButton*> tabButtons_;
    QWidget* sidebar_ = nullptr;
    QLabel* productName_ = nullptr;
    QLabel* personal_ = nullptr;
    QLabel* version_ = nullptr;
    kit::SymbolView* headerSymbol_ = nullptr;
    QLabel* headerTitle_ = nullptr;
    QLabel* headerSubtitle_ = nullptr;
    kit::Card* card_ = nullptr;
    QVBoxLayout* cardLayout_ = nullptr;
    SettingsPage* page_ = nullptr;
    SettingsTab placed_ = SettingsTab::widgets;
    QScrollArea* scroll_ = nullptr;
    QWidget* previewArea_ = nullptr;  // the preview column and its margin
    bool previewBelow_ = false;       // under the page (narrow window) rather than beside it
    QHBoxLayout* top_ = nullptr;
    QVBoxLayout* stack_ = nullptr;
    QWidget* previewColumn_ = nullptr;
    QLabel* previewTitle_ = nullptr;
    QLabel* previewNote_ = nullptr;
    WidgetPreview* preview_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
};

// The window's content for the coordinator: Settings on the widgets page, its immediate
// actions bound to the coordinator, the widgets' registration shown when there is one.
std::unique_ptr<QWidget> makeSettingsWindow(AppStore& store, WindowCoordinator& coordinator,
                                            NativeWidgetInstallation* systemWidgets = nullptr);

}  // namespace qv
