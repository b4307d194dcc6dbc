// The Settings window as people meet it: every page laid out within the window at its default
// and minimum size in both languages, pickers that keep room for their texts when the copy's
// language changes, and a Save text that reads on any accent.

#include <gtest/gtest.h>

#include <cmath>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Platform/Appearance.h"
#include "Platform/WidgetFont.h"
#include "SettingsSupport.h"
#include "Support/Reach.h"
#include "Support/WindowPaint.h"
#include "Taldorix/Settings/SettingsControls.h"
#include "Taldorix/Shell/WindowCatalogue.h"

namespace qv {
namespace {

struct Opened {
    testsupport::StoreHarness h;
    settingstest::Recorded recorded;
    std::unique_ptr<SettingsView> view;

    Opened(Language language, SettingsTab tab, QSize size, const std::string& theme = "system") {
        Preferences p;
        p.language = language;
        p.theme = theme;
        p.assets = {"usd-irt", "eur-irt", "gold-18k", "bitcoin"};
        WidgetFont::setLanguage(language);
        h.make(p);
        view = std::make_unique<SettingsView>(h.store(), settingstest::recording(recorded), tab);
        settingstest::present(*view, false, size);
    }
    ~Opened() {
        view.reset();
        settingstest::settle();
        Appearance::setOverride(std::nullopt);
        WidgetFont::setLanguage(Language::persian);
    }
};

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += "\n  " + line;
    return out;
}

TEST(SettingsFit, EveryPageLaysOutWithinTheWindowAtItsDefaultAndMinimumSize) {
    const WindowSpec spec = windowSpec(WindowKind::settings);
    for (const Language language : {Language::english, Language::persian}) {
        for (const QSize size : {spec.size, spec.minimum}) {
            for (const SettingsTab tab : allSettingsTabs) {
                Opened o(language, tab, size);
                const std::string where = std::string(language.code()) + " " + std::string(rawValue(tab)) + " " +
                                          std::to_string(size.width()) + "x" + std::to_string(size.height());
                EXPECT_EQ(o.view->size(), size) << where;
                const auto faults = test::unreachableControls(*o.view);
                EXPECT_TRUE(faults.empty()) << where << joined(faults);
            }
        }
    }
}

// A picker laid out for English keeps its width after the copy switches to Persian (and
// back); its texts are never cut.
TEST(SettingsFit, PickersMakeRoomForTheirTextsWhenTheLanguageChanges) {
    for (const SettingsTab tab : {SettingsTab::watchlist, SettingsTab::appearance, SettingsTab::updates}) {
        Opened o(Language::english, tab, windowSpec(WindowKind::settings).size);
        for (const Language language : {Language::persian, Language::english}) {
            o.view->draft().edit([&](Preferences& p) { p.language = language; });
            settingstest::settle();
            for (auto* row : o.view->findChildren<settings::PickerRow*>()) {
                QComboBox* picker = row->picker();
                for (int i = 0; i < picker->count(); ++i) {
                    const int text = picker->fontMetrics().horizontalAdvance(picker->itemText(i));
                    EXPECT_GE(picker->width(), text + 20)
                        << rawValue(tab) << " " << language.code() << " " << picker->itemText(i).toStdString();
                }
            }
        }
    }
}

// The Persian faces draw ASCII digits as Persian ones: texts that must keep their digits (the
// install path, the version, the platforms, a hex colour) are set in the Latin face.
TEST(SettingsFit, LatinTextsKeepTheLatinFaceInPersian) {
    ASSERT_TRUE(WidgetFont::registerOnce());
    const QString latin = QString::fromStdString(WidgetFont::registeredFamily(WidgetFont::Slot::latin, false));
    const QString latinBold = QString::fromStdString(WidgetFont::registeredFamily(WidgetFont::Slot::latin, true));
    ASSERT_FALSE(latin.isEmpty());
    {
        Opened o(Language::persian, SettingsTab::updates, windowSpec(WindowKind::settings).size);
        std::vector<QWidget*> texts;
        for (QLabel* label : o.view->findChildren<QLabel*>()) {
            const QString text = label->text();
            if (label->objectName() == "install-path" || label->objectName() == "version" ||
                text.startsWith("Quillaven ") || text.startsWith("Linux"))
                texts.push_back(label);
        }
        ASSERT_GE(texts.size(), 4u);
        for (QWidget* w : texts)
            EXPECT_TRUE(w->font().family() == latin || w->font().family() == latinBold)
                << w->objectName().toStdString() << " " << w->font().family().toStdString();
    }
    Opened o(Language::persian, SettingsTab::appearance, windowSpec(WindowKind::settings).size);
    const auto fields = o.view->findChildren<QLineEdit*>("hex");
    ASSERT_FALSE(fields.empty());
    for (QLineEdit* field : fields) EXPECT_EQ(field->font().family(), latin);
}

double luminance(const QColor& c) {
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The Save text on the accent: on the pale accent of the "aurora" theme white would hardly
// read, so the text takes the colour that does.
TEST(SettingsFit, TheSaveTextReadsOnAPaleAccent) {
    Opened o(Language::english, SettingsTab::appearance, windowSpec(WindowKind::settings).size, "aurora");
    QPushButton* save = o.view->saveButton();
    const QImage image = test::paintedInWindow(*save);
    const QColor fill = image.pixelColor(6, image.height() / 2);
    const double fillLight = luminance(fill) + 0.05;
    int readable = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double light = luminance(image.pixelColor(x, y)) + 0.05;
            if (std::max(light, fillLight) / std::min(light, fillLight) >= 3) ++readable;
        }
    EXPECT_GT(readable, 20) << "text pixels that stand out from " << fill.name().toStdString();
}

}  // namespace
}  // namespace qv
