// Each window as a screen reader reads it over the AT-SPI bus, in both languages: no element
// inside a window is announced as a window of its own, every element that takes the keyboard
// or acts has a name (plain text, no markup), every picker has a linked label, and the
// calendar's focused day and the history's recorded rows can be read.

#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "Accessibility/AtSpi.h"
#include "Accessibility/Windows.h"
#include "Desktop/Desktop.h"
#include "Taldorix/Calendar/CalendarGrid.h"
#include "Taldorix/Calendar/CalendarView.h"
#include "Taldorix/History/HistoryDayList.h"
#include "Taldorix/History/HistoryWindow.h"

namespace qv::accesstest {
namespace {

// One parameter set: the window to open, the settings tab, and the language code. label() builds a
// readable name such as "calendar-en", or "settings-" plus the tab's raw value plus the language.
struct Case {
    WindowKind kind;
    SettingsTab tab;
    const char* language;
    std::string label() const {
        // The array is indexed by the enum's integer value, so its order must follow WindowKind's
        // declaration and cover each kind.
        const char* kinds[] = {"settings", "calendar", "note-editor", "converter", "history"};
        std::string out = kinds[int(kind)];
        // Only settings cases carry the tab in their label, so the calendar in Persian is just
        // "calendar-fa".
        if (kind == WindowKind::settings) out += "-" + std::string(rawValue(tab));
        return out + "-" + language;
    }
};

// Builds the whole matrix. For each of "fa" and "en" it adds one case per settings tab, then the
// four other windows, so N tabs give 2 × (N + 4) cases.
std::vector<Case> cases() {
    std::vector<Case> out;
    for (const char* language : {"fa", "en"}) {
        for (SettingsTab tab : allSettingsTabs) out.push_back({WindowKind::settings, tab, language});
        // The watchlist tab only fills the field here, and label() ignores it for these kinds.
        for (WindowKind kind : {WindowKind::calendar, WindowKind::noteEditor, WindowKind::converter, WindowKind::history})
            out.push_back({kind, SettingsTab::watchlist, language});
    }
    return out;
}

// AT-SPI role names of a top-level window. Any of them below the root node means a container would
// be announced as a window.
const QSet<QString> windowRoles = {"frame", "window", "dialog"};
// Roles a user can press, type into or pick. Together with the focusable state they decide which
// nodes must carry a name.
const QSet<QString> actingRoles = {"push button", "toggle button", "check box", "radio button", "combo box",
                                   "text", "entry", "password text", "slider", "spin button", "page tab",
                                   "list item", "menu item", "link", "table cell"};

// The failure text for a node gives its role, its quoted name and its object path, so the fault
// can be found in the tree.
std::string describe(const atspi::Node& n) {
    return "[" + n.role.toStdString() + "] \"" + n.name.toStdString() + "\" " + n.path.toStdString();
}

class AccessibilityTree : public testing::TestWithParam<Case> {};

TEST_P(AccessibilityTree, ReadsAsAScreenReaderNeedsIt) {
    const Case c = GetParam();
    Windows windows(Language::fromCode(c.language));
    // The owner is cast below to the concrete view that matches c.kind, so the kind and the cast
    // must agree.
    Shown shown = windows.open(c.kind, c.tab);

    // The elements a reader is pointed at: the calendar's chosen day and the recorded rows.
    QString focusedDay;
    // The grid has to hold keyboard focus for its chosen day to be exposed as the focused element.
    // The chosen tile's spoken text is kept to compare with the node's name on the bus.
    if (c.kind == WindowKind::calendar) {
        auto& view = static_cast<CalendarView&>(*shown.owner);
        ASSERT_TRUE(activate(view));
        view.grid()->setFocus(Qt::TabFocusReason);
        // Waits up to 10 s for the focus to land before the tile is read.
        ASSERT_TRUE(test::Desktop::waitUntil([&] { return view.grid()->hasFocus(); }, 10000));
        for (const DayTile& t : view.grid()->content().tiles)
            if (t.chosen) focusedDay = t.spoken;
    }
    std::vector<QString> rows;
    if (c.kind == WindowKind::history) {
        auto& history = static_cast<HistoryWindow&>(*shown.owner);
        // Waits up to 10 s for the day list to hold seven rows, then keeps each row's price text
        // to look for inside list-item names.
        ASSERT_TRUE(test::Desktop::waitUntil([&] { return history.dayList()->rows().size() == 7; }, 10000));
        for (const auto& r : history.dayList()->rows()) rows.push_back(QString::fromStdString(r.price));
    }
    // A 200 ms pause lets pending events settle before the bus is queried.
    QTest::qWait(200);

    // The Reader connects in its constructor, and error() says why ready() is false.
    atspi::Reader bus;
    ASSERT_TRUE(bus.ready()) << bus.error().toStdString();
    // The window is found by an exact match of its Name against shown.title.
    const std::optional<atspi::Node> window = bus.window(shown.title);
    ASSERT_TRUE(window.has_value()) << "no window \"" << shown.title.toStdString() << "\" on the bus " << bus.error().toStdString();

    // Matches an opening or closing tag such as "<b>" or "</i>". A "<" followed by a digit or a
    // space, as in "< 5", does not match.
    const QRegularExpression markup(QStringLiteral("<[a-zA-Z/][^>]*>"));
    std::vector<std::string> faults;
    // listedRows counts each list item and price pair, so an item that holds two recorded prices
    // counts twice.
    int showing = 0;
    bool dayFocused = false;
    int listedRows = 0;
    // Depth 0 is the window itself, which is why the window-role and name checks skip it.
    window->visit([&](const atspi::Node& n, int depth) {
        // Rows scrolled out of sight are still there to read.
        if (n.role == "list item")
            for (const QString& price : rows)
                if (n.name.contains(price)) ++listedRows;
        // Nodes that are not showing are neither counted nor checked. The row match above runs
        // first, so rows scrolled out of sight still count.
        if (!n.has(atspi::showing)) return;
        ++showing;
        if (depth > 0 && windowRoles.contains(n.role)) faults.push_back("a window's role inside the window: " + describe(n));
        // A node must be named if it is focusable or has an acting role, so a focusable node of
        // any role needs a name.
        const bool acts = n.has(atspi::focusable) || actingRoles.contains(n.role);
        if (depth > 0 && acts && n.name.trimmed().isEmpty()) faults.push_back("no name: " + describe(n));
        // Markup is looked for in both the name and the description, at every depth including the
        // window.
        if (n.name.contains(markup) || n.description.contains(markup))
            faults.push_back("markup read aloud: " + describe(n) + " / " + n.description.toStdString());
        // Only the presence of a labelled-by relation is checked here, not the label's text.
        if (n.role == "combo box" && n.labelledBy.isEmpty()) faults.push_back("a picker without its label: " + describe(n));
        // The focused state and the day's name must fall on the same node. dayFocused is only
        // judged when focusedDay is non-empty, so other windows never rely on it.
        if (n.has(atspi::focused) && n.name == focusedDay) dayFocused = true;
    });
    // More than five showing nodes keeps an empty or collapsed tree from passing the other checks
    // with nothing to check.
    EXPECT_GT(showing, 5);
    if (!focusedDay.isEmpty()) {
        EXPECT_TRUE(dayFocused) << "the chosen day is not the focused element: " << focusedDay.toStdString();
    }
    if (!rows.empty()) {
        // At least, not exactly, because one price may appear in more than one item.
        EXPECT_GE(listedRows, int(rows.size())) << "the recorded prices cannot be read";
    }
    std::string all;
    for (const std::string& f : faults) all += "\n  " + f;
    // All faults go out in one message, each on its own indented line, so one run lists every
    // problem in the window.
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults in " << c.label() << ":" << all;
}

// One test per case. Labels such as "calendar-fa" become "calendar_fa", because gtest parameter
// names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryWindow, AccessibilityTree, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.label();
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
}  // namespace qv::accesstest
