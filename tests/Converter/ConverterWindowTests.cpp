// The converter window on the offscreen platform: typing an amount, swapping, picking a
// currency through the chooser, copying and sharing the result (the clipboard read back), and
// screenshots of the window and the chooser in fa and en, light and dark, while loading, with
// a result and after failures, written to converter-shots/ for people to look at.

#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include "Converter/ConverterSupport.h"
#include "Platform/Appearance.h"
#include "Platform/WidgetFont.h"
#include "Store/StoreSupport.h"
#include "Taldorix/Calendar/NativeEmptyState.h"
#include "Taldorix/Converter/ConverterChooser.h"
#include "Taldorix/Converter/ConverterParts.h"
#include "Taldorix/Converter/ConverterWindow.h"
#include "Taldorix/Kit/Spinner.h"
#include "WidgetCore/Resources.h"

namespace qv {
namespace {

using test::FakePrices;
using test::quote;

// Owns one converter window wired to a fake price service and a test store; tests drive the window
// and answer or fail the service's recorded requests by index.
struct WindowHarness {
    testsupport::StoreHarness store;
    FakePrices service;
    std::unique_ptr<ConverterWindow> window;

    // Sets the font language and the light or dark appearance override for the whole process
    // before the window is built, then shows it at 700 by 760 and settles; by then the window has
    // already sent its first price request.
    explicit WindowHarness(Language language = Language::english, bool dark = false) {
        WidgetFont::registerOnce();
        WidgetFont::setLanguage(language);
        Appearance look;
        look.dark = dark;
        Appearance::setOverride(look);
        ConverterSession::Options options = test::sessionOn(store, service, language);
        window = std::make_unique<ConverterWindow>(store.store(), std::move(options));
        window->resize(700, 760);
        window->show();
        test::settle();
    }
    ~WindowHarness() {
        // The window is destroyed first, then the process-wide appearance override is cleared and
        // the language set back to Persian, so the next harness starts from those settings.
        window.reset();
        Appearance::setOverride(std::nullopt);
        WidgetFont::setLanguage(Language::persian);
    }
    Instant now() const { return store.clock->now(); }
    // Answers the newest request with these prices observed now.
    void answerLatest(const std::map<std::string, double>& prices) {
        std::vector<Rate> items;
        // Each id the newest request asked for must be a key of prices, since map::at throws on a
        // missing one; every quote is stamped with the store clock's current instant.
        for (const auto& id : service.requests.back()->ids) items.push_back(quote(id, prices.at(id), now()));
        service.answer(service.requests.size() - 1, items);
        test::settle();
    }
    // The whole window, however tall its content.
    void shootWindow(const std::string& name) {
        // The height is the larger of 760 and the scroll area content's size hint, so a taller
        // result is captured whole; the width stays 700 and the size is restored after the shot.
        window->resize(700, std::max(760, window->findChild<QScrollArea*>()->widget()->sizeHint().height()));
        test::settle();
        shoot(name, *window);
        window->resize(700, 760);
    }
    void shoot(const std::string& name, QWidget& widget) {
        const std::filesystem::path folder(QUILLAVEN_CONVERTER_SHOTS);
        std::filesystem::create_directories(folder);
        // The image is twice the widget size with a device pixel ratio of 2, so render draws at
        // double resolution: a 700 by 760 window gives a 1400 by 1520 image. Parts the widget
        // leaves unpainted stay transparent.
        QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        widget.render(&image);
        image.save(QString::fromStdString((folder / (name + ".png")).string()));
    }
};

// Prices the fake service answers with; at 95000 toman per dollar, 250 dollars give 23,750,000 and
// 1000 toman give 1000 / 95000 = 0.01052632 dollars.
const std::map<std::string, double> market{{"usd-irt", 95000}, {"eur-irt", 103000}, {"gold-ounce", 2000}};

// Types any text, Persian digits included, as key presses carrying that text.
void type(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        // Key code 0 with the character as the event text, so the line edit inserts the text
        // itself rather than a mapped key.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

TEST(ConverterWindow, ConvertsWhatIsTypedAndSwapsThePair) {
    WindowHarness h;
    ASSERT_EQ(h.service.requests.size(), 1u) << "showing the window loads the dollar at once";
    EXPECT_TRUE(h.window->resultError()->isVisible());
    EXPECT_EQ(h.window->resultError()->text(), "Loading quotes for this pair…");
    EXPECT_TRUE(h.window->spinner()->isVisible());
    EXPECT_FALSE(h.window->refreshButton()->isEnabled());
    h.answerLatest(market);
    EXPECT_TRUE(h.window->resultAmount()->isVisible());
    EXPECT_EQ(h.window->resultAmount()->text(), "95,000");
    EXPECT_EQ(h.window->rateLine()->text(), "1 USD = 95,000 IRT");
    EXPECT_FALSE(h.window->spinner()->isVisible());

    QLineEdit* amount = h.window->amountField();
    EXPECT_EQ(amount->layoutDirection(), Qt::LeftToRight);
    amount->selectAll();
    // Replaces the selected amount with 250 in Persian digits: 250 × 95,000 = 23,750,000.
    type(amount, "۲۵۰");
    EXPECT_EQ(h.window->resultAmount()->text(), "23,750,000");
    amount->selectAll();
    // A negative amount hides the result and shows the validation message in its place.
    QTest::keyClicks(amount, "-5");
    EXPECT_FALSE(h.window->resultAmount()->isVisible());
    EXPECT_EQ(h.window->resultError()->text(),
              "Enter a valid nonnegative amount; Persian and English digits are accepted.");
    // The third preset sets the amount to 1000: 1000 × 95,000 = 95,000,000.
    click(h.window->presetButtons()[2]);
    EXPECT_EQ(amount->text(), "1000");
    EXPECT_EQ(h.window->resultAmount()->text(), "95,000,000");

    // Swapping sends a second request for the reversed pair, and the result waits for that answer.
    click(h.window->swapButton());
    test::settle();
    EXPECT_EQ(h.window->fromButton()->id(), "irt");
    EXPECT_EQ(h.window->toButton()->id(), "usd-irt");
    EXPECT_EQ(h.window->fromButton()->accessibleName(), "Source currency · Iranian Toman");
    ASSERT_EQ(h.service.requests.size(), 2u);
    h.answerLatest(market);
    EXPECT_EQ(h.window->resultAmount()->text(), "0.01052632");
}

TEST(ConverterWindow, PicksACurrencyThroughTheChooser) {
    WindowHarness h;
    h.answerLatest(market);
    // Opens the chooser for the target currency; with no search text it lists every currency of
    // the catalog.
    click(h.window->toButton());
    test::settle();
    ConverterCurrencyChooser* chooser = h.window->chooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_EQ(chooser->size(), QSize(460, 520));
    EXPECT_EQ(chooser->model().results().size(), CurrencyConverter::currencies(Resources::catalog()).size());

    // A search with no match leaves zero rows and shows the empty state; clearing the field hides
    // it again.
    QTest::keyClicks(chooser->searchField(), "no such money");
    EXPECT_TRUE(chooser->emptyState()->isVisible());
    EXPECT_EQ(chooser->list()->model()->rowCount(), 0);
    chooser->searchField()->clear();
    EXPECT_FALSE(chooser->emptyState()->isVisible());
    QTest::keyClicks(chooser->searchField(), "eur");
    ASSERT_EQ(chooser->list()->model()->rowCount(), 1);
    QListView* list = chooser->list();
    const QRect row = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    test::settle();
    // Choosing closes the chooser, clears it from the session state and loads the new pair, whose
    // request asks for both the dollar and the euro quotes.
    EXPECT_EQ(h.window->chooser(), nullptr);
    EXPECT_EQ(h.window->toButton()->id(), "eur-irt");
    EXPECT_EQ(h.window->session().state().chooser, std::nullopt);
    ASSERT_EQ(h.service.requests.size(), 2u);
    EXPECT_EQ(h.service.requests[1]->ids, (std::vector<std::string>{"usd-irt", "eur-irt"}));

    // Escape leaves the pair as it was.
    click(h.window->fromButton());
    test::settle();
    ASSERT_NE(h.window->chooser(), nullptr);
    QTest::keyClick(h.window->chooser(), Qt::Key_Escape);
    test::settle();
    EXPECT_EQ(h.window->chooser(), nullptr);
    EXPECT_EQ(h.window->fromButton()->id(), "usd-irt");
    // Escape closes the chooser without a choice, so no third request is sent.
    EXPECT_EQ(h.service.requests.size(), 2u);
}

TEST(ConverterWindow, CopyAndSharePutTheResultLineOnTheClipboard) {
    WindowHarness h(Language::persian);
    h.answerLatest(market);
    h.window->amountField()->selectAll();
    type(h.window->amountField(), "۱۰");
    // Seeds the clipboard so the check below only passes with text written by the copy button.
    QApplication::clipboard()->setText("something else");
    click(h.window->copyButton());
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "۱۰ USD = ۹۵۰٬۰۰۰ IRT · vantiro");
    EXPECT_EQ(h.window->copyButton()->text(), "کپی شد");
    // Appends a Latin 0 after the Persian 10, making 100; editing the amount puts the button's
    // label back.
    QTest::keyClicks(h.window->amountField(), "0");
    EXPECT_EQ(h.window->copyButton()->text(), "کپی نتیجه");
    QApplication::clipboard()->clear();
    click(h.window->shareButton());
    // Share writes the line for 100 dollars: 100 × 95,000 = 9,500,000, with the typed amount kept
    // as entered.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "۱۰0 USD = ۹٬۵۰۰٬۰۰۰ IRT · vantiro");
    EXPECT_EQ(h.window->layoutDirection(), Qt::RightToLeft);
    // Dates keep their order inside the right-to-left line.
    EXPECT_EQ(h.window->quoteTimeLabel()->text(),
              QString::fromUtf8("زمان نرخ · \u2066۲۰۲۳-۱۱-۱۵\u2069 · \u2066۰۱:۴۳:۲۰\u2069"));
    EXPECT_EQ(h.window->amountField()->layoutDirection(), Qt::LeftToRight);
}

TEST(ConverterWindow, ShowsARefreshFailureUnderAResultAndSwitchesSources) {
    WindowHarness h;
    h.answerLatest(market);
    click(h.window->refreshButton());
    test::settle();
    ASSERT_EQ(h.service.requests.size(), 2u);
    // Failing the refresh keeps the earlier 95,000 result and shows the failure label beside it.
    h.service.fail(1);
    test::settle();
    EXPECT_TRUE(h.window->refreshFailedLabel()->isVisible());
    EXPECT_EQ(h.window->resultAmount()->text(), "95,000");
    QComboBox* picker = h.window->sourcePicker();
    EXPECT_EQ(picker->currentText(), "QUILLAVEN (Recommended)");
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // test emits it to reach the window's handler.
    picker->setCurrentIndex(3);
    emit picker->activated(3);
    test::settle();
    EXPECT_EQ(h.window->session().state().source, "tgju");
    EXPECT_EQ(h.service.requests.back()->source, "tgju");
    EXPECT_FALSE(h.window->refreshFailedLabel()->isVisible());
    // Changing the source hides the failure label and starts a fresh load for the new source.
    EXPECT_EQ(h.window->resultError()->text(), "Loading quotes for this pair…");
}

// The review's steps with the pointer: Bonbast, pick the gold ounce (TGJU), Bonbast again,
// swap: the pair still holds the ounce, so the source moves to TGJU again. The picker names
// the outside source as the General tab does.
TEST(ConverterWindow, SwappingAPairBonbastDoesNotQuoteMovesTheSourceToTgju) {
    WindowHarness h;
    h.answerLatest(market);
    QComboBox* picker = h.window->sourcePicker();
    EXPECT_EQ(picker->itemText(2), "TALAIR");
    const auto pick = [&](int index) {
        picker->setCurrentIndex(index);
        emit picker->activated(index);
        test::settle();
    };
    pick(1);
    ASSERT_EQ(h.window->session().state().source, "bonbast");
    // openChooser(false) opens the target side: after the swap below, the ounce has become the
    // source currency.
    h.window->session().openChooser(false);
    h.window->session().choose("gold-ounce");
    test::settle();
    ASSERT_EQ(h.window->session().state().source, "tgju");
    pick(1);
    ASSERT_EQ(h.window->session().state().source, "bonbast");
    click(h.window->swapButton());
    test::settle();
    EXPECT_EQ(h.window->fromButton()->id(), "gold-ounce");
    EXPECT_EQ(h.window->session().state().source, "tgju");
    EXPECT_EQ(picker->currentText(), "TGJU");
    EXPECT_EQ(h.service.requests.back()->source, "tgju");
}

TEST(ConverterWindow, Screenshots) {
    for (Language language : {Language::persian, Language::english}) {
        for (bool dark : {false, true}) {
            // Names end in the language code and the look, such as fa-dark; four harnesses in all,
            // each destroyed before the next is made.
            const std::string look = std::string(language.code()) + (dark ? "-dark" : "-light");
            {
                WindowHarness h(language, dark);
                h.shootWindow("window-loading-" + look);
                h.answerLatest(market);
                h.shootWindow("window-result-" + look);
                h.store.clock->advance(425);  // the quote ages past its limit; a reload runs
                test::settle();
                EXPECT_TRUE(h.window->session().screen().result.stale);
                h.shootWindow("window-stale-" + look);
                // The reload is answered first, so the refresh after it starts from a fresh quote
                // before its own request is failed.
                h.answerLatest(market);
                click(h.window->refreshButton());
                test::settle();
                h.service.fail(h.service.requests.size() - 1);
                test::settle();
                h.shootWindow("window-refresh-failed-" + look);
                // Switching to Bonbast and answering with no quotes gives the unavailable screen.
                h.window->session().setSource("bonbast");
                test::settle();
                h.service.answer(h.service.requests.size() - 1, {});
                test::settle();
                h.shootWindow("window-unavailable-" + look);
                h.window->session().openChooser(true);
                test::settle();
                ASSERT_NE(h.window->chooser(), nullptr);
                h.shoot("chooser-" + look, *h.window->chooser());
                // A search that matches nothing gives the chooser's empty state.
                QTest::keyClicks(h.window->chooser()->searchField(), "zzz");
                h.shoot("chooser-empty-" + look, *h.window->chooser());
            }
        }
    }
}

}  // namespace
}  // namespace qv
