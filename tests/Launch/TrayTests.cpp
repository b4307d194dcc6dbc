#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include "Shell/CoordinatorSupport.h"
#include "Taldorix/Launch/Tray.h"
#include "Taldorix/Texts/ShellTexts.h"

namespace qv {
namespace {

// Qt reads "&" in a menu entry as the mark of its shortcut letter; the catalogue's "&" is text.
TEST(TrayMenu, EntriesShowTheCatalogueTextsAsWrittenAmpersandsIncluded) {
    using Texts::Shell;
    const Shell keys[] = {Shell::showFloating, Shell::calendarWidget, Shell::calendar,      Shell::converter,
                          Shell::settingsCommand, Shell::refresh,     Shell::hide,          Shell::resetPosition,
                          Shell::checkUpdates, Shell::quit};
    for (const Language language : {Language::english, Language::persian}) {
        Preferences p;
        p.language = language;
        testsupport::CoordinatorHarness h(p);
        Tray tray(*h.appStore, *h.coordinator);
        QStringList shown;
        for (QAction* action : tray.contextMenu()->actions())
            if (!action->isSeparator()) shown << action->iconText();  // the text without shortcut marks
        QStringList expected;
        for (const Shell key : keys) expected << Texts::qtext(language, key);
        EXPECT_EQ(shown, expected) << language.code();
    }
    EXPECT_NE(Texts::qtext(Language::english, Shell::calendarWidget).indexOf('&'), -1) << "the case that matters";
}

}  // namespace
}  // namespace qv
