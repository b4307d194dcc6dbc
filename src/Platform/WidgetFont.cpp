/*
 * Holds one process-wide State behind state(): the chosen family and language, the cached
 * registration answer and the six registered family names. registerOnce runs registerFiles a
 * single time and keeps its answer in the optional. font() calls registerOnce first, then picks a
 * slot from the language and family and looks up the name at slot*2+bold. That lookup only works
 * because families are stored in fileNames order.
 */
#include "Platform/WidgetFont.h"

#include <QFont>
#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include <optional>

#include "WidgetCore/Resources.h"

namespace qv::WidgetFont {

namespace {

struct State {
    std::string family = "yekan";
    Language language = Language::persian;
    std::optional<bool> registration;             // the application registration's answer
    std::array<std::string, 6> families;          // in the order of fileNames
};

// A function-local static, built on the first call, so the defaults "yekan" and Persian hold until
// a setter runs.
State& state() {
    static State s;
    return s;
}

// Slots count yekan 0, arad 1, latin 2, so arad bold gives 1*2+1 = 3, the "arad_bold.ttf" entry of
// fileNames.
std::size_t index(Slot slot, bool bold) { return static_cast<std::size_t>(slot) * 2 + (bold ? 1 : 0); }

}  // namespace

const std::string& family() { return state().family; }
void setFamily(std::string value) { state().family = std::move(value); }
Language language() { return state().language; }
void setLanguage(Language value) { state().language = value; }

bool registerFiles(const std::vector<std::filesystem::path>& files) {
    State& s = state();
    // A list of any length other than six already counts as incomplete; entries past the sixth are
    // never registered because of the loop bound.
    bool all = files.size() == fileNames.size();
    for (std::size_t i = 0; i < files.size() && i < s.families.size(); ++i) {
        const int id = QFontDatabase::addApplicationFont(QString::fromStdString(files[i].string()));
        // A negative id means the database refused the file; that and an empty family list are
        // handled alike.
        const QStringList names = id < 0 ? QStringList{} : QFontDatabase::applicationFontFamilies(id);
        // A failed entry leaves its families slot untouched, which is empty unless an earlier call
        // filled it.
        if (names.isEmpty()) {
            all = false;
            continue;
        }
        s.families[i] = names.first().toStdString();
    }
    return all;
}

bool registerOnce() {
    State& s = state();
    // The answer is stored even when it is false, so a failed registration is not retried.
    if (!s.registration) {
        std::vector<std::filesystem::path> files;
        for (const char* name : fileNames) files.push_back(Resources::url(name));
        s.registration = registerFiles(files);
    }
    return *s.registration;
}

bool registrationDone() { return state().registration.has_value(); }

Slot slot() {
    if (!state().language.isPersian()) return Slot::latin;
    if (state().family == "arad") return Slot::arad;
    return Slot::yekan;
}

std::string registeredFamily(Slot slot, bool bold) { return state().families[index(slot, bold)]; }

QFont font(double pointSize, bool bold) {
    registerOnce();
    QFont f;
    const std::string name = registeredFamily(slot(), bold);
    // With no registered name the font keeps its default families, which is the system-font
    // fallback.
    if (!name.empty()) f.setFamilies({QString::fromStdString(name)});
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    f.setPointSizeF(pointSize);
    return f;
}

}  // namespace qv::WidgetFont
