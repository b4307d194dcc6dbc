#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QTest>

#include <gtest/gtest.h>

#include "Taldorix/Kit/Alert.h"
#include "Taldorix/Texts/ShellTexts.h"

namespace qv {
namespace {

// The alerts of a start (the previous copy still running, a start that failed) stand alone:
// their title shows in the title bar beside the window manager's buttons and is never cut.
TEST(StartAlerts, AreWideEnoughForTheirWholeTitle) {
    using Texts::Shell;
    QDir().mkpath(QStringLiteral(QUILLAVEN_LAUNCH_OUTPUT));
    for (const Language language : {Language::persian, Language::english}) {
        for (const auto& [title, message] :
             {std::pair{Shell::previousStillRunning, Shell::closePreviousAndRetry}, std::pair{Shell::startFailed, Shell::noAnswer}}) {
            kit::Alert alert(nullptr, {Texts::qtext(language, title), Texts::qtext(language, message),
                                       Texts::qtext(language, Shell::ok), {}});
            QFont bold = alert.font();
            bold.setBold(true);
            const int titleWidth = QFontMetrics(bold).horizontalAdvance(alert.windowTitle());
            alert.show();
            // The alert widens itself once Qt has sized it, from the event loop.
            (void)QTest::qWaitFor([&] { return alert.width() >= titleWidth + 96; }, 2000);
            EXPECT_GE(alert.width(), titleWidth + 96)
                << language.code() << " " << alert.windowTitle().toStdString() << ": room for the title and the buttons";
            alert.grab().save(QStringLiteral(QUILLAVEN_LAUNCH_OUTPUT "/start-alert-%1-%2.png")
                                  .arg(QString::fromLatin1(language.code().data(), 2))
                                  .arg(int(title)));
        }
    }
}

}  // namespace
}  // namespace qv
