/*
 * Tests the kit's spinner, scheme watcher, save dialog and link helpers. The appearance is global,
 * so tests that override it set it back to the default before they end. The Browser class
 * intercepts QDesktopServices for web and non-web schemes. Link tests can then count what would
 * have opened without reaching a real browser. Browser must live for the whole test, since its
 * destructor removes the handlers. The moc include at the end is needed because Browser is a
 * Q_OBJECT declared in this source file.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "KitShots.h"
#include "Taldorix/Kit/Links.h"
#include "Taldorix/Kit/SaveDialog.h"
#include "Taldorix/Kit/SchemeWatcher.h"
#include "Taldorix/Kit/Spinner.h"

namespace qv {
namespace {

TEST(KitSpinner, TurnsOnlyWhileRunningAndShownAndStandsStillWithReducedMotion) {
    QWidget window;
    window.show();
    auto* spinner = new kit::Spinner(&window);
    // A new spinner is hidden and still. setRunning(true) both shows it and starts it turning.
    EXPECT_FALSE(spinner->isVisible());
    EXPECT_FALSE(spinner->animating());
    spinner->setRunning(true);
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_TRUE(spinner->animating());
    const int start = spinner->phase();
    // Waits up to 10 seconds for the phase to move, which shows the animation really advances.
    QTRY_VERIFY_WITH_TIMEOUT(spinner->phase() != start, 10000);
    // Hiding the parent window stops the animation while running stays on. Showing the window
    // again resumes it.
    window.hide();
    EXPECT_FALSE(spinner->animating());
    window.show();
    EXPECT_TRUE(spinner->animating());
    spinner->setRunning(false);
    EXPECT_FALSE(spinner->animating());
    EXPECT_FALSE(spinner->isVisible());

    // With reduced motion, the spinner is shown but does not animate. The default appearance is
    // restored afterwards for later tests.
    Appearance still;
    still.reduceMotion = true;
    Appearance::setOverride(still);
    spinner->setRunning(true);
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_FALSE(spinner->animating());
    Appearance::setOverride(Appearance{});
}

TEST(KitSpinner, Shots) {
    test::shootAll("spinner", [](const test::Look&) {
        auto spinner = std::make_unique<kit::Spinner>(nullptr, 24);
        spinner->setRunning(true);
        return spinner;
    });
}

TEST(KitSchemeWatcher, SignalsTheSchemeOnlyWhenItFlips) {
    Appearance::setOverride(Appearance{});
    kit::SchemeWatcher watcher;
    QSignalSpy scheme(&watcher, &kit::SchemeWatcher::schemeChanged);
    QSignalSpy changed(&watcher, &kit::SchemeWatcher::changed);
    // The default appearance is light.
    EXPECT_FALSE(watcher.dark());

    Appearance dark;
    dark.dark = true;
    Appearance::setOverride(dark);
    emit AppearanceMonitor::instance().changed();  // as the desktop's portal would
    EXPECT_TRUE(watcher.dark());
    // One flip to dark gives exactly one schemeChanged signal, and its argument is true.
    ASSERT_EQ(scheme.count(), 1);
    EXPECT_TRUE(scheme.at(0).at(0).toBool());

    watcher.recheck();  // nothing new
    EXPECT_EQ(scheme.count(), 1);
    EXPECT_EQ(changed.count(), 1);

    // Only reduceMotion differs this time. changed fires a second time, while schemeChanged stays
    // at one.
    dark.reduceMotion = true;
    Appearance::setOverride(dark);
    watcher.recheck();
    EXPECT_EQ(scheme.count(), 1);
    EXPECT_EQ(changed.count(), 2);
    Appearance::setOverride(Appearance{});
}

TEST(KitSaveDialog, ProposedNamesNameOneFileInTheChosenFolder) {
    struct Case {
        QString in;
        QString out;
    } const cases[] = {
        {"usd-irt 7d.csv", "usd-irt 7d.csv"},
        {"../../etc/passwd", "-..-etc-passwd"},
        {"a/b\\c:d", "a-b-c-d"},
        {".hidden", "hidden"},
        {"...", "export"},
        {"", "export"},
        {"  spaced  ", "spaced"},
        {QString("ctl") + QChar(0) + QChar(0x1b) + "x", "ctlx"},
        {QString::fromUtf8("طلا\u200f.csv"), QString::fromUtf8("طلا.csv")},
        {QString(300, QChar(u'n')), QString(200, QChar(u'n'))},
    };
    // Slash, backslash and colon become dashes, and dots at the start are dropped. A name of only
    // dots, or no name, becomes export. Spaces are trimmed, and control characters and the
    // right-to-left mark vanish. 300 characters are cut to 200.
    for (const auto& c : cases) EXPECT_EQ(kit::safeFileName(c.in), c.out) << c.in.toStdString();
}

TEST(KitSaveDialog, ReportsTheChosenPathOrNothingWhenCancelled) {
    QTemporaryDir folder;
    for (bool accept : {true, false}) {
        QWidget window;
        window.show();
        auto* dialog = new kit::SaveDialog(&window, {"Export", "../prices.csv", "CSV (*.csv)", "csv", folder.path()});
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        // The outer optional records whether the callback ran at all. The inner one records
        // whether a path was chosen.
        std::optional<std::optional<std::filesystem::path>> heard;
        dialog->present([&](std::optional<std::filesystem::path> path) { heard = path; });
        QApplication::processEvents();
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), "-prices.csv");
        QDialog* asDialog = dialog;  // QFileDialog hides accept(); the dialog's own still runs
        if (accept) asDialog->accept();
        else asDialog->reject();
        QApplication::processEvents();
        ASSERT_TRUE(heard.has_value());
        if (accept) {
            ASSERT_TRUE(heard->has_value());
            // Accepting yields the chosen folder joined with the cleaned name.
            EXPECT_EQ(**heard, std::filesystem::path(QDir(folder.path()).filePath("-prices.csv").toStdString()));
        } else {
            EXPECT_FALSE(heard->has_value());
        }
    }
}

// Records what would have gone to the desktop's browser.
class Browser : public QObject {
    Q_OBJECT

public:
    // Registers itself for web and non-web schemes alike. Any link passed on to QDesktopServices,
    // refused kinds included, would therefore show up in opened.
    Browser() {
        for (const char* scheme : {"http", "https", "file", "javascript", "data", "ftp", "mailto"})
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // Unregisters every scheme so no handler is left pointing at a destroyed object.
    ~Browser() override {
        for (const char* scheme : {"http", "https", "file", "javascript", "data", "ftp", "mailto"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    std::vector<QUrl> opened;

public slots:
    // Must be a slot, because the handler is registered by the slot name open.
    void open(const QUrl& url) { opened.push_back(url); }
};

TEST(KitLinks, OnlyWellFormedWebLinksAreOpenedAndRefusalsSayWhy) {
    using P = kit::LinkProblem;
    struct Case {
        std::string link;
        P problem;
    } const cases[] = {
        {"https://example.com/a?b=c#d", P::none},
        {"HTTP://Example.com", P::none},
        {"http://127.0.0.1:8080/x", P::none},
        {"", P::empty},
        {"javascript:alert(1)", P::notWeb},
        {"JavaScript://example.com/%0Aalert(1)", P::notWeb},
        {"file:///etc/passwd", P::notWeb},
        {"data:text/html,<script>", P::notWeb},
        {"mailto:a@example.com", P::notWeb},
        {"example.com", P::notWeb},
        {"https://exa mple.com", P::spacesOrControls},
        {"https://example.com/a b", P::spacesOrControls},
        {" https://example.com", P::spacesOrControls},
        {"https://example.com/\n", P::spacesOrControls},
        {"https://example.com/\x07", P::spacesOrControls},
        {"https://example.com/\u200Egoogle.com", P::spacesOrControls},
        {"https://user:pw@example.com", P::malformed},
        {"https:///nohost", P::malformed},
        {"https://example.com:99999x", P::malformed},
        {"https://example.com/" + std::string(100 * 1024, 'a'), P::tooLong},
        {"https://example.com/" + std::string(2048 - 20, 'a'), P::none},
        {"https://example.com/" + std::string(2048 - 19, 'a'), P::tooLong},
        {std::string("https://example.com/\xff"), P::spacesOrControls},
    };
    Browser browser;
    for (const auto& c : cases) {
        // checkWebLink is checked alone first. Then, in both languages, openWebLink must open
        // exactly one URL when there is no problem, and must return a message exactly when it
        // refuses.
        EXPECT_EQ(kit::checkWebLink(c.link).problem, c.problem) << c.link.substr(0, 60);
        for (Language language : {Language::persian, Language::english}) {
            browser.opened.clear();
            const auto result = kit::openWebLink(c.link, language);
            EXPECT_EQ(result.opened, c.problem == P::none) << c.link.substr(0, 60);
            EXPECT_EQ(result.message.isEmpty(), c.problem == P::none) << c.link.substr(0, 60);
            EXPECT_EQ(browser.opened.size(), c.problem == P::none ? 1u : 0u) << c.link.substr(0, 60);
        }
    }
    // The English refusal text for a non-web link is fixed.
    EXPECT_EQ(kit::problemText(Language::english, P::notWeb), "Only web addresses (http or https) can be opened.");
}

TEST(KitLinks, TheMapSearchEncodesThePlaceItselfPlusAndAmpersandIncluded) {
    struct Case {
        std::string place;
        std::string query;
    } const cases[] = {
        {"Tehran", "api=1&query=Tehran"},
        {"A+B & C=D", "api=1&query=A%2BB%20%26%20C%3DD"},
        {"100%", "api=1&query=100%25"},
        {"میدان آزادی", "api=1&query=%D9%85%DB%8C%D8%AF%D8%A7%D9%86%20%D8%A2%D8%B2%D8%A7%D8%AF%DB%8C"},
        {"line\nbreak#frag?x", "api=1&query=line%0Abreak%23frag%3Fx"},
    };
    Browser browser;
    // The whole place is percent-encoded into the query after api=1, so +, &, =, %, #, ? and line
    // breaks stay inside it. For example, A+B & C=D becomes A%2BB%20%26%20C%3DD, and no fragment
    // is produced.
    for (const auto& c : cases) {
        browser.opened.clear();
        const auto result = kit::openMapSearch(c.place, Language::english);
        ASSERT_TRUE(result.opened) << c.place;
        ASSERT_EQ(browser.opened.size(), 1u);
        const QUrl& url = browser.opened.front();
        EXPECT_EQ(url.scheme(), "https");
        EXPECT_EQ(url.host(), "www.google.com");
        EXPECT_EQ(url.path(), "/maps/search/");
        EXPECT_EQ(url.query(QUrl::FullyEncoded).toStdString(), c.query) << c.place;
        EXPECT_FALSE(url.hasFragment());
    }
    browser.opened.clear();
    // Empty and whitespace-only places are refused with the Persian message, and nothing is
    // opened.
    for (const std::string& place : {std::string(), std::string(" \n\t")}) {
        const auto refused = kit::openMapSearch(place, Language::persian);
        EXPECT_FALSE(refused.opened);
        EXPECT_EQ(refused.message, QString::fromUtf8("مکانی برای نمایش روی نقشه وارد نشده است."));
    }
    // mapSearch on its own reports a 100 KiB place as too long.
    EXPECT_EQ(kit::mapSearch(std::string(100 * 1024, 'x')).problem, kit::LinkProblem::tooLong);
    EXPECT_TRUE(browser.opened.empty());
}

}  // namespace
}  // namespace qv

#include "RestTests.moc"
