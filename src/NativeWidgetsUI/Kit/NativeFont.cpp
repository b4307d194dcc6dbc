/*
 * Builds QFonts for the faces from the families that WidgetFont registered. The registration
 * result is gathered once into a static Registered table, and family() reads it, falling back to
 * the face table's family. font, priceFont and systemFont add a Persian family as a fallback
 * before make applies the weight, antialiasing, no hinting and the size.
 */
#include "NativeWidgetsUI/Kit/NativeFont.h"

#include <algorithm>
#include <array>

#include <QStringList>

#include "WidgetCore/Preferences.h"
#include "Platform/WidgetFont.h"

namespace qv::NativeFont {
namespace {

using FontFaces::Slot;
// The cast from a face slot to WidgetFont::Slot below relies on these numbers matching.
static_assert(static_cast<int>(Slot::latin) == static_cast<int>(WidgetFont::Slot::latin) &&
                  static_cast<int>(Slot::arad) == static_cast<int>(WidgetFont::Slot::arad),
              "the faces and the application number the font slots alike");

struct Registered {
    bool all = false;
    std::array<QString, 6> families;  // in the order of FontFaces::faces()
    QString priceFace = QStringLiteral("Manrope");
};

// The application's one registration of the six files serves the faces too.
const Registered& registered() {
    // A function-local static is initialised once even across threads, so registration runs a
    // single time.
    static const Registered r = [] {
        Registered out;
        out.all = WidgetFont::registerOnce();
        for (std::size_t index = 0; index < out.families.size(); ++index) {
            const auto& face = FontFaces::faces()[index];
            const std::string name =
                WidgetFont::registeredFamily(static_cast<WidgetFont::Slot>(face.slot), face.bold);
            // An unregistered face keeps an empty name, which family() then replaces from the face
            // table.
            if (name.empty()) continue;
            out.families[index] = QString::fromStdString(name);
            // Only the Latin bold face overrides the default price face.
            if (face.slot == Slot::latin && face.bold) out.priceFace = out.families[index];
        }
        return out;
    }();
    return r;
}

// This uses the same indexing as FontFaces::face: arad bold is 1 × 2 + 1 = 3.
std::size_t indexOf(Slot slot, bool bold) { return static_cast<std::size_t>(slot) * 2 + (bold ? 1 : 0); }

QFont make(const QStringList& families, double size, int weight) {
    QFont f;
    f.setFamilies(families);
    f.setWeight(QFont::Weight(weight));
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setPointSizeF(std::max(size, 0.25));
    return f;
}

}  // namespace

bool registration() { return registered().all; }

QString family(Slot slot, bool bold) {
    const QString& name = registered().families[indexOf(slot, bold)];
    if (!name.isEmpty()) return name;
    const auto face = FontFaces::face(slot, bold).family;
    return QString::fromUtf8(face.data(), qsizetype(face.size()));
}

QFont font(Slot slot, double size, bool bold) {
    QStringList families{family(slot, bold)};
    // Latin text may carry Persian words (a note title): the Persian face covers them.
    if (slot == Slot::latin) families << family(Slot::yekan, bold);
    return make(families, size, bold ? 700 : 400);
}

QFont font(const Preferences& preferences, double size, bool bold) {
    return font(FontFaces::slot(preferences.language, preferences.font), size, bold);
}

const QString& priceFace() { return registered().priceFace; }

QFont priceFont(double size) { return make({priceFace(), family(Slot::yekan, true)}, size, 700); }

QFont systemFont(double size, int weight) {
    // Weights of 600 and up pick the bold families, and the weight itself is passed through
    // unchanged.
    return make({family(Slot::latin, weight >= 600), family(Slot::yekan, weight >= 600)}, size, weight);
}

}  // namespace qv::NativeFont
