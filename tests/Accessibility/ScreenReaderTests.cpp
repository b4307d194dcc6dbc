// What a screen reader meets in each window, read in process through Qt's accessibility
// interfaces and events: roles of containers, painted rows, tiles and segments as elements,
// the focus events of keyboard moves, labels linked to their controls, checked states,
// popups as notifications, keyboard stops and plain-text descriptions.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include "Accessibility/Windows.h"
#include "Desktop/Desktop.h"
#include "Taldorix/Calendar/CalendarGrid.h"
#include "Taldorix/Calendar/CalendarView.h"
#include "Taldorix/Converter/ConverterParts.h"
#include "Taldorix/Converter/ConverterWindow.h"
#include "Taldorix/History/HistoryDayList.h"
#include "Taldorix/History/HistoryWindow.h"
#include "Taldorix/Kit/Cards.h"
#include "Taldorix/Kit/SegmentedControl.h"
#include "Taldorix/Popups/Views/PopupWindow.h"
#include "Taldorix/Settings/AssetChooserView.h"
#include "Taldorix/Settings/ChooserRow.h"
#include "Taldorix/Settings/SettingsDraft.h"
#include "Taldorix/Settings/SettingsPage.h"
#include "Taldorix/Settings/SettingsView.h"
#include "Taldorix/Widget/WidgetView.h"
#include "WidgetCore/Resources.h"

namespace qv::accesstest {
namespace {

// Returns the interface Qt builds for object, the one a screen reader's bridge reads.
QAccessibleInterface* reader(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

// The events Qt sends to screen readers while it lives: the focus moves, named by the element
// that got focus, and its checked changes.
class Heard {
public:
    // current_ is one static pointer, so only one Heard records at a time. Events before
    // construction are not heard.
    Heard() {
        current_ = this;
        previous_ = QAccessible::installUpdateHandler(&Heard::hear);
    }
    ~Heard() {
        // Reinstalls the handler that was in place before, then stops recording.
        QAccessible::installUpdateHandler(previous_);
        current_ = nullptr;
    }
    std::vector<QString> focus;
    std::vector<QAccessible::Role> roles;
    std::vector<QString> labels;  // the linked label's text, where one is linked

private:
    static void hear(QAccessibleEvent* event) {
        // Only Focus events are kept. Each one appends to all three vectors, so index i in focus,
        // roles and labels describes the same move.
        if (!current_ || event->type() != QAccessible::Focus) return;
        QAccessibleInterface* target = event->accessibleInterface();
        // An event without a target records "?", NoRole and an empty label.
        current_->focus.push_back(target ? target->text(QAccessible::Name) : QStringLiteral("?"));
        current_->roles.push_back(target ? target->role() : QAccessible::NoRole);
        const auto labels = target ? target->relations(QAccessible::Label) : decltype(target->relations()){};
        // Only the first Label relation's name is kept.
        current_->labels.push_back(labels.isEmpty() ? QString() : labels.front().first->text(QAccessible::Name));
    }
    static inline Heard* current_ = nullptr;
    QAccessible::UpdateHandler previous_ = nullptr;
};

// Follows Qt's focus chain from the window round to the window again. It keeps the widgets Tab can
// reach: those with a tab focus policy that are visible within the window and enabled.
std::vector<QWidget*> focusChain(QWidget& window) {
    std::vector<QWidget*> chain;
    for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&window) && w->isEnabled()) chain.push_back(w);
    return chain;
}

int indexIn(const std::vector<QWidget*>& chain, const QWidget* w) {
    const auto found = std::find(chain.begin(), chain.end(), w);
    // Gives the position in the chain, or -1 when absent, which is less than any real index.
    return found == chain.end() ? -1 : int(found - chain.begin());
}

// Both a Card and a plain QFrame inside a window must report Grouping, never Border or Window.
TEST(ScreenReader, ContainersInsideAWindowNeverCarryAWindowsRole) {
    QWidget window;
    auto* card = new kit::Card(&window);
    auto* frame = new QFrame(card);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (QWidget* inside : {static_cast<QWidget*>(card), static_cast<QWidget*>(frame)}) {
        const QAccessible::Role role = reader(inside)->role();
        EXPECT_NE(role, QAccessible::Border) << inside->metaObject()->className() << " is spoken as a window (frame)";
        EXPECT_NE(role, QAccessible::Window) << inside->metaObject()->className();
        EXPECT_EQ(role, QAccessible::Grouping) << inside->metaObject()->className();
    }
}

TEST(ScreenReader, HistoryRowsAreAListOfNamedDaysThatTheArrowKeysWalk) {
    // Runs English in light colours and Persian in dark, so each direction and theme is checked
    // once.
    for (auto [language, dark] : {std::pair{Language(Language::english), false}, std::pair{Language(Language::persian), true}}) {
        Windows windows(language, dark);
        Shown shown = windows.open(WindowKind::history);
        auto& history = static_cast<HistoryWindow&>(*shown.owner);
        HistoryDayList& list = *history.dayList();
        ASSERT_TRUE(test::Desktop::waitUntil([&] { return list.rows().size() == 7; }, 10000));
        QAccessibleInterface* node = reader(&list);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->role(), QAccessible::List);
        EXPECT_FALSE(node->text(QAccessible::Name).isEmpty());
        ASSERT_EQ(node->childCount(), 7) << "the recorded prices have no rows to read";
        const auto& first = list.rows().front();
        // A row's name is its label, a separator and its price, with "، " in right-to-left
        // languages. A label "Mon" and a price "100" give "Mon, 100" in English.
        const QString separator = language.rightToLeft() ? QStringLiteral("، ") : QStringLiteral(", ");
        EXPECT_EQ(node->child(0)->role(), QAccessible::ListItem);
        EXPECT_EQ(node->child(0)->text(QAccessible::Name),
                  QString::fromStdString(first.label) + separator + QString::fromStdString(first.price));

        EXPECT_TRUE(list.focusPolicy() & Qt::TabFocus) << "the rows cannot be reached with the keyboard";
        ASSERT_TRUE(activate(history));
        list.setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(test::Desktop::waitUntil([&] { return list.hasFocus(); }, 10000));
        // Recording starts after focus is set, so the initial focus event is not counted. Down
        // must announce row 1 and End row 6, exactly two events.
        Heard heard;
        QTest::keyClick(&list, Qt::Key_Down);
        QTest::keyClick(&list, Qt::Key_End);
        ASSERT_EQ(heard.focus.size(), 2u);
        EXPECT_EQ(heard.focus[0], node->child(1)->text(QAccessible::Name));
        EXPECT_EQ(heard.focus[1], node->child(6)->text(QAccessible::Name));
        EXPECT_TRUE(node->child(6)->state().focused);
        EXPECT_EQ(node->focusChild(), node->child(6));
        // Up is pressed only before the screenshot, and its event is not checked.
        QTest::keyClick(&list, Qt::Key_Up);
        shoot(history, std::string("history-row-focused-") + (language.rightToLeft() ? "fa" : "en") +
                           (dark ? "-dark" : "-light"));
    }
}

TEST(ScreenReader, EveryPickerOfTheNoteEditorIsNamedByItsLinkedLabel) {
    Windows windows(Language::english);
    Shown shown = windows.open(WindowKind::noteEditor);
    // All combo boxes under the sheet, at least six. Boxes hidden within the sheet are skipped.
    const auto boxes = shown.sheet->findChildren<QComboBox*>();
    ASSERT_GE(boxes.size(), 6);
    for (QComboBox* box : boxes) {
        if (!box->isVisibleTo(shown.sheet.get())) continue;
        const auto labels = reader(box)->relations(QAccessible::Label);
        ASSERT_FALSE(labels.isEmpty()) << "a combo box named only by its value: \"" << box->currentText().toStdString()
                                       << "\" (" << box->accessibleName().toStdString() << ")";
        // The linked label's text must equal the box's accessible name, so what is spoken on focus
        // and the label agree.
        EXPECT_EQ(labels.front().first->text(QAccessible::Name), box->accessibleName());
    }
}

TEST(ScreenReader, ArrowKeysInTheCalendarGridFocusTheDayTheyReach) {
    for (Language language : {Language::english, Language::persian}) {
        Windows windows(language);
        Shown shown = windows.open(WindowKind::calendar);
        auto& view = static_cast<CalendarView&>(*shown.owner);
        CalendarGrid& grid = *view.grid();
        ASSERT_TRUE(activate(view));
        grid.setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(test::Desktop::waitUntil([&] { return grid.hasFocus(); }, 10000));
        QAccessibleInterface* node = reader(&grid);
        // chosen runs again at each call, so it reads the grid after the keys have moved the
        // choice. It returns a default DayTile if no tile is chosen.
        const auto chosen = [&] {
            for (const DayTile& t : grid.content().tiles)
                if (t.chosen) return t;
            return DayTile{};
        };
        Heard heard;
        QTest::keyClick(&grid, Qt::Key_Left);
        QTest::keyClick(&grid, Qt::Key_Down);
        // Each arrow key must raise one Focus event. With none, only a description changed.
        ASSERT_EQ(heard.focus.size(), 2u) << "arrow keys change only the grid's description";
        EXPECT_EQ(heard.focus.back(), chosen().spoken);
        ASSERT_NE(node->focusChild(), nullptr);
        EXPECT_EQ(node->focusChild()->text(QAccessible::Name), chosen().spoken);
        EXPECT_TRUE(node->focusChild()->state().focused);

        // What only colours show is told in each tile's description.
        const bool fa = language.rightToLeft();
        const QString today = fa ? QStringLiteral("امروز") : QStringLiteral("Today");
        const QString holiday = fa ? QStringLiteral("تعطیل") : QStringLiteral("Holiday");
        const QString otherMonth = fa ? QStringLiteral("روزی از ماه دیگر") : QStringLiteral("A day of another month");
        // Accessible children and content tiles are matched by index, so both must share the same
        // order.
        for (int i = 0; i < node->childCount(); ++i) {
            const DayTile& tile = grid.content().tiles[std::size_t(i)];
            const QString detail = node->child(i)->text(QAccessible::Description);
            EXPECT_EQ(detail.contains(today), tile.today) << i << " " << detail.toStdString();
            // A tile's friday flag is what must bring the holiday wording.
            EXPECT_EQ(detail.contains(holiday), tile.friday) << i << " " << detail.toStdString();
            EXPECT_EQ(detail.contains(otherMonth), tile.outside) << i << " " << detail.toStdString();
        }
    }
}

// Action names come from one tab's interface, filtered to press and toggle. The i-th action then
// goes to the i-th target tab, so each kind is tried on a different tab: press on alerts, then
// toggle on limits when both exist.
TEST(ScreenReader, EachActionOfASettingsTabSwitchesThePageLikeAClick) {
    Windows windows(Language::english);
    Shown shown = windows.open(WindowKind::settings, SettingsTab::watchlist);
    auto& view = static_cast<SettingsView&>(*shown.owner);
    const SettingsTab targets[] = {SettingsTab::alerts, SettingsTab::limits, SettingsTab::appearance};
    QAccessibleActionInterface* probe = reader(view.tabButton(SettingsTab::alerts))->actionInterface();
    ASSERT_NE(probe, nullptr);
    QStringList actions = probe->actionNames();
    actions.removeIf([](const QString& a) {
        return a != QAccessibleActionInterface::pressAction() && a != QAccessibleActionInterface::toggleAction();
    });
    ASSERT_FALSE(actions.isEmpty());
    // Bounded by both the action count and the three targets, so appearance is reached only with
    // three actions.
    for (std::size_t i = 0; i < std::size_t(actions.size()) && i < std::size(targets); ++i) {
        QAccessibleInterface* tab = reader(view.tabButton(targets[i]));
        tab->actionInterface()->doAction(actions[int(i)]);
        QApplication::processEvents();
        EXPECT_TRUE(tab->state().checked) << actions[int(i)].toStdString();
        // The page's object name must be the tab's raw value followed by "-page".
        EXPECT_EQ(view.page()->objectName().toStdString(), std::string(rawValue(targets[i])) + "-page")
            << "the screen reader's \"" << actions[int(i)].toStdString() << "\" checked the tab but left the page";
    }
}

TEST(ScreenReader, SegmentedPickersAreRadioGroupsThatSpeakEachMove) {
    Windows windows(Language::english);
    Shown shown = windows.open(WindowKind::history);
    auto& history = static_cast<HistoryWindow&>(*shown.owner);
    kit::SegmentedControl& period = *history.periodControl();
    QAccessibleInterface* node = reader(&period);
    ASSERT_EQ(node->childCount(), 3) << "the picker shows as an empty container";
    int checked = -1;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(node->child(i)->role(), QAccessible::RadioButton);
        EXPECT_EQ(node->child(i)->text(QAccessible::Name), period.segments()[i]);
        // checked keeps the last checked segment, or -1 when none is checked.
        if (node->child(i)->state().checked) checked = i;
    }
    EXPECT_EQ(checked, period.currentIndex());

    ASSERT_TRUE(activate(history));
    period.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::Desktop::waitUntil([&] { return period.hasFocus(); }, 10000));
    Heard heard;
    // Home must check segment 0 and raise exactly one Focus event naming it.
    QTest::keyClick(&period, Qt::Key_Home);
    ASSERT_EQ(heard.focus.size(), 1u) << "an arrow-key change is silent";
    EXPECT_EQ(heard.focus[0], period.segments()[0]);
    EXPECT_TRUE(node->child(0)->state().checked);
    EXPECT_FALSE(node->child(1)->state().checked);
}

TEST(ScreenReader, TheChosenRatesAreCheckedInTheRateChooser) {
    Windows windows(Language::english);
    SettingsDraft draft;
    // The draft starts from the stored preferences, so the chosen set is whatever those
    // preferences hold.
    draft.reset(windows.store().preferences());
    AssetChooserView chooser(windows.store(), draft, Resources::catalog(), {});
    chooser.show();
    QApplication::processEvents();
    int seen = 0;
    for (settings::ChooserRow* row : chooser.rows()) {
        const std::string id = row->objectName().toStdString();
        const auto& chosen = draft.draft().assets;
        // The asset id is the row's object name after its first seven characters. A row is
        // expected checked exactly when that id is in the draft's assets.
        const bool isChosen = std::find(chosen.begin(), chosen.end(), id.substr(7)) != chosen.end();
        QAccessibleInterface* node = reader(row);
        EXPECT_TRUE(node->state().checkable) << id;
        EXPECT_EQ(node->state().checked, isChosen) << id << " (" << chosen.size() << " chosen)";
        seen += isChosen;
    }
    // Exactly three rows must be checked under the stored preferences.
    EXPECT_EQ(seen, 3);
}

TEST(ScreenReader, PopupCardsAreNotificationsThatNeverTakeFocus) {
    for (const char* name : {"Quillaven price update", "Quillaven news", "Quillaven prayer reminder"}) {
        // The popup is never shown. Its role, its name and the attribute that keeps it from taking
        // activation are all checked on the constructed widget.
        PopupWindow popup(name);
        QAccessibleInterface* node = reader(&popup);
        EXPECT_EQ(node->role(), QAccessible::Notification) << name;
        EXPECT_EQ(node->text(QAccessible::Name), QString::fromUtf8(name));
        EXPECT_TRUE(popup.testAttribute(Qt::WA_ShowWithoutActivating));
    }
}

TEST(ScreenReader, KeyboardStopsAreNamedControlsInReadingOrder) {
    // The appearance tab is passed for each kind, but only the settings window is told to use it.
    for (WindowKind kind : {WindowKind::settings, WindowKind::converter, WindowKind::noteEditor}) {
        Windows windows(Language::english);
        Shown shown = windows.open(kind, SettingsTab::appearance);
        QWidget& window = *shown.window();
        for (QWidget* stop : focusChain(window)) {
            // Only a stop that inherits QScrollArea fails this check.
            EXPECT_EQ(qobject_cast<QAbstractScrollArea*>(stop) && !qobject_cast<QLineEdit*>(stop) &&
                          stop->inherits("QScrollArea"),
                      false)
                << window.windowTitle().toStdString() << ": a scroll area is a keyboard stop";
            QAccessibleInterface* node = reader(stop);
            // Combo boxes are exempt from this name check.
            EXPECT_FALSE(node->text(QAccessible::Name).trimmed().isEmpty() &&
                         node->role() != QAccessible::ComboBox)
                << window.windowTitle().toStdString() << ": unnamed stop " << stop->metaObject()->className() << " "
                << stop->objectName().toStdString();
        }
    }

    // Settings: the pages, each control of the page in reading order, then Cancel and Save.
    Windows windows(Language::english);
    Shown shown = windows.open(WindowKind::settings, SettingsTab::watchlist);
    auto& view = static_cast<SettingsView&>(*shown.owner);
    const auto chain = focusChain(view);
    int lastTab = -1;
    // lastTab is the highest chain index of any tab button, and stays -1 if none is in the chain.
    for (SettingsTab tab : allSettingsTabs) lastTab = std::max(lastTab, indexIn(chain, view.tabButton(tab)));
    const int cancel = indexIn(chain, view.findChild<QPushButton*>("cancel"));
    const int save = indexIn(chain, view.findChild<QPushButton*>("save"));
    ASSERT_GE(lastTab, 0);
    EXPECT_LT(lastTab, cancel) << "Cancel comes before the pages";
    // Save must follow Cancel directly.
    EXPECT_EQ(save, cancel + 1);
    // Every page widget that is a stop must lie strictly between the last tab and Cancel.
    for (QWidget* w : view.page()->findChildren<QWidget*>()) {
        const int at = indexIn(chain, w);
        if (at < 0) continue;
        EXPECT_GT(at, lastTab) << w->metaObject()->className() << " " << w->accessibleName().toStdString();
        EXPECT_LT(at, cancel) << w->metaObject()->className() << " " << w->accessibleName().toStdString()
                              << " comes after Cancel";
    }
    // Along the page, top to bottom.
    int previousTop = -1;
    // Tops are compared in the view's coordinates against the highest top seen so far, with 2 px
    // of slack. Tops 10, 40, 39 pass; 10, 40, 30 fail.
    for (int i = lastTab + 1; i < cancel; ++i) {
        const int top = chain[std::size_t(i)]->mapTo(&view, QPoint(0, 0)).y();
        EXPECT_GE(top, previousTop - 2) << chain[std::size_t(i)]->metaObject()->className() << " "
                                        << chain[std::size_t(i)]->accessibleName().toStdString()
                                        << " is reached after a control below it";
        previousTop = std::max(previousTop, top);
    }
}

TEST(ScreenReader, DescriptionsAreThePlainTextOfTheirTooltips) {
    const QRegularExpression markup(QStringLiteral("<[a-zA-Z/][^>]*>"));
    Windows windows(Language::english);
    Shown shown = windows.open(WindowKind::converter);
    auto& converter = static_cast<ConverterWindow&>(*shown.owner);
    // Both buttons need names and descriptions without markup, and a description that is not
    // empty.
    for (QWidget* control : {static_cast<QWidget*>(converter.swapButton()), static_cast<QWidget*>(converter.shareButton())}) {
        QAccessibleInterface* node = reader(control);
        for (auto kind : {QAccessible::Name, QAccessible::Description}) {
            EXPECT_FALSE(node->text(kind).contains(markup)) << node->text(kind).toStdString();
        }
        EXPECT_FALSE(node->text(QAccessible::Description).isEmpty());
    }

    // The floating widget's status, read while the market is out of reach.
    const std::string status = "Connection unavailable";
    // The status is set before the widget is built. The widget's description must then equal it
    // exactly, and its tooltip must not be empty.
    windows.store().setStatus(status);
    WidgetView widget(windows.store(), WidgetActions{});
    widget.show();
    QApplication::processEvents();
    ASSERT_FALSE(widget.toolTip().isEmpty());
    EXPECT_EQ(reader(&widget)->text(QAccessible::Description).toStdString(), status);
}

// Role names written to the walk files. Roles not listed print "other".
const char* roleName(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button: return "button";
    case QAccessible::CheckBox: return "check box";
    case QAccessible::RadioButton: return "radio button";
    case QAccessible::ComboBox: return "combo box";
    case QAccessible::EditableText: return "text";
    case QAccessible::ListItem: return "list item";
    case QAccessible::List: return "list";
    case QAccessible::Table: return "table";
    case QAccessible::Slider: return "slider";
    case QAccessible::SpinBox: return "spin button";
    case QAccessible::PageTab: return "page tab";
    case QAccessible::Grouping: return "grouping";
    default: return "other";
    }
}

// Tab through each window from its first stop until the keyboard comes round again, and keep
// what a screen reader is told at each stop (in walks/ of the shots folder).
TEST(ScreenReader, AKeyboardWalkThroughEachWindowNamesEveryStop) {
    // The output folder comes from a build-time macro, and walks/ is created if missing.
    const std::filesystem::path folder = std::filesystem::path(QUILLAVEN_ACCESSIBILITY_OUTPUT) / "walks";
    std::filesystem::create_directories(folder);
    // File-name stems for each window. Every window is opened with the watchlist tab.
    const std::pair<WindowKind, const char*> kinds[] = {{WindowKind::settings, "settings-general"},
                                                        {WindowKind::calendar, "calendar"},
                                                        {WindowKind::noteEditor, "note-editor"},
                                                        {WindowKind::converter, "converter"},
                                                        {WindowKind::history, "history"}};
    for (Language language : {Language::english, Language::persian}) {
        for (const auto& [kind, label] : kinds) {
            Windows windows(language);
            Shown shown = windows.open(kind, SettingsTab::watchlist);
            QWidget& window = *shown.window();
            ASSERT_TRUE(activate(window)) << label;
            Heard heard;
            // If nothing has focus after activation, one Tab gives the window a first stop.
            if (!QApplication::focusWidget()) QTest::keyClick(&window, Qt::Key_Tab);
            QWidget* first = QApplication::focusWidget();
            // Tabs at most 80 times. The walk stops when focus comes back to the first stop or is
            // lost, so a chain that never cycles still ends.
            for (int step = 0; step < 80; ++step) {
                QWidget* now = QApplication::focusWidget();
                if (!now) break;
                QTest::keyClick(now, Qt::Key_Tab);
                if (QApplication::focusWidget() == first) break;
            }
            // One file per window and language, named "<label>-<language code>.txt".
            std::ofstream walk(folder / (std::string(label) + "-" + std::string(language.code()) + ".txt"));
            // At least three focus moves must have been heard.
            ASSERT_GE(heard.focus.size(), 3u) << label;
            for (std::size_t i = 0; i < heard.focus.size(); ++i) {
                walk << roleName(heard.roles[i]) << ": " << heard.focus[i].toStdString();
                if (!heard.labels[i].isEmpty()) walk << " (label: " << heard.labels[i].toStdString() << ")";
                walk << "\n";
                // The same combo-box exemption as the focus-chain test applies to each heard stop.
                EXPECT_FALSE(heard.focus[i].trimmed().isEmpty() && heard.roles[i] != QAccessible::ComboBox)
                    << label << " stop " << i << " (" << roleName(heard.roles[i]) << ") is silent";
            }
        }
    }
}

}  // namespace
}  // namespace qv::accesstest
